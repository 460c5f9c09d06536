/*
 * Lets a test write an event chain as a list of steps: the functions in steps describe them,
 * MakeChain puts them on a new object in a TestWorld, and the returned Chain points at the parts.
 */
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "support/test_world.h"

namespace tq {

using StepSetup = std::function<void(EventSetting&)>;

// An activator and its steps, made in code.
struct Chain {
    SceneObject* object = nullptr;
    EventActivator* activator = nullptr;
    // In the order passed to MakeChain. Like the other members these are non-owning pointers,
    // usable only while the object's components exist.
    std::vector<EventSetting*> steps;
};

Chain MakeChain(TestWorld& world, std::string name, EventActivator::StartConditions start,
                std::initializer_list<StepSetup> steps, bool freeze = false);

namespace steps {
StepSetup SetFlag(int id, bool value);
StepSetup SetVariable(int id, IntValueSet math, int operand);
StepSetup WaitFor(float seconds);
StepSetup Jump(int index);
// Both checks store onSuccess in intVar3 and onFailure in intVar4.
StepSetup CheckFlag(int id, int onSuccess, int onFailure);
StepSetup CheckVariable(int id, ConditionChecker condi, int value, int onSuccess, int onFailure);
StepSetup TimeScale(float scale);
StepSetup Send(std::string op, SceneObject* target = nullptr);
StepSetup Break();
StepSetup Kind(int rawType);
} // namespace steps

} // namespace tq
