#pragma once

// Bullet's side of the physics world. Only the physics sources include this.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/link.h"
#include "platform/core/vector_math.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/mover_broadphase.h"
#include "platform/physics/mover_gather.h"
#include "platform/physics/physics_world.h"

namespace tq {

class CharacterController;
class RigidBody;
class Runtime;
class SceneObject;
struct MoverHit;

inline btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBullet(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// A transform's world placement, derived in one walk up the parent chain.
struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

enum class ProxyKind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic, Mover };

// One Bullet collision object standing for one or more colliders of an object.
struct Proxy {
    // What parking and coming back read comes first, so that it shares a cache line.
    ProxyKind kind = ProxyKind::Static;
    bool parked = false;       // its collider's object is inactive: out of every pair and query
    bool pairsPending = false; // listed to find its pairs before the next step
    int pairs = 0;             // in Bullet's pair cache
    uint64_t placedAt = 0;     // when it was last built or moved, counted in placements
    // The body's broadphase handle, kept so parking reaches it in one step.
    btBroadphaseProxy* handle = nullptr;
    SceneObject* object = nullptr;
    std::vector<Collider*> colliders; // the children of a compound in order, else one
    bool compound = false;
    bool trigger = false;
    btTransform offset = btTransform::getIdentity(); // from the object's placement to the body
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::unique_ptr<btCollisionObject> body;
    Vec3 velocityBeforeStep{0}; // dynamic bodies: what a contact that starts in this step reports

    Collider* ColliderAt(int childIndex) const {
        if (compound && childIndex >= 0 && static_cast<size_t>(childIndex) < colliders.size())
            return colliders[static_cast<size_t>(childIndex)];
        return colliders.front();
    }
    btRigidBody* Rigid() const { return btRigidBody::upcast(body.get()); }
};

inline Proxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

// What one collider's proxy was built from; a change rebuilds the object's proxies.
struct BuiltCollider {
    ColliderShape shape;
    bool isTrigger = false;
    Vec3 center{0};
    bool operator==(const BuiltCollider&) const = default;
};

struct BuiltBody {
    bool present = false;
    bool isKinematic = false;
    float mass = 0;
    bool freezeRotation = false;
    bool operator==(const BuiltBody&) const = default;
};

// The physics side of one scene object. A parked collider (its object inactive) keeps its
// place in `colliders` and its proxy in `proxies`, both marked parked, so parking and
// coming back move nothing between lists.
struct ObjectRecord {
    // What parking and syncing read comes first, so that it shares a cache line.
    SceneObject* object = nullptr;
    RigidBody* body = nullptr;
    bool dirty = false;
    size_t parkedCount = 0;
    std::vector<Collider*> colliders; // in the order they joined, parked ones included
    std::vector<BuiltCollider> builtColliders;
    Pose pose; // as last pushed to or read from Bullet
    std::vector<std::unique_ptr<Proxy>> proxies;

    BuiltBody builtBody;
    Vec3 velocity{0};
    Vec3 angularVelocity{0};
    bool useGravity = true;
    Proxy* dynamicProxy = nullptr;
};

struct ContactKey {
    uint64_t a = 0, b = 0; // collider serials, a < b
    bool operator<(const ContactKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const ContactKey&) const = default;
};

struct ContactKeyHash {
    size_t operator()(const ContactKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};

// A contact as a step finds it; its colliders are alive while the step gathers.
struct Contact {
    Collider* a = nullptr; // joined the world first
    Collider* b = nullptr;
    bool trigger = false;
    Vec3 point{0};
    Vec3 normalTowardA{0};
    Vec3 velocityOfA{0}, velocityOfB{0};
    uint64_t moverSerial = 0; // set for touches found by a mover's sweeps
};

// A contact kept past the moment it was found: its colliders may be destroyed meanwhile,
// so only the links are read.
struct HeldContact {
    ContactKey key;
    Contact contact;
    Link<Collider> a, b;
};

// The pairs touching after one step, in a flat table. Starting the next generation
// empties it without touching its slots, so a step neither clears nor allocates.
class ContactSet {
public:
    // Empties the set, with room for `most` keys.
    void Begin(size_t most);
    bool Contains(const ContactKey& key) const;
    // False when the key was there already.
    bool Insert(const ContactKey& key);

private:
    struct Slot {
        ContactKey key;
        uint32_t generation = 0;
    };
    size_t SlotOf(const ContactKey& key) const {
        uint64_t h = key.a * 0x9E3779B97F4A7C15ull ^ key.b * 0xC2B2AE3D27D4EB4Full;
        return static_cast<size_t>(h ^ (h >> 29)) & (slots.size() - 1);
    }
    std::vector<Slot> slots;
    uint32_t generation = 0;
};

class PhysicsWorldImpl {
public:
    explicit PhysicsWorldImpl(Runtime& runtime);
    ~PhysicsWorldImpl();

    void Join(Component& component);
    void Leave(Component& component);
    void Forget(const SceneObject& object);

    void SyncIfStale();
    void SyncAll();
    void Simulate(float stepSeconds);
    void StepBulletOnly(float stepSeconds);

    std::optional<RaycastHit> Raycast(Vec3 from, Vec3 to, QueryTriggers triggers);
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, QueryTriggers triggers);
    int Move(CharacterController& mover, Vec3 displacement);
    void SetGravity(Vec3 value);

    Vec3 gravity{0, -9.81f, 0};

private:
    ObjectRecord* Find(const SceneObject& object);
    ObjectRecord& Ensure(SceneObject& object);
    void Dispose(ObjectRecord& record);
    void Erase(ObjectRecord& record);
    void RemoveFromWorld(btCollisionObject& body);
    // Deactivating and activating a static collider parks its proxy and brings it back:
    // no shapes are built and Bullet's broadphase keeps its tree as it is.
    bool Park(ObjectRecord& record, Collider& collider);
    bool Unpark(ObjectRecord& record, Collider& collider);
    // Adds or drops the broadphase pairs of `proxy` with what its box touches.
    void MatchPairs(btBroadphaseProxy& proxy, bool add);
    void FindPendingPairs();
    void MarkDirty(ObjectRecord& record);
    void Sync(ObjectRecord& record);
    bool NeedsRebuild(const ObjectRecord& record, const Pose& pose) const;
    void Rebuild(ObjectRecord& record, const Pose& pose);
    void Place(ObjectRecord& record, const Pose& pose);
    void PushBodyState(ObjectRecord& record);
    void WriteBack();
    void GatherContacts(std::vector<std::pair<ContactKey, Contact>>& now);
    void Deliver(const std::vector<HeldContact>& started);

    std::unique_ptr<Proxy> MakeProxy(ProxyKind kind, ObjectRecord& record, std::vector<Collider*> colliders,
                                     const Pose& pose);
    std::unique_ptr<btCollisionShape> MakeShape(Collider& collider, Vec3 scale, Proxy& proxy);
    template <class Index>
    void AddTriangles(btTriangleMesh& mesh, const std::vector<Vec3>& vertices, const std::vector<Index>& indices,
                      Vec3 scale, const Collider& collider);
    void AddToWorld(Proxy& proxy, ObjectRecord& record, const Pose& pose);
    void NoteMoverTouch(CharacterController& mover, Collider& other, Vec3 point, Vec3 normal, bool trigger);
    // Static triggers placed since the last step (spawned, or moved by setting their
    // position) onto movers that stand still: the movers' own moves would not find them.
    void NoteTriggersPlacedOnMovers();

    Runtime& runtime;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<MoverBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;
    std::unique_ptr<btOverlappingPairCallback> pairCounter;

    std::vector<std::unique_ptr<ObjectRecord>> records;
    std::unordered_map<const SceneObject*, size_t> recordIndex;
    std::vector<SceneObject*> dirtyObjects;
    uint64_t nextSerial = 1;
    uint64_t placements = 0;
    uint64_t placementsAtStep = 0; // `placements` when the last step gathered its contacts
    uint64_t syncedFrame = ~0ull, syncedStep = ~0ull;
    int fewestSinceRebalance = 0; // collision objects at the low point since the tree was last rebalanced

    ContactSet touching, touchingNext;                       // pairs touching after the last step, and after this one
    std::vector<std::pair<ContactKey, Contact>> contactsNow; // a step's working room
    std::vector<HeldContact> moverTouches;                   // since the last step
    std::vector<HeldContact> lastMoverTouches;               // up to the last step
    uint64_t stepsTaken = 0;                                 // movers note the step they moved in

    // A move's working room, kept so that moves in the steady state do not allocate.
    MoverGather moverGather;
    std::vector<MoverSolid> moverSolids;
    MoverResult moverResult;
    std::vector<Link<Component>> moverListeners;
    std::vector<Link<Collider>> moverTouched;
    std::vector<MoverHit> moverHits;
    std::vector<btBroadphaseProxy*> pairCandidates;
    std::vector<Proxy*> pendingPairs; // back from parking since the last step
};

} // namespace tq
