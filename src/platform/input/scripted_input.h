#pragma once

#include <string>
#include <vector>

#include "platform/core/time_state.h"
#include "platform/input/input_state.h"

namespace tq {

// Input played back from a script: each event takes effect at the first frame whose
// unscaled clock has reached its time. Serves the headless runner and autoplay.
class ScriptedInput {
public:
    void PressKey(double at, std::string key) { Add({at, Kind::Key, std::move(key), true, {}}); }
    void ReleaseKey(double at, std::string key) { Add({at, Kind::Key, std::move(key), false, {}}); }
    void TapKey(double at, std::string key, double holdSeconds = 0.05);
    void MovePointer(double at, Vec2 position) { Add({at, Kind::Pointer, {}, false, position}); }
    void Touch(double at, Vec2 position, bool down) { Add({at, Kind::Touch, {}, down, position}); }
    // Text committed as a keyboard or input method would (UTF-8).
    void TypeText(double at, std::string utf8) { Add({at, Kind::Text, std::move(utf8), false, {}}); }

    void Feed(InputState& input, const TimeState& time);
    bool Finished() const { return next >= events.size(); }

private:
    enum class Kind { Key, Pointer, Touch, Text };
    struct Event {
        double at;
        Kind kind;
        std::string key;
        bool held;
        Vec2 position;
    };
    void Add(Event e) {
        events.push_back(std::move(e));
        sorted = false;
    }

    std::vector<Event> events;
    size_t next = 0;
    bool sorted = false;
};

} // namespace tq
