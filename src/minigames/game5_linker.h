#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

namespace tq {

class Game5Event;

// On a silhouette: knows which drag item's picture belongs here (set by every deal) and
// tells the game whether a dropped picture matches.
class Game5Linker final : public Behaviour {
    TQ_CLASS(Game5Linker, Behaviour)
public:
    Link<Game5Event> mainEv;
    int32_t val = 0;

    void AssignPic(int id, SceneObject* g);
};

} // namespace tq
