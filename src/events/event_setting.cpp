/*
 * Runs one step of an event chain: Activate switches on the step's type, reads the slots that type
 * uses and passes control on, mostly through NextEvent or GoToEvent. The position in the chain is
 * runEvent on the EventActivator of the same object, so steps hold no link to one another. Steps
 * that take time return from Activate first and hand on later. The flags, integer variables and
 * player link are static, so a value set by one chain is seen by the others.
 */
#include "events/event_setting.h"

#include "platform/core/class_builder.h"

#include <array>
#include <limits>

#include "events/event_activator.h"
#include "platform/engine/runtime.h"

namespace tq {

namespace {

// KindName uses the enum value as an index into this table, so the entries must stay in value
// order without gaps: the entry at index 12 has to be the one for value 12.
constexpr std::array<EnumName, 31> kKinds{{
    {0, "Dialogue"},
    {1, "Wait"},
    {2, "SpawnPrefab"},
    {3, "SpawnPrefabAtObject"},
    {4, "GoToEvent"},
    {5, "MoveObject"},
    {6, "MoveObjectTowards"},
    {7, "EnableObject"},
    {8, "DisableObject"},
    {9, "DeleteObject"},
    {10, "PlayLegacyAnimation"},
    {11, "PlayMecanimAnimation"},
    {12, "ControlBoolean"},
    {13, "ControlVariable"},
    {14, "ConditionCheck"},
    {15, "PlayBGM"},
    {16, "PlayOneShotAudio"},
    {17, "ChangeScene"},
    {18, "SetObjectLocation"},
    {19, "SetObjectRotation"},
    {20, "SetObjectAtObjectPosition"},
    {21, "LookAtTarget"},
    {22, "StopMovingAndLooking"},
    {23, "AmbientEditor"},
    {24, "LightEditor"},
    {25, "FadeImage"},
    {26, "MoveImage"},
    {27, "ScreenShake"},
    {28, "SetTimeScale"},
    {29, "SendMessage"},
    {30, "BreakEvent"},
}};
constexpr std::array<EnumName, 5> kIntValueSet{
    {{0, "Equal"}, {1, "Plus"}, {2, "Minus"}, {3, "Multiply"}, {4, "Divide"}}};
constexpr std::array<EnumName, 6> kConditionChecker{
    {{0, "GreaterOrEqual"}, {1, "Greater"}, {2, "Equal"}, {3, "LessOrEqual"}, {4, "Less"}, {5, "NotEqual"}}};
constexpr std::array<EnumName, 2> kCondiCheckForm{{{0, "Variable"}, {1, "Boolean"}}};

} // namespace

// The argument only selects the overload; its value is not read.
std::span<const EnumName> EnumNames(ParametersType) { return kKinds; }
std::span<const EnumName> EnumNames(IntValueSet) { return kIntValueSet; }
std::span<const EnumName> EnumNames(ConditionChecker) { return kConditionChecker; }
std::span<const EnumName> EnumNames(CondiCheckForm) { return kCondiCheckForm; }

// An enum variable can hold a number that has no enumerator, so the range is tested before
// indexing: -1 and 31 both give "unknown".
std::string_view KindName(ParametersType type) {
    auto value = static_cast<int>(type);
    return value >= 0 && value < static_cast<int>(kKinds.size()) ? kKinds[static_cast<size_t>(value)].name : "unknown";
}

// The stored value g is the left operand, so Minus gives g - v and Divide gives g / v. With g =
// 2147483647 and v = 1, Plus wraps to -2147483648. A math value outside the enum leaves g as it
// was.
int32_t ApplyIntValueSet(IntValueSet math, int32_t g, int32_t v) {
    // Unsigned arithmetic wraps by definition; the cast back is two's complement.
    auto ug = static_cast<uint32_t>(g);
    auto uv = static_cast<uint32_t>(v);
    switch (math) {
    case IntValueSet::Equal:
        return v;
    case IntValueSet::Plus:
        return static_cast<int32_t>(ug + uv);
    case IntValueSet::Minus:
        return static_cast<int32_t>(ug - uv);
    case IntValueSet::Multiply:
        return static_cast<int32_t>(ug * uv);
    case IntValueSet::Divide:
        if (v == 0) return 0;
        // The quotient would be 2147483648, one more than int32_t can hold, and signed overflow in
        // a division is undefined. Returning g is the wrapped result, in line with the other
        // operations.
        if (g == std::numeric_limits<int32_t>::min() && v == -1) return g;
        // Integer division drops the fraction toward zero, so -7 divided by 2 gives -3.
        return g / v;
    }
    return g;
}

// CheckCondition passes the stored variable as left and the step's intVar2 as right, so Greater
// asks whether the variable exceeds the slot. A value outside the enum counts as a failed
// condition.
bool CompareCondition(ConditionChecker condi, int32_t left, int32_t right) {
    switch (condi) {
    case ConditionChecker::GreaterOrEqual:
        return left >= right;
    case ConditionChecker::Greater:
        return left > right;
    case ConditionChecker::Equal:
        return left == right;
    case ConditionChecker::LessOrEqual:
        return left <= right;
    case ConditionChecker::Less:
        return left < right;
    case ConditionChecker::NotEqual:
        return left != right;
    }
    return false;
}

// The static tables, mainPlayer and knownActivator are not registered here, because they are
// filled in while the chains run.
void EventSetting::Describe(ClassBuilder<EventSetting>& c) {
    TQ_FIELD(c, type);
    TQ_FIELD(c, message);
    TQ_FIELD(c, target);
    TQ_FIELD(c, target2);
    TQ_FIELD(c, targetIsPlayer);
    TQ_FIELD(c, floatVar);
    TQ_FIELD(c, floatVar2);
    TQ_FIELD(c, floatVar3);
    TQ_FIELD(c, floatVar4);
    TQ_FIELD(c, floatVar5);
    TQ_FIELD(c, vector3Var);
    TQ_FIELD(c, vector3Var2);
    TQ_FIELD(c, vector2Var);
    TQ_FIELD(c, objectVar);
    TQ_FIELD(c, msgString);
    TQ_FIELD(c, msgString2);
    TQ_FIELD(c, intVar);
    TQ_FIELD(c, intVar2);
    TQ_FIELD(c, intVar3);
    TQ_FIELD(c, intVar4);
    TQ_FIELD(c, boolVar);
    TQ_FIELD(c, boolVar2);
    TQ_FIELD(c, boolVar3);
    TQ_FIELD(c, boolVar4);
    TQ_FIELD(c, boolVar5);
    TQ_FIELD(c, sendBack);
    TQ_FIELD(c, stopMoving);
    TQ_FIELD(c, animClip);
    TQ_FIELD(c, audiClip);
    TQ_FIELD(c, stringVar);
    TQ_FIELD(c, stringVar2);
    TQ_FIELD(c, colorVar);
    TQ_FIELD(c, colorVar2);
    TQ_FIELD(c, colorVar3);
    TQ_FIELD(c, matVar);
    TQ_FIELD(c, lightVar);
    TQ_FIELD(c, lightIntesity);
    TQ_FIELD(c, imageVar);
    TQ_FIELD(c, imageVar2);
    TQ_FIELD(c, textBoxVar);
    TQ_FIELD(c, showText);
    TQ_FIELD(c, nameText);
    TQ_FIELD(c, spriteVar);
    TQ_FIELD(c, math);
    TQ_FIELD(c, condi);
    TQ_FIELD(c, condiForm);
    TQ_FIELD(c, note);
    TQ_FIELD(c, noteId);
    TQ_OPERATION(c, Activate);
    TQ_OPERATION(c, NextEvent);
    TQ_OPERATION(c, GoToEvent);
    TQ_OPERATION(c, Waiting);
    TQ_OPERATION(c, CheckCondition);
    TQ_OPERATION(c, SetTarget);
    TQ_OPERATION(c, SpawnPrefab);
    TQ_OPERATION(c, StartDialogue);
    TQ_OPERATION(c, FinishDialogue);
    TQ_OPERATION(c, SetSkyFog);
    TQ_OPERATION(c, SetLight);
    TQ_OPERATION(c, ShakeCamera);
}

// Only a successful search is remembered. While there is no activator, each call searches and logs
// again and returns null, so callers have to test the result.
EventActivator* EventSetting::Activator() {
    const SceneObject& own = Object();
    if (!knownActivator) knownActivator = own.GetComponent<EventActivator>();
    if (!knownActivator) LogLine("Event step on '" + own.name + "' has no EventActivator on its object");
    return knownActivator;
}

// This must come before any index into globalBoolean or globalInt: 0 and 998 pass, -1 and 999 do
// not. On false the chain has already been ended, so the caller must return without calling
// NextEvent.
bool EventSetting::CheckGlobalId(int32_t id) {
    if (id >= 0 && id < kGlobalCount) return true;
    LogLine(std::string(KindName(type)) + " step on '" + Object().name + "': id " + std::to_string(id) +
            " is outside 0 to 998; the chain ends");
    if (EventActivator* activator = Activator()) activator->EndEvent();
    return false;
}

// Each case is responsible for handing on, either directly or in the method it calls. Adding
// NextEvent after the switch would advance such steps twice.
void EventSetting::Activate() {
    auto value = static_cast<int>(type);
    if (value < 0 || value > static_cast<int>(ParametersType::BreakEvent)) return;

    switch (type) {
    case ParametersType::Dialogue:
        StartDialogue();
        return;
    case ParametersType::Wait:
        // The wait runs as a routine, so Activate returns at once and runEvent stays on this step
        // until the routine calls NextEvent.
        StartRoutine(Waiting());
        return;
    case ParametersType::SpawnPrefab:
        SpawnPrefab(0);
        return;
    case ParametersType::SpawnPrefabAtObject:
        // SpawnPrefab does not look at targetIsPlayer itself, so the flag is turned into a mode
        // here.
        SpawnPrefab(targetIsPlayer ? 2 : 1);
        return;
    case ParametersType::GoToEvent:
        GoToEvent(intVar);
        return;
    case ParametersType::MoveObject:
        RunMoveObject();
        return;
    case ParametersType::MoveObjectTowards:
        RunMoveObjectTowards();
        return;
    case ParametersType::EnableObject:
        RunEnableObject(true);
        return;
    case ParametersType::DisableObject:
        RunEnableObject(false);
        return;
    case ParametersType::DeleteObject:
        RunDeleteObject();
        return;
    case ParametersType::PlayLegacyAnimation:
        RunPlayLegacyAnimation();
        return;
    case ParametersType::PlayMecanimAnimation:
        RunPlayMecanimAnimation();
        return;
    case ParametersType::ControlBoolean:
        if (!CheckGlobalId(intVar)) return;
        globalBoolean[static_cast<size_t>(intVar)] = boolVar;
        NextEvent();
        return;
    case ParametersType::ControlVariable: {
        if (!CheckGlobalId(intVar)) return;
        // The reference makes the result land in the shared table before NextEvent, so the
        // following step reads the new value. With 10 stored, Minus and an intVar2 of 3, the entry
        // becomes 7.
        int32_t& g = globalInt[static_cast<size_t>(intVar)];
        g = ApplyIntValueSet(math, g, intVar2);
        NextEvent();
        return;
    }
    case ParametersType::ConditionCheck: {
        if (!CheckGlobalId(intVar)) return;
        // intVar is the flag's id when boolVar is set; otherwise it is the id of the variable
        // compared with intVar2. A pass sends msgString and jumps to step intVar3, a failure sends
        // msgString2 and jumps to step intVar4.
        bool passed = boolVar ? globalBoolean[static_cast<size_t>(intVar)] : CheckCondition();
        const std::string& op = passed ? msgString : msgString2;
        if (!op.empty()) World().SendObjectMessage(Object(), op, MessageMode::NoReceiverRequired);
        GoToEvent(passed ? intVar3 : intVar4);
        return;
    }
    case ParametersType::PlayBGM:
        RunPlayBGM();
        return;
    case ParametersType::PlayOneShotAudio:
        RunPlayOneShotAudio();
        return;
    case ParametersType::ChangeScene:
        RunChangeScene();
        return;
    case ParametersType::SetObjectLocation:
        RunSetObjectLocation();
        return;
    case ParametersType::SetObjectRotation:
        RunSetObjectRotation();
        return;
    case ParametersType::SetObjectAtObjectPosition:
        RunSetObjectAtObjectPosition();
        return;
    case ParametersType::LookAtTarget:
        RunLookAtTarget();
        return;
    case ParametersType::StopMovingAndLooking:
        RunStopMovingAndLooking();
        return;
    case ParametersType::AmbientEditor:
        SetSkyFog();
        return;
    case ParametersType::LightEditor:
        SetLight();
        return;
    case ParametersType::FadeImage:
        RunFadeImage();
        return;
    case ParametersType::MoveImage:
        RunMoveImage();
        return;
    case ParametersType::ScreenShake:
        ShakeCamera();
        return;
    case ParametersType::SetTimeScale:
        World().SetTimeScale(floatVar3);
        NextEvent();
        return;
    case ParametersType::SendMessage:
        // With no target set, the message goes to the step's own object.
        World().SendObjectMessage(target ? *target : Object(), msgString, MessageMode::NoReceiverRequired);
        NextEvent();
        return;
    case ParametersType::BreakEvent:
        if (EventActivator* activator = Activator()) activator->EndEvent();
        return;
    }
}

// The advance starts from the activator's runEvent, not from this step's own place in the chain,
// so it matters when a late callback arrives. Indexes start at 0: with five steps, 3 leads to 4,
// and at 4 the chain ends.
void EventSetting::NextEvent() {
    EventActivator* activator = Activator();
    if (!activator) return;
    if (activator->runEvent < activator->StepCount() - 1) {
        // runEvent has to change before RunStep, because a movement step started by that call uses
        // CurrentStep to find itself.
        activator->runEvent += 1;
        activator->RunStep(activator->runEvent);
    } else {
        activator->EndEvent();
    }
}

// The id is an absolute step index, not an offset, so 0 goes back to the first step and a chain
// can loop.
void EventSetting::GoToEvent(int id) {
    EventActivator* activator = Activator();
    if (!activator) return;
    activator->runEvent = id;
    activator->RunStep(activator->runEvent);
}

EventSetting* EventSetting::CurrentStep() {
    EventActivator* activator = Activator();
    return activator ? activator->StepAt(activator->runEvent) : nullptr;
}

// The link is shared by all steps, so one successful search serves every chain. The tag is
// searched again only when the link tests empty.
SceneObject* EventSetting::FindPlayer() {
    if (!mainPlayer) mainPlayer = Link<SceneObject>(World().FindWithTag("Player"));
    return mainPlayer.Get();
}

// targetIsPlayer wins even when target is also set. Both failures are logged here and give null,
// so callers need only test the pointer.
SceneObject* EventSetting::SetTarget() {
    if (targetIsPlayer) {
        SceneObject* player = FindPlayer();
        if (!player) LogLine("No Player in the scene");
        return player;
    }
    if (target) return target.Get();
    LogLine("You didn't assign Target yet");
    return nullptr;
}

// At co_await control goes back to the caller; the chain moves on when the routine resumes after
// the wait of floatVar, which is 2 by default.
Routine EventSetting::Waiting() {
    co_await Wait(floatVar);
    NextEvent();
}

bool EventSetting::CheckCondition() {
    // The method is also registered as an operation, so it cannot count on CheckGlobalId having
    // run. A bad id fails the condition here without ending the chain.
    if (intVar < 0 || intVar >= kGlobalCount) return false;
    return CompareCondition(condi, globalInt[static_cast<size_t>(intVar)], intVar2);
}

} // namespace tq
