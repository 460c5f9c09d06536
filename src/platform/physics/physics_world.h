#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/vector_math.h"

namespace tq {

class CharacterController;
class Collider;
class Component;
class PhysicsWorldImpl;
class Runtime;
class SceneObject;

struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr; // the collider's object; its tag tells walls from the rest
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

// Whether a query reports trigger volumes.
enum class QueryTriggers { Hit, Ignore };

// The collision world of one runtime (Bullet underneath). Each physics step pushes the
// transforms of static and kinematic colliders to it, simulates, writes dynamic bodies
// back to their transforms, then calls OnTriggerEnter and OnCollisionEnter once for
// each contact that started. Queries see transforms as they were at the start of the
// frame or physics step (and movers at once); SyncTransforms catches up sooner.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    // A ray starting inside a collider does not report that collider.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = kNoLimit,
                                      QueryTriggers triggers = QueryTriggers::Hit);
    std::optional<RaycastHit> Linecast(Vec3 start, Vec3 end, QueryTriggers triggers = QueryTriggers::Hit);
    // Every collider touching the sphere, in the order they joined the world.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, QueryTriggers triggers = QueryTriggers::Hit);
    void SyncTransforms();

    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);

    // --- for the runtime and the physics components ------------------------------
    void Simulate(float stepSeconds);
    // Bullet's own step alone, without transforms or callbacks: the baseline for measurements.
    void StepBulletOnly(float stepSeconds);
    void Join(Component& component);
    void Leave(Component& component);
    // The object is being destroyed: nothing of it may stay in the world, parked or not.
    void Forget(const SceneObject& object);
    int Move(CharacterController& mover, Vec3 displacement);

private:
    std::unique_ptr<PhysicsWorldImpl> impl;
};

} // namespace tq
