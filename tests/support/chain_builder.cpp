/*
 * Builds event chains in code for the tests. The functions in steps each return a closure that
 * fills in one EventSetting, and MakeChain runs those closures on freshly added components of a
 * new object. The closures capture by value because they run only after the function that made
 * them has returned.
 */
#include "support/chain_builder.h"

namespace tq {

// The activator and its steps become components of one object, and steps are added in list order.
// For example, {SetFlag(3, true), WaitFor(0.5f)} gives steps[0] with intVar 3 and boolVar true,
// and steps[1] with floatVar 0.5. Fields that a setup does not assign keep the component's own
// defaults.
Chain MakeChain(TestWorld& world, std::string name, EventActivator::StartConditions start,
                std::initializer_list<StepSetup> steps, bool freeze) {
    Chain chain;
    chain.object = &world.Create(std::move(name));
    chain.activator = chain.object->AddComponent<EventActivator>();
    chain.activator->startCondition = start;
    chain.activator->freezePlayerDuringEvent = freeze;
    for (const StepSetup& setup : steps) {
        EventSetting* step = chain.object->AddComponent<EventSetting>();
        setup(*step);
        chain.steps.push_back(step);
    }
    return chain;
}

namespace steps {

StepSetup SetFlag(int id, bool value) {
    return [=](EventSetting& s) {
        s.type = ParametersType::ControlBoolean;
        s.intVar = id;
        s.boolVar = value;
    };
}

StepSetup SetVariable(int id, IntValueSet math, int operand) {
    return [=](EventSetting& s) {
        s.type = ParametersType::ControlVariable;
        s.intVar = id;
        s.math = math;
        s.intVar2 = operand;
    };
}

StepSetup WaitFor(float seconds) {
    return [=](EventSetting& s) {
        s.type = ParametersType::Wait;
        s.floatVar = seconds;
    };
}

StepSetup Jump(int index) {
    return [=](EventSetting& s) {
        s.type = ParametersType::GoToEvent;
        s.intVar = index;
    };
}

// Shares its type with CheckVariable; boolVar set to true marks the flag form, and CheckVariable
// leaves that field alone.
StepSetup CheckFlag(int id, int onSuccess, int onFailure) {
    return [=](EventSetting& s) {
        s.type = ParametersType::ConditionCheck;
        s.boolVar = true;
        s.intVar = id;
        s.intVar3 = onSuccess;
        s.intVar4 = onFailure;
    };
}

StepSetup CheckVariable(int id, ConditionChecker condi, int value, int onSuccess, int onFailure) {
    return [=](EventSetting& s) {
        s.type = ParametersType::ConditionCheck;
        s.intVar = id;
        s.condi = condi;
        s.intVar2 = value;
        s.intVar3 = onSuccess;
        s.intVar4 = onFailure;
    };
}

// Uses floatVar3, not the floatVar that WaitFor fills.
StepSetup TimeScale(float scale) {
    return [=](EventSetting& s) {
        s.type = ParametersType::SetTimeScale;
        s.floatVar3 = scale;
    };
}

// Only the pointer is captured, so target must still exist when MakeChain runs the setup.
StepSetup Send(std::string op, SceneObject* target) {
    return [=](EventSetting& s) {
        s.type = ParametersType::SendMessage;
        s.msgString = op;
        s.target = Link<SceneObject>(target);
    };
}

StepSetup Break() {
    return [](EventSetting& s) { s.type = ParametersType::BreakEvent; };
}

// Casts the number as it is, so a step can carry a type that has no function of its own here.
StepSetup Kind(int rawType) {
    return [=](EventSetting& s) { s.type = static_cast<ParametersType>(rawType); };
}

} // namespace steps
} // namespace tq
