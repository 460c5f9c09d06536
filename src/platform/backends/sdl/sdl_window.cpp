/*
 * Opens a window with its OpenGL context through SDL and ties both to the life of one object. Open
 * starts SDL's video and event systems, tries desktop GL and then GL ES, and returns an owner
 * whose destructor takes everything down again. The other methods hand the stored window straight
 * to SDL, so they rely on Open having succeeded.
 */
#include "platform/backends/sdl/sdl_window.h"

#include <SDL.h>
#include <cstdlib>

namespace tq {

bool DisplayAvailable(std::string& reason) {
#if defined(__linux__) && !defined(__ANDROID__)
    // Without these SDL would probe every driver and fail with a vaguer message.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        reason = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        return false;
    }
#endif
    (void)reason;
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // From here on an early return runs the destructor, which balances the SDL_InitSubSystem
    // above.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.visible) flags |= SDL_WINDOW_HIDDEN;
    struct Profile {
        int mask, major, minor;
    };
    const Profile profiles[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    std::string lastError;
    for (const Profile& p : profiles) {
        // SDL holds these attributes globally and applies them when a window is created, so each
        // attempt starts from the defaults and sets them before SDL_CreateWindow.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p.mask);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        w->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
        if (!w->window) {
            lastError = SDL_GetError();
            continue;
        }
        w->context = SDL_GL_CreateContext(w->window);
        if (w->context) {
            w->gles = p.mask == SDL_GL_CONTEXT_PROFILE_ES;
            break;
        }
        lastError = SDL_GetError();
        // This window was created for the failed profile, so the next attempt needs a new one.
        // Clearing the pointer keeps the destructor from destroying it a second time.
        SDL_DestroyWindow(w->window);
        w->window = nullptr;
    }
    if (!w->context) {
        error = "cannot open an OpenGL 3.3 or OpenGL ES 3.0 window: " + lastError;
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window, w->context);
    // A driver may refuse vsync; the window then runs without it instead of failing to open.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

SdlWindow::~SdlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window, &width, &height); }

float SdlWindow::PixelScale() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // A window 1280 wide with a drawable 2560 wide gives 2.0. A width of 0 gives 1.0 rather than a
    // division by zero.
    return w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
}

void SdlWindow::ToggleFullscreen() {
    // The desktop flag includes the SDL_WINDOW_FULLSCREEN bit, so either kind of fullscreen counts
    // here.
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(window); }

} // namespace tq
