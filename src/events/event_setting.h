#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/anim/animation_clip.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/optional_shared.h"
#include "platform/core/optional_text.h"
#include "platform/core/scene_object.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace tq {

class EventActivator;
class MovingLookingEvent;

enum class ParametersType : int32_t {
    Dialogue = 0,
    Wait = 1,
    SpawnPrefab = 2,
    SpawnPrefabAtObject = 3,
    GoToEvent = 4,
    MoveObject = 5,
    MoveObjectTowards = 6,
    EnableObject = 7,
    DisableObject = 8,
    DeleteObject = 9,
    PlayLegacyAnimation = 10,
    PlayMecanimAnimation = 11,
    ControlBoolean = 12,
    ControlVariable = 13,
    ConditionCheck = 14,
    PlayBGM = 15,
    PlayOneShotAudio = 16,
    ChangeScene = 17,
    SetObjectLocation = 18,
    SetObjectRotation = 19,
    SetObjectAtObjectPosition = 20,
    LookAtTarget = 21,
    StopMovingAndLooking = 22,
    AmbientEditor = 23,
    LightEditor = 24,
    FadeImage = 25,
    MoveImage = 26,
    ScreenShake = 27,
    SetTimeScale = 28,
    SendMessage = 29,
    BreakEvent = 30,
};
std::span<const EnumName> EnumNames(ParametersType);
std::string_view KindName(ParametersType type);

enum class IntValueSet : int32_t { Equal = 0, Plus = 1, Minus = 2, Multiply = 3, Divide = 4 };
std::span<const EnumName> EnumNames(IntValueSet);

enum class ConditionChecker : int32_t {
    GreaterOrEqual = 0,
    Greater = 1,
    Equal = 2,
    LessOrEqual = 3,
    Less = 4,
    NotEqual = 5
};
std::span<const EnumName> EnumNames(ConditionChecker);

enum class CondiCheckForm : int32_t { Variable = 0, Boolean = 1 };
std::span<const EnumName> EnumNames(CondiCheckForm);

// 32-bit wrapping arithmetic of the variable step; division by 0 gives 0.
int32_t ApplyIntValueSet(IntValueSet math, int32_t g, int32_t v);
bool CompareCondition(ConditionChecker condi, int32_t left, int32_t right);

// One step of an event chain: a record of generic slots and the kind that reads them.
class EventSetting final : public Behaviour {
    TQ_CLASS(EventSetting, Behaviour)
public:
    static constexpr int kGlobalCount = 999;

    static inline Link<SceneObject> mainPlayer;
    static inline std::array<bool, kGlobalCount> globalBoolean{};
    static inline std::array<int32_t, kGlobalCount> globalInt{};

    // Every kind reads only a few of these slots, and a chain may hold thousands of
    // steps: texts are kept empty-cheap, and fields of one size sit together so the
    // step wastes no padding.
    ParametersType type = ParametersType::Dialogue;
    float floatVar = 2;
    float floatVar2 = 0;
    float floatVar3 = 1;
    float floatVar4 = 50;
    float floatVar5 = 50;
    float lightIntesity = 0.5f;
    Vec3 vector3Var{0, 0, 0};
    Vec3 vector3Var2{0, 0, 0};
    Vec2 vector2Var{100, 100};
    int32_t intVar = 0;
    int32_t intVar2 = 0;
    int32_t intVar3 = 0;
    int32_t intVar4 = 0;
    IntValueSet math = IntValueSet::Equal;
    ConditionChecker condi = ConditionChecker::GreaterOrEqual;
    CondiCheckForm condiForm = CondiCheckForm::Variable;
    Color colorVar{1, 1, 1, 1};
    Color colorVar2{0, 0, 0, 1};
    Color colorVar3{1, 1, 1, 1};
    bool targetIsPlayer = false;
    bool boolVar = false;
    bool boolVar2 = false;
    bool boolVar3 = false;
    bool boolVar4 = true;
    bool boolVar5 = false;
    bool sendBack = false;
    bool stopMoving = false;
    OptionalText message;
    OptionalText msgString;
    OptionalText msgString2;
    OptionalText stringVar;
    OptionalText stringVar2;
    OptionalText note;
    OptionalText noteId;
    Link<SceneObject> target;
    Link<SceneObject> target2;
    Link<Light> lightVar;
    Link<UiImage> imageVar;
    Link<UiImage> imageVar2;
    Link<UiImage> textBoxVar;
    Link<TextLabel> showText;
    Link<TextLabel> nameText;
    OptionalShared<ObjectTemplate> objectVar;
    OptionalShared<AnimationClip> animClip;
    OptionalShared<SoundClip> audiClip;
    OptionalShared<Material> matVar;
    OptionalShared<Sprite> spriteVar;

    void Activate();
    void NextEvent();
    void GoToEvent(int id);
    void FinishDialogue();
    void SetSkyFog();
    void SetLight();

private:
    Routine Waiting();
    bool CheckCondition();
    SceneObject* SetTarget();
    void SpawnPrefab(int mode);
    void StartDialogue();
    void ShakeCamera();

    // The kinds of object, audio and scene actions; each hands on (or waits) itself.
    void RunEnableObject(bool active);
    void RunDeleteObject();
    void RunPlayLegacyAnimation();
    void RunPlayMecanimAnimation();
    void RunPlayBGM();
    void RunPlayOneShotAudio();
    void RunChangeScene();
    void RunSetObjectLocation();
    void RunSetObjectRotation();
    void RunSetObjectAtObjectPosition();
    void RunMoveObject();
    void RunMoveObjectTowards();
    void RunLookAtTarget();
    void RunStopMovingAndLooking();
    void RunFadeImage();
    void RunMoveImage();
    // The driver on `mover` (added if missing) with this step's speed, reach, arrival
    // message and stop switch, moving.
    MovingLookingEvent& StartDriver(SceneObject& mover);
    // A movement step with sendBack waits for the driver's arrival; otherwise hands on.
    void HandOnOrWait(MovingLookingEvent& driver);

    // The player object (first active object tagged "Player"), kept in mainPlayer.
    SceneObject* FindPlayer();
    EventActivator* Activator();
    // The step at the activator's runEvent: the one a waiting behaviour calls back.
    EventSetting* CurrentStep();
    // The object's activator once found: components are only ever added, after the
    // ones already there, so the first activator stays the first.
    EventActivator* knownActivator = nullptr;
    // False (after a log line and the end of the chain) when `id` is not a global id.
    bool CheckGlobalId(int32_t id);
};

} // namespace tq
