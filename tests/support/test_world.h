#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/runtime.h"

namespace tq {

// A headless runtime for tests: objects made in code or from a small scene fixture,
// frames stepped at a fixed frame time, scripted input, and the log to read back.
// Every TestWorld starts from fresh process-wide game state.
class TestWorld {
public:
    explicit TestWorld(std::filesystem::path contentRoot = TQ_CONTENT_DIR, float frameSeconds = 0.02f);

    Runtime runtime;
    float frameTime;

    SceneObject& Create(std::string name, std::string tag = "Untagged");
    // Loads scene-file text (JSON) into the current scene; returns the objects made.
    std::vector<SceneObject*> Load(std::string_view sceneText);
    // By name, hidden objects included: tests look at what a behaviour has not shown yet.
    SceneObject* Find(std::string_view name) const;

    void Step(int frames = 1);
    void StepSeconds(double seconds);

    void PressKey(std::string_view key) { runtime.input.SetKey(key, true); }
    void ReleaseKey(std::string_view key) { runtime.input.SetKey(key, false); }
    void MovePointer(Vec2 position) { runtime.input.SetPointer(position); }
    void PressPointer() { runtime.input.SetPrimaryButton(true); }
    void ReleasePointer() { runtime.input.SetPrimaryButton(false); }

    const std::vector<SoundEvent>& Sounds() const { return runtime.audio.Recorded(); }
    const std::vector<std::string>& LogLines() const { return runtime.log.Lines(); }
    bool Logged(std::string_view text) const { return runtime.log.Contains(text); }
    std::string LogText() const;
};

// Puts every class-wide game field back to its value at process start.
void ResetProcessState();

} // namespace tq
