#pragma once

#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "platform/core/random_source.h"

namespace tq {

class Behaviour;
class Component;
class RoutineScheduler;
class SceneObject;
struct TimeState;

// What scene objects and behaviours need of the runtime that owns them. The runtime
// also owns physics, UI, audio, input and the network; objects reach those through
// World(), which only code above the runtime calls, so this floor stands on its own.
class SceneHost {
public:
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    Log log;
    RandomSource random;

    virtual const TimeState& Time() const = 0;
    virtual RoutineScheduler& Routines() = 0;

protected:
    explicit SceneHost(uint64_t seed) : random(seed) {}
    virtual ~SceneHost() = default;

private:
    friend class SceneObject;
    friend class Behaviour;
    // Changes to live objects, so the host's lists and indexes follow them.
    virtual void OnComponentAdded(SceneObject& object, Component& component) = 0;
    virtual void OnActiveChanged(SceneObject& object, bool nowActive) = 0;
    virtual void OnTagChanged(SceneObject& object, const std::string& previous) = 0;
    virtual void OnNameChanged(SceneObject& object, const std::string& previous) = 0;
    virtual void OnParentChanged(SceneObject& object) = 0;
    // A woken behaviour that has not started became enabled on an active object.
    virtual void QueueStart(Behaviour& behaviour) = 0;
};

} // namespace tq
