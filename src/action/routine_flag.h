#pragma once

namespace tq {

// Held by a routine for a state that only it clears ("attacking", "stunned"): the flag
// drops when the routine ends, and also when it is stopped halfway because its object
// was deactivated or destroyed, so the character is never left stuck in that state.
class RoutineFlag {
public:
    explicit RoutineFlag(bool& heldFlag) : flag(heldFlag) { flag = true; }
    ~RoutineFlag() { flag = false; }
    RoutineFlag(const RoutineFlag&) = delete;
    RoutineFlag& operator=(const RoutineFlag&) = delete;

private:
    bool& flag;
};

} // namespace tq
