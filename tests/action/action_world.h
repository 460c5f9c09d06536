#pragma once

// Small action scenes for the kit's tests: a floor, a player built as the adventure
// builds it (mover, motor, status, controller), enemies, a camera, attack templates.

#include <string>

#include "action/ai_enemy.h"
#include "action/bullet_status.h"
#include "action/char_motor.h"
#include "action/player_controller.h"
#include "action/status.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "support/test_world.h"

namespace tq::actiontest {

inline SceneObject& AddBox(TestWorld& world, Vec3 position, Vec3 size, Vec3 euler = Vec3(0),
                           std::string tag = "Untagged") {
    SceneObject& box = world.Create("box", tag);
    box.transform.localPosition = position;
    box.transform.SetEulerAngles(euler);
    box.AddComponent<BoxCollider>()->size = size;
    return box;
}

// A 200 x 200 floor whose top is at y = 0.
inline SceneObject& AddFloor(TestWorld& world) { return AddBox(world, {0, -0.5f, 0}, {200, 1, 200}); }

struct Walker {
    SceneObject* object = nullptr;
    CharacterController* mover = nullptr;
    CharMotor* motor = nullptr;
    Vec3 Position() const { return object->transform.Position(); }
};

// A capsule 2 high, radius 0.5, origin at its foot, driven by a motor.
inline Walker AddWalker(TestWorld& world, Vec3 foot, std::string name = "walker") {
    SceneObject& o = world.Create(std::move(name));
    o.transform.localPosition = foot;
    auto* mover = o.AddComponent<CharacterController>();
    mover->center = {0, 1, 0};
    auto* motor = o.AddComponent<CharMotor>();
    return {&o, mover, motor};
}

struct Player : Walker {
    Status* status = nullptr;
    PlayerController* controller = nullptr;
};

inline Player AddPlayer(TestWorld& world, Vec3 foot) {
    Player p;
    static_cast<Walker&>(p) = AddWalker(world, foot, "player");
    p.status = p.object->AddComponent<Status>();
    p.controller = p.object->AddComponent<PlayerController>();
    return p;
}

// A camera behind the origin looking along +Z.
inline SceneObject& AddCamera(TestWorld& world, Vec3 at = {0, 3, -8}) {
    SceneObject& cam = world.Create("camera", "MainCamera");
    cam.transform.localPosition = at;
    cam.AddComponent<Camera>();
    return cam;
}

struct Enemy {
    SceneObject* object = nullptr;
    Status* status = nullptr;
    AiEnemy* ai = nullptr;
    Vec3 Position() const { return object->transform.Position(); }
};

inline Enemy AddEnemy(TestWorld& world, Vec3 foot, std::string name = "enemy") {
    SceneObject& o = world.Create(std::move(name));
    o.transform.localPosition = foot;
    auto* mover = o.AddComponent<CharacterController>();
    mover->center = {0, 1, 0};
    Enemy e{&o, o.AddComponent<Status>(), o.AddComponent<AiEnemy>()};
    return e;
}

// A hit volume: a trigger sphere with a BulletStatus.
inline std::shared_ptr<ObjectTemplate> HitTemplate(TestWorld& world, const std::string& name, float radius = 0.6f,
                                                   const std::string& extra = "") {
    return world.runtime.TemplateFromText(name, R"({ "objects": [ { "name": ")" + name + R"(", "components": [
            { "class": "SphereCollider", "radius": )" +
                                                    std::to_string(radius) + R"(, "isTrigger": true },
            { "class": "BulletStatus" )" + extra + R"( } ] } ] })");
}

} // namespace tq::actiontest
