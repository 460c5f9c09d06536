/*
 * Holds the tuning values and working state of the character motor, grouped into movement,
 * jumping, platform riding and sliding. Visit hands a visitor the name and member pointer of the
 * tunable fields; the working state is left out of it. A new setting therefore needs its own line
 * in Visit.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "action/keyed_curve.h"
#include "action/settings_record.h"
#include "platform/core/link.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector_math.h"

namespace tq {

// None passes on no platform speed, InitTransfer adds it at take-off or on falling off,
// PermaTransfer also keeps it in the wanted air velocity, and PermaLocked goes on moving with the
// platform in the air.
enum class MovementTransferOnJump : int32_t { None = 0, InitTransfer = 1, PermaTransfer = 2, PermaLocked = 3 };
std::span<const EnumName> EnumNames(MovementTransferOnJump);

struct CharacterMotorMovement {
    using IsSettingsRecord = void;
    float maxForwardSpeed = 6;
    float maxSidewaysSpeed = 6;
    float maxBackwardsSpeed = 6;
    // Full speed downhill and on the flat, easing to zero at a vertical climb.
    KeyedCurve slopeSpeedMultiplier{{{-90, 1, 0, 0}, {0, 1, 0, 0}, {90, 0, 0, 0}}};
    float maxGroundAcceleration = 30;
    float maxAirAcceleration = 20;
    float gravity = 20;
    float maxFallSpeed = 20;
    // Working state.
    int collisionFlags = 0;
    Vec3 velocity{0};
    // Platform velocity taken along into the air; touching ground clears it.
    Vec3 frameVelocity{0};
    Vec3 hitPoint{0};
    // Infinitely far away, so the first contact never passes for a repeat of an earlier one.
    Vec3 lastHitPoint{std::numeric_limits<float>::infinity(), 0, 0};

    template <class V>
    static void Visit(V&& v) {
        using R = CharacterMotorMovement;
        v("maxForwardSpeed", &R::maxForwardSpeed);
        v("maxSidewaysSpeed", &R::maxSidewaysSpeed);
        v("maxBackwardsSpeed", &R::maxBackwardsSpeed);
        v("slopeSpeedMultiplier", &R::slopeSpeedMultiplier);
        v("maxGroundAcceleration", &R::maxGroundAcceleration);
        v("maxAirAcceleration", &R::maxAirAcceleration);
        v("gravity", &R::gravity);
        v("maxFallSpeed", &R::maxFallSpeed);
    }
};

struct CharacterMotorJumping {
    using IsSettingsRecord = void;
    bool enabled = true;
    float baseHeight = 1;
    // Divided by the take-off speed, this gives the seconds a held button prolongs the rise.
    float extraHeight = 4.1f;
    float perpAmount = 0;
    float steepPerpAmount = 0.5f;
    // Working state.
    bool jumping = false;
    bool holdingJumpButton = false;
    double lastStartTime = 0;
    // Any negative value means no press is waiting.
    double lastButtonDownTime = -100;
    Vec3 jumpDir{0, 1, 0};

    template <class V>
    static void Visit(V&& v) {
        using R = CharacterMotorJumping;
        v("enabled", &R::enabled);
        v("baseHeight", &R::baseHeight);
        v("extraHeight", &R::extraHeight);
        v("perpAmount", &R::perpAmount);
        v("steepPerpAmount", &R::steepPerpAmount);
    }
};

struct CharacterMotorMovingPlatform {
    using IsSettingsRecord = void;
    bool enabled = true;
    MovementTransferOnJump movementTransfer = MovementTransferOnJump::None;
    // Working state.
    Link<SceneObject> hitPlatform;
    // Stays set after leaving the ground, which PermaLocked relies on.
    Link<SceneObject> activePlatform;
    Vec3 activeLocalPoint{0};
    Vec3 activeGlobalPoint{0};
    Quat activeLocalRotation{1, 0, 0, 0};
    Quat activeGlobalRotation{1, 0, 0, 0};
    Mat4 lastMatrix{0};
    Vec3 platformVelocity{0};
    // Set when the ground object changes, so that no velocity is worked out from another
    // platform's contact point.
    bool newPlatform = false;

    template <class V>
    static void Visit(V&& v) {
        using R = CharacterMotorMovingPlatform;
        v("enabled", &R::enabled);
        v("movementTransfer", &R::movementTransfer);
    }
};

struct CharacterMotorSliding {
    using IsSettingsRecord = void;
    bool enabled = false;
    float slidingSpeed = 15;
    // Weight of input across the slope; speedControl weighs input up or down it.
    float sidewaysControl = 1;
    float speedControl = 0.4f;

    template <class V>
    static void Visit(V&& v) {
        using R = CharacterMotorSliding;
        v("enabled", &R::enabled);
        v("slidingSpeed", &R::slidingSpeed);
        v("sidewaysControl", &R::sidewaysControl);
        v("speedControl", &R::speedControl);
    }
};

} // namespace tq
