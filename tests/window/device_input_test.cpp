/*
 * Feeds hand-made SDL events to the input backend and checks what a game would read from the input
 * state afterwards. An event goes through Handle into state, and BeginFrame then makes the presses
 * and releases readable for that frame, so the tests send first, begin a frame and ask last. The
 * window is a real one, because full screen and pixel scale are read from it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/backends/sdl/sdl_input.h"
#include "platform/backends/sdl/sdl_window.h"

namespace tq {
namespace {

class DeviceInput : public ::testing::Test {
protected:
    // The drawable size is kept apart from the 200 by 100 asked for, since it is counted in pixels
    // and may be larger on a dense screen. The expected pointer positions are built from it.
    void SetUp() override {
        SdlWindow::Options options;
        options.width = 200;
        options.height = 100;
        window = SdlWindow::Open(options, error);
        ASSERT_TRUE(window) << error;
        window->DrawableSize(width, height);
        input = std::make_unique<SdlInput>(*window);
    }
    void Send(SDL_Event e) { input->Handle(e, state); }
    void Key(SDL_Keycode code, bool down, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        Send(e);
    }
    // SDL gives touch positions as fractions of the window, 0 to 1 with y down, not as pixels.
    void Finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Send(e);
    }

    std::string error;
    std::unique_ptr<SdlWindow> window;
    // Declared after window so that it is destroyed before it.
    std::unique_ptr<SdlInput> input;
    InputState state;
    int width = 0, height = 0;
};

TEST_F(DeviceInput, KeysArriveByTheirNamesAndDriveTheNamedButtonsAndAxes) {
    const std::pair<SDL_Keycode, const char*> names[] = {
        {SDLK_a, "a"},       {SDLK_SPACE, "space"},   {SDLK_RETURN, "return"},  {SDLK_LSHIFT, "left shift"},
        {SDLK_LEFT, "left"}, {SDLK_ESCAPE, "escape"}, {SDLK_KP_ENTER, "enter"}, {SDLK_F11, "f11"},
        {SDLK_KP_5, "[5]"},
    };
    // Keypad keys have names of their own: keypad Enter is "enter" while the main one is "return",
    // and keypad 5 is "[5]".
    for (auto [code, name] : names) EXPECT_EQ(KeyName(code), name);
    Key(SDLK_RIGHT, true);
    Key(SDLK_SPACE, true);
    state.BeginFrame(1);
    EXPECT_GT(state.GetAxisRaw("Horizontal"), 0);
    EXPECT_TRUE(state.GetButtonDown("Jump"));
}

TEST_F(DeviceInput, AltEnterTogglesFullScreenWithoutPressingReturn) {
    Key(SDLK_RETURN, true, KMOD_LALT);
    state.BeginFrame(0.02f);
    EXPECT_FALSE(state.GetKey("return"));
    EXPECT_FALSE(state.GetButton("Submit"));
    EXPECT_NE(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // F11 needs no modifier and undoes what Alt+Enter did, so both work on the same full-screen
    // state.
    Key(SDLK_F11, true);
    EXPECT_EQ(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(DeviceInput, MouseAndTouchBecomeThePointerFromTheBottomLeftAndATapIsFire1) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 50;
    move.motion.y = 10;
    Send(move);
    // Mouse events come in window units from the top left. With a scale of 1 and a height of 100,
    // (50, 10) becomes (50, 90).
    float scale = window->PixelScale();
    EXPECT_EQ(state.PointerPosition(), Vec2(50 * scale, static_cast<float>(height) - 10 * scale));

    // A quarter down from the top is three quarters up from the bottom: in a 200 by 100 window the
    // pointer lands at (50, 75).
    Finger(SDL_FINGERDOWN, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2); // a second finger does not move the pointer
    state.BeginFrame(0.02f);
    EXPECT_EQ(state.PointerPosition(), Vec2(0.25f * static_cast<float>(width), 0.75f * static_cast<float>(height)));
    EXPECT_TRUE(state.GetPrimaryButtonDown());
    EXPECT_TRUE(state.GetButtonDown("Fire1"));
    Finger(SDL_FINGERUP, 0.25f, 0.25f);
    state.BeginFrame(0.02f);
    EXPECT_TRUE(state.GetPrimaryButtonUp());

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    EXPECT_TRUE(input->focusChanged);
    EXPECT_FALSE(input->focused);
}

} // namespace
} // namespace tq
