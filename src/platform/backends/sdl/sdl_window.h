#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace tq {

// The game's window with its OpenGL context: 3.3 core where the driver has it, else
// OpenGL ES 3.0 (phones, the web). Depth and stencil buffers are always there.
class SdlWindow {
public:
    struct Options {
        std::string title = "toothquest";
        int width = 1280;
        int height = 720;
        bool visible = true;
        bool vsync = true;
    };

    // Null with `error` set when no window can be opened.
    static std::unique_ptr<SdlWindow> Open(const Options& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Size of the drawing surface in pixels (larger than the window's size on high-DPI).
    void DrawableSize(int& width, int& height) const;
    // Window coordinates (mouse events) to drawable pixels.
    float PixelScale() const;
    void ToggleFullscreen();
    void Swap();
    bool IsGles() const { return gles; }
    SDL_Window* Handle() const { return window; }

private:
    SdlWindow() = default;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool gles = false;
};

// False (with a reason) when there is plainly no display to open a window on.
bool DisplayAvailable(std::string& reason);

} // namespace tq
