/*
 * Keeps a Bullet world in step with the scene's colliders and rigid bodies, and answers rays,
 * sphere overlaps and character moves. Each object with such components has a record, whose
 * colliders are built into proxies; joining or leaving can mark it dirty, and a sync then rebuilds
 * it, or just moves its proxies when only the transform changed. A step syncs, runs Bullet, writes
 * dynamic bodies back to their transforms, and calls behaviours for pairs that were not touching
 * before. Queries and moves sync first if a frame or step has passed. The public class at the end
 * checks arguments and forwards.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/engine/runtime.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collision.h"
#include "platform/physics/mover_gather.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/model.h"

namespace tq {

namespace {

// Broadphase groups: static colliders never meet each other, kinematic solids meet only
// triggers and dynamic bodies; movers are kinematic solids.
enum Group : int {
    kStaticSolid = 1 << 0,
    kStaticTrigger = 1 << 1,
    kKinematicSolid = 1 << 2,
    kKinematicTrigger = 1 << 3,
    kDynamic = 1 << 4,
};
constexpr int kAllGroups = kStaticSolid | kStaticTrigger | kKinematicSolid | kKinematicTrigger | kDynamic;

// PairFilter asks both sides, so a pair forms only if each mask holds the other's group. A static
// trigger accepts kinematic solids, yet a mover's mask lacks static triggers, so that pair is
// refused. To let two kinds meet, both entries must agree.
std::pair<int, int> GroupAndMask(ProxyKind kind) {
    switch (kind) {
    case ProxyKind::Static:
        return {kStaticSolid, kDynamic | kKinematicTrigger};
    case ProxyKind::StaticTrigger:
        return {kStaticTrigger, kDynamic | kKinematicSolid | kKinematicTrigger};
    case ProxyKind::Kinematic:
        return {kKinematicSolid, kDynamic | kStaticTrigger | kKinematicTrigger};
    case ProxyKind::Mover:
        // A mover's own moves find the static triggers it enters.
        return {kKinematicSolid, kDynamic | kKinematicTrigger};
    case ProxyKind::KinematicTrigger:
        return {kKinematicTrigger, kAllGroups};
    case ProxyKind::Dynamic:
        return {kDynamic, kAllGroups};
    }
    return {kStaticSolid, 0};
}

constexpr float kTouchDistance = 0.005f; // a contact starts when its points come this close
constexpr float kMinPenetration = 1e-4f;
constexpr float kFarthestRay = 1e4f;
constexpr float kMinSize = 1e-4f;
constexpr float kMinSkin = 1e-3f;

bool SameFamily(const SceneObject& a, const SceneObject& b) {
    return &a == &b || a.transform.IsChildOf(b.transform) || b.transform.IsChildOf(a.transform);
}

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Walks from the object up to its root, applying each parent's scale, then rotation, then position
// to what has been built so far. Example: local position (1, 0, 0) under an unturned parent at (5,
// 0, 0) with scale 2 gives 2 * 1 + 5 = 7 in x.
Pose WorldPose(const Transform& t) {
    Pose pose{t.localPosition, t.localRotation, t.localScale};
    for (const Transform* parent = t.Parent(); parent; parent = parent->Parent()) {
        pose.position = parent->localRotation * (parent->localScale * pose.position) + parent->localPosition;
        pose.rotation = parent->localRotation * pose.rotation;
        pose.scale = parent->localScale * pose.scale;
    }
    return pose;
}

btTransform PoseToBullet(const Pose& pose) { return btTransform(ToBullet(pose.rotation), ToBullet(pose.position)); }

// Movers stay upright whatever their object's rotation; their centre turns with it.
btTransform Placement(const Proxy& proxy, const Pose& pose) {
    // MakeProxy sets no offset for a mover, so the collider's centre enters here. Other proxies
    // carry the centre in their offset or, when compound, in the child transforms.
    if (proxy.kind == ProxyKind::Mover) {
        Vec3 center = pose.position + pose.rotation * (pose.scale * proxy.colliders.front()->center);
        return btTransform(btQuaternion::getIdentity(), ToBullet(center));
    }
    return PoseToBullet(pose) * proxy.offset;
}

// Stands in for Bullet's group and mask test in the ray and overlap queries, so these can meet
// every kind of proxy, whatever its group. Parked proxies still lie in the broad phase and must be
// turned away here.
bool Visible(const btBroadphaseProxy* p, QueryTriggers triggers, const SceneObject* ignoreFamily) {
    const Proxy* proxy = ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
    if (!proxy || proxy->parked) return false;
    if (proxy->trigger && triggers == QueryTriggers::Ignore) return false;
    return !ignoreFamily || !SameFamily(*proxy->object, *ignoreFamily);
}

class PairFilter final : public btOverlapFilterCallback {
public:
    // Asked when a pair is about to be made. The two mask tests come first because they cost next
    // to nothing, while the family test has to look at both objects' transforms. Parts of one
    // object, and parents and children, never become a pair.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !a || !b || !SameFamily(*a->object, *b->object);
    }
};

bool Parked(const btCollisionObject* object) {
    const Proxy* proxy = ProxyOf(object);
    return proxy && proxy->parked;
}

// Pairs of parked proxies are dropped when they park; one Bullet kept meanwhile (its boxes
// had parted but the broadphase had not yet cleaned it up) is never tested.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return !Parked(a) && !Parked(b) && btCollisionDispatcher::needsCollision(a, b);
    }
};

// Counts each proxy's broadphase pairs (the pair cache tells it of every pair it makes
// and drops), so parking a proxy that has none skips the search for them.
class PairCounter final : public btOverlappingPairCallback {
public:
    // The count decides in Park whether MatchPairs has to run at all. It is right only while each
    // pair made or dropped goes through the pair cache this callback is attached to. Null is
    // returned since no pair is stored here.
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        Count(a, 1);
        Count(b, 1);
        return nullptr;
    }
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override {
        Count(a, -1);
        Count(b, -1);
        return nullptr;
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}

private:
    static void Count(btBroadphaseProxy* p, int change) {
        if (Proxy* proxy = ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject))) proxy->pairs += change;
    }
};

// The broadphase proxies whose boxes touch a box.
struct BoxTouches final : btBroadphaseAabbCallback {
    explicit BoxTouches(std::vector<btBroadphaseProxy*>& into) : found(into) {}
    bool process(const btBroadphaseProxy* p) override {
        // Bullet hands its callback const proxies, while the pair cache that MatchPairs works on
        // takes mutable ones.
        found.push_back(const_cast<btBroadphaseProxy*>(p));
        return true;
    }
    std::vector<btBroadphaseProxy*>& found;
};

// Reaches proxies a little apart too: their pair may still hold points from a touch.
constexpr float kPairReach = 0.05f;

// Proxies the world grew by since the tree was last rebalanced before it is rebalanced again, at least.
constexpr int kRebalanceAfter = 256;

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(Vec3 from, Vec3 to, QueryTriggers t, const SceneObject* ignore)
        : ClosestRayResultCallback(ToBullet(from), ToBullet(to)), triggers(t), ignoreFamily(ignore) {}

    bool needsCollision(btBroadphaseProxy* p) const override { return Visible(p, triggers, ignoreFamily); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet reports a ray's hits only when they are nearer than the one held, so the index
        // kept last belongs to the final hit, like the base class's fields. Raycast uses it to
        // pick one collider of a compound.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    QueryTriggers triggers;
    const SceneObject* ignoreFamily;
    int childIndex = -1;
};

// Collects what a probe object overlaps, with the way out for the probe.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject& p, QueryTriggers t, const SceneObject* ignore, bool dynamicToo)
        : probe(p), triggers(t), ignoreFamily(ignore), includeDynamic(dynamicToo) {}

    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!Visible(p, triggers, ignoreFamily)) return false;
        const Proxy* proxy = ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        return includeDynamic || proxy->kind != ProxyKind::Dynamic;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may put the probe on either side. The normal on B points toward A, so it already
        // leads the probe out when the probe is A, and is flipped when the probe is B. Depth is
        // the negated distance: shapes 0.02 into each other have distance -0.02 and depth 0.02,
        // and a negative depth means a gap.
        bool probeFirst = w0->getCollisionObject() == &probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* collider = ProxyOf(other)->ColliderAt(probeFirst ? index1 : index0);
        Vec3 out = FromBullet(probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        Vec3 point = FromBullet(probeFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        found.push_back({out, -cp.getDistance(), point, collider});
        return 0;
    }

    const btCollisionObject& probe;
    QueryTriggers triggers;
    const SceneObject* ignoreFamily;
    bool includeDynamic;
    struct Found {
        Vec3 normal{0}; // the way out
        float depth = 0;
        Vec3 point{0}; // on the other collider
        Collider* collider = nullptr;
    };
    std::vector<Found> found;
};

// The velocity a contact reports: dynamic bodies as they came in, before the solver.
Vec3 ContactVelocity(const Proxy& proxy) {
    if (proxy.kind == ProxyKind::Dynamic) return proxy.velocityBeforeStep;
    // A proxy without a rigid body reports zero. A mover's own velocity gets into a contact
    // through NoteMoverTouch instead.
    const btRigidBody* body = proxy.Rigid();
    return body ? FromBullet(body->getLinearVelocity()) : Vec3(0);
}

} // namespace

// ------------------------------------------------------------------------------ set-up

PhysicsWorldImpl::PhysicsWorldImpl(Runtime& owner) : runtime(owner) {
    // Small pools: most scenes have few contacts, and the pools grow when they must.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    configuration = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher = std::make_unique<Dispatcher>(configuration.get());
    broadphase = std::make_unique<MoverBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    world->setGravity(ToBullet(gravity));
    // Static colliders are re-bounded when they move, not every step.
    world->setForceUpdateAllAabbs(false);
    // Both callbacks go in before any object does: the filter judges pairs as they are made, and
    // the counter would be wrong for pairs it had not been told of. Bullet keeps plain pointers to
    // them, so they are owned here.
    pairFilter = std::make_unique<PairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    pairCounter = std::make_unique<PairCounter>();
    broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(pairCounter.get());
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // The colliders may be gone by now: only Bullet's side is taken apart.
    for (auto& record : records)
        for (auto& proxy : record->proxies) world->removeCollisionObject(proxy->body.get());
}

ObjectRecord* PhysicsWorldImpl::Find(const SceneObject& object) {
    auto it = recordIndex.find(&object);
    return it == recordIndex.end() ? nullptr : records[it->second].get();
}

// The index is written before the push, while size() is still the place the new record will get.
// Records are held by pointer, so a reference to one survives both the growth of the list and the
// reshuffling in Erase.
ObjectRecord& PhysicsWorldImpl::Ensure(SceneObject& object) {
    if (ObjectRecord* found = Find(object)) return *found;
    auto made = std::make_unique<ObjectRecord>();
    made->object = &object;
    recordIndex[&object] = records.size();
    records.push_back(std::move(made));
    return *records.back();
}

// Takes a record's proxies out of Bullet, cuts the colliders' pointers to them and destroys them.
// The record then has colliders but nothing in the world, so the caller must rebuild it, mark it
// dirty or erase it.
void PhysicsWorldImpl::Dispose(ObjectRecord& record) {
    // pendingPairs holds plain pointers to proxies. Settling the list now empties it before the
    // proxies it names are destroyed.
    if (std::any_of(record.proxies.begin(), record.proxies.end(), [](const auto& p) { return p->pairsPending; }))
        FindPendingPairs();
    for (auto& proxy : record.proxies) {
        RemoveFromWorld(*proxy->body);
        for (Collider* c : proxy->colliders) c->proxy = nullptr;
    }
    record.proxies.clear();
    record.dynamicProxy = nullptr;
    if (record.parkedCount == 0) return;
    // Parked colliders lose their place with their proxies: they join anew when they come back.
    for (Collider* c : record.colliders)
        if (c->parked) {
            c->parked = false;
            c->record = nullptr;
        }
    std::erase_if(record.colliders, [](const Collider* c) { return !c->record; });
    record.builtColliders.clear(); // the record is rebuilt or erased next
    record.parkedCount = 0;
}

// Each removal may lower the mark from which SyncAll measures growth. If 1000 objects drop to 300,
// the mark becomes 300 and the next 700 count as growth, although the total never passed 1000.
// Removing a body past this function would lose that.
void PhysicsWorldImpl::RemoveFromWorld(btCollisionObject& body) {
    world->removeCollisionObject(&body);
    fewestSinceRebalance = std::min(fewestSinceRebalance, world->getNumCollisionObjects());
}

// Fills the gap with the last record instead of shifting the rest: with five records, erasing
// index 1 moves the record at 4 there and corrects its entry in recordIndex. The reference passed
// in is dead afterwards.
void PhysicsWorldImpl::Erase(ObjectRecord& record) {
    Dispose(record);
    for (Collider* c : record.colliders) c->record = nullptr;
    size_t index = recordIndex[record.object];
    recordIndex.erase(record.object);
    if (index + 1 != records.size()) {
        records[index] = std::move(records.back());
        recordIndex[records[index]->object] = index;
    }
    records.pop_back();
}

// Parked colliders keep proxies that still point at the object, even though the colliders
// themselves have left. They are dropped here; an empty record is then erased, and one with other
// parts is marked for a rebuild. A record without parked colliders is left as it is.
void PhysicsWorldImpl::Forget(const SceneObject& object) {
    if (ObjectRecord* record = Find(object); record && record->parkedCount > 0) {
        Dispose(*record);
        if (record->colliders.empty() && !record->body) Erase(*record);
        else MarkDirty(*record);
    }
}

// With `add` it offers the cache a pair with each proxy around this one; without it, it drops the
// pairs that exist. pairCandidates is scratch space shared by all calls, so one search must finish
// before the next begins.
void PhysicsWorldImpl::MatchPairs(btBroadphaseProxy& proxy, bool add) {
    btOverlappingPairCache& pairs = *broadphase->getOverlappingPairCache();
    const btVector3 reach(kPairReach, kPairReach, kPairReach);
    pairCandidates.clear();
    BoxTouches touches(pairCandidates);
    broadphase->aabbTest(proxy.m_aabbMin - reach, proxy.m_aabbMax + reach, touches);
    for (btBroadphaseProxy* other : pairCandidates) {
        if (other == &proxy) continue;
        // The cache asks the pair filter first, so only pairs that may meet are made.
        if (add) {
            pairs.addOverlappingPair(&proxy, other);
        } else if (pairs.findPair(&proxy, other)) {
            pairs.removeOverlappingPair(&proxy, other, dispatcher.get());
            // A body asleep on it would hang in the air where it was.
            static_cast<btCollisionObject*>(other->m_clientObject)->activate();
        }
    }
}

// Settles the pairs Unpark put off. It has to run before Bullet steps, or a collider that came
// back would meet nothing, and before a listed proxy is destroyed.
void PhysicsWorldImpl::FindPendingPairs() {
    if (pendingPairs.empty()) return;
    std::vector<Proxy*> pending;
    pending.swap(pendingPairs);
    size_t searches = 0;
    for (Proxy* proxy : pending) searches += proxy->pairsPending && !proxy->parked;
    // Only colliders that move can pair with a static one; when they are fewer, each
    // searches around itself instead (the cache keeps one pair of each two proxies).
    pairCandidates.clear();
    // Collecting stops at one more than the searches, which is enough to tell which side is
    // smaller. With 300 pending and 4 moving, 4 searches run; with 3 pending and 50 moving, the
    // list stops at 4 and the 3 pending proxies search.
    std::vector<btBroadphaseProxy*> moving;
    for (auto& record : records)
        for (auto& proxy : record->proxies)
            if (proxy->kind != ProxyKind::Static && proxy->kind != ProxyKind::StaticTrigger &&
                moving.size() <= searches)
                moving.push_back(proxy->body->getBroadphaseHandle());
    bool fromMoving = moving.size() < searches;
    for (Proxy* proxy : pending) {
        // A proxy that was parked again while waiting is still listed, but has no pairs to find.
        // The flag keeps a proxy from being listed twice, and clearing it lets Unpark list it
        // again.
        bool search = proxy->pairsPending && !proxy->parked;
        proxy->pairsPending = false;
        if (search && !fromMoving) MatchPairs(*proxy->body->getBroadphaseHandle(), true);
    }
    for (btBroadphaseProxy* handle : moving)
        if (fromMoving) MatchPairs(*handle, true);
    // The emptied list goes back to the member with its memory, so the next batch need not
    // allocate.
    pending.clear();
    if (pendingPairs.empty()) pendingPairs.swap(pending);
}

// Silences a static collider that leaves without taking its proxy out of Bullet, so coming back is
// cheap. With group and mask at zero the filter refuses new pairs, existing pairs are dropped, and
// the flag hides the proxy from queries, gathers and contacts. False means the cheap way is not
// open, and Leave then disposes of the record. Without a body each proxy has one collider, so
// parking one silences no other.
bool PhysicsWorldImpl::Park(ObjectRecord& record, Collider& collider) {
    if (record.dirty || record.body || collider.parked) return false;
    Proxy* proxy = collider.proxy;
    if (!proxy || (proxy->kind != ProxyKind::Static && proxy->kind != ProxyKind::StaticTrigger)) return false;
    collider.serial = 0;
    collider.parked = true;
    proxy->parked = true;
    ++record.parkedCount;
    btBroadphaseProxy& handle = *proxy->handle;
    handle.m_collisionFilterGroup = 0;
    handle.m_collisionFilterMask = 0;
    // Movers may hold this proxy's solids in their caches. Noting the change lets a cache whose
    // box it touches find out, through ChangedSince, that it must be filled again.
    broadphase->NoteChanged(handle);
    if (proxy->pairs > 0) MatchPairs(handle, false);
    return true;
}

// Undoes Park. False means the collider was not parked and Join must add it as a new one. True
// means it still has its old place in the record, even where the record had to be marked dirty
// because something else changed meanwhile.
bool PhysicsWorldImpl::Unpark(ObjectRecord& record, Collider& collider) {
    if (!collider.parked) return false;
    Proxy& proxy = *collider.proxy;
    // Coming back reads pieces that lie apart and are long out of the cache among
    // thousands of objects: they are asked for together, not one after another.
    __builtin_prefetch(proxy.handle);
    __builtin_prefetch(proxy.body.get());
    __builtin_prefetch(record.colliders.data());
    __builtin_prefetch(record.builtColliders.data());
    collider.parked = false;
    proxy.parked = false;
    --record.parkedCount;
    btBroadphaseProxy& handle = *proxy.handle;
    auto [group, mask] = GroupAndMask(proxy.kind);
    handle.m_collisionFilterGroup = group;
    handle.m_collisionFilterMask = mask;
    broadphase->NoteChanged(handle);
    if (record.dirty) return true; // rebuilt anyway, with it
    // It did not follow its object while parked, and counts as placed now, like a new one.
    Pose pose = WorldPose(record.object->transform);
    // builtColliders runs parallel to colliders, so a position in one finds what the proxy was
    // built from in the other.
    auto index = static_cast<size_t>(std::find(record.colliders.begin(), record.colliders.end(), &collider) -
                                     record.colliders.begin());
    if (index >= record.builtColliders.size()) {
        MarkDirty(record);
        return true;
    }
    const BuiltCollider& built = record.builtColliders[index];
    // Scale, trigger flag, centre and shape are built into the proxy, and NeedsRebuild passes over
    // parked colliders. A change made while this one was away is therefore caught here, and only a
    // rebuild can take it in.
    if (pose.scale != record.pose.scale || collider.isTrigger != built.isTrigger || collider.center != built.center ||
        !(collider.Shape() == built.shape)) {
        MarkDirty(record);
        return true;
    }
    if (pose.position != record.pose.position || pose.rotation != record.pose.rotation) {
        Place(record, pose);
    } else {
        // Place skips parked proxies but still updates the record's pose, so an unchanged pose
        // does not prove that this proxy stands there. Its own transform is compared instead, and
        // its bounds are renewed only if it is off.
        btTransform placement = Placement(proxy, record.pose);
        if (!(proxy.body->getWorldTransform() == placement)) {
            proxy.body->setWorldTransform(placement);
            proxy.body->setInterpolationWorldTransform(placement);
            world->updateSingleAabb(proxy.body.get());
        }
        // A new placement number makes NoteTriggersPlacedOnMovers test a static trigger after the
        // next step, so one turned on around a standing mover is noticed.
        proxy.placedAt = ++placements;
    }
    // Pairs matter only to the next step: they are found then, once however often it toggled.
    if (!proxy.pairsPending) {
        proxy.pairsPending = true;
        pendingPairs.push_back(&proxy);
    }
    return true;
}

void PhysicsWorldImpl::Join(Component& component) {
    auto* collider = dynamic_cast<Collider*>(&component);
    // A parked collider still knows its record, which spares the lookup by object.
    ObjectRecord& record = collider && collider->record ? *collider->record : Ensure(component.Object());
    if (collider) {
        collider->record = &record;
        // A collider that comes back gets a new number as well. Its contact keys are then unknown
        // to the last step's set, so a touch it resumes counts as started and is reported again.
        collider->serial = nextSerial++;
        if (Unpark(record, *collider)) return;
        record.colliders.push_back(collider);
    } else if (auto* body = dynamic_cast<RigidBody*>(&component)) {
        // The first rigid body to join is the one used; another that joins while it is there does
        // not replace it.
        if (!record.body) record.body = body;
    }
    MarkDirty(record);
}

// The flag keeps an object from being listed twice. The list holds objects rather than records
// because a record may be erased before the sync, so SyncIfStale looks each one up again.
void PhysicsWorldImpl::MarkDirty(ObjectRecord& record) {
    if (record.dirty) return;
    record.dirty = true;
    dirtyObjects.push_back(record.object);
}

void PhysicsWorldImpl::SetGravity(Vec3 value) {
    gravity = value;
    world->setGravity(ToBullet(value));
}

void PhysicsWorldImpl::Leave(Component& component) {
    // Parking is tried first because it keeps the proxies. Otherwise the record is disposed of
    // while the collider is still in it, so that Dispose can clear the collider's pointers. What
    // remains of the object is rebuilt at the next sync; a record with nothing left is erased.
    auto* collider = dynamic_cast<Collider*>(&component);
    ObjectRecord* record = collider && collider->record ? collider->record : Find(component.Object());
    if (!record) return;
    if (collider && Park(*record, *collider)) return;
    // Nothing in Bullet may point at a collider that has left.
    Dispose(*record);
    if (collider) {
        std::erase(record->colliders, collider);
        collider->serial = 0;
        collider->record = nullptr;
    }
    if (record->body == &component) record->body = nullptr;
    if (!record->colliders.empty() || record->body) {
        MarkDirty(*record);
        return;
    }
    Erase(*record);
}

// ------------------------------------------------------------------------------ building

template <class Index>
void PhysicsWorldImpl::AddTriangles(btTriangleMesh& mesh, const std::vector<Vec3>& vertices,
                                    const std::vector<Index>& indices, Vec3 scale, const Collider& collider) {
    // The scale is multiplied into the corners, so the shape itself carries none. A triangle that
    // names a missing vertex is left out whole. With 8 indices the loop takes two triangles and
    // stops at i = 6, since 6 + 2 is not below 8; the last 2 are only counted for the log. The
    // final argument of addTriangle lets Bullet reuse equal corners.
    size_t skipped = 0;
    auto valid = [&](Index v) { return v >= 0 && static_cast<size_t>(v) < vertices.size(); };
    auto at = [&](Index v) { return ToBullet(vertices[static_cast<size_t>(v)] * scale); };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Index a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (valid(a) && valid(b) && valid(c)) mesh.addTriangle(at(a), at(b), at(c), true);
        else ++skipped;
    }
    if (skipped > 0 || indices.size() % 3 != 0)
        runtime.log.Write("MeshCollider on '" + collider.Object().name + "': " + std::to_string(skipped) +
                          " triangles name missing vertices and " + std::to_string(indices.size() % 3) +
                          " indices are left over; they are skipped");
}

std::unique_ptr<btCollisionShape> PhysicsWorldImpl::MakeShape(Collider& collider, Vec3 scale, Proxy& proxy) {
    // MakeProxy passes the scale without its signs, so a mirrored object gets the same sizes.
    // Radii and half sizes are held at kMinSize or more, so a collider of size zero still gives a
    // thin shape. Null comes back for a mesh without a usable triangle.
    ColliderShape shape = collider.Shape();
    auto axisScale = [&](int axis) { return scale[std::clamp(axis, 0, 2)]; };
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        Vec3 half = glm::max(glm::abs(shape.size) * scale * 0.5f, Vec3(kMinSize));
        return std::make_unique<btBoxShape>(ToBullet(half));
    }
    case ColliderShape::Kind::Sphere:
        // A sphere cannot be stretched, so the largest scale decides: radius 0.5 at scale (1, 3,
        // 2) becomes 1.5.
        return std::make_unique<btSphereShape>(
            std::max(std::abs(shape.radius) * std::max({scale.x, scale.y, scale.z}), kMinSize));
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(shape.direction, 0, 2);
        // The two axes across the capsule, wrapping round: direction 1 reads z and x, direction 2
        // reads x and y. Bullet's height is the part between the caps: height 2 and radius 0.5 at
        // scale (1, 3, 1) give 2 * 3 - 2 * 0.5 = 5. When the caps alone are taller than the
        // height, that part is 0.
        float across = std::max(axisScale(axis + 1 > 2 ? 0 : axis + 1), axisScale(axis + 2 > 2 ? axis - 1 : axis + 2));
        float radius = std::max(std::abs(shape.radius) * across, kMinSize);
        float straight = std::max(std::abs(shape.height) * axisScale(axis) - 2 * radius, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
    case ColliderShape::Kind::Mesh: {
        auto mesh = std::make_unique<btTriangleMesh>();
        if (shape.model) {
            for (const Model::Part& part : shape.model->parts)
                AddTriangles(*mesh, part.mesh.positions, part.mesh.indices, scale, collider);
        } else {
            AddTriangles(*mesh, *shape.vertices, *shape.triangles, scale, collider);
        }
        if (mesh->getNumTriangles() == 0) return nullptr;
        auto made = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        // Bullet's mesh shape refers to the triangles without owning them, so the proxy keeps them
        // for as long as it keeps the shape.
        proxy.meshes.push_back(std::move(mesh));
        return made;
    }
    }
    return nullptr;
}

std::unique_ptr<Proxy> PhysicsWorldImpl::MakeProxy(ProxyKind kind, ObjectRecord& record,
                                                   std::vector<Collider*> colliders, const Pose& pose) {
    // Builds the shapes only; AddToWorld makes the Bullet object. It takes the last entry of
    // `shapes` as the whole, so a compound must be pushed after its children. Null means the only
    // collider gave no shape, and Rebuild then leaves it out of the world.
    auto proxy = std::make_unique<Proxy>();
    proxy->kind = kind;
    proxy->object = record.object;
    proxy->colliders = std::move(colliders);
    proxy->trigger = kind == ProxyKind::StaticTrigger || kind == ProxyKind::KinematicTrigger;
    Vec3 scale = glm::abs(pose.scale);
    if (kind == ProxyKind::Mover) {
        // The cast holds because Rebuild plans this kind only for a CharacterController, alone in
        // its proxy. Its radius follows the larger level scale and its height the vertical one,
        // since the capsule always stands upright.
        auto& mover = static_cast<CharacterController&>(*proxy->colliders.front());
        float radius = std::max(std::abs(mover.radius) * std::max(scale.x, scale.z), kMinSize);
        float straight = std::max(std::abs(mover.height) * scale.y - 2 * radius, 0.0f);
        proxy->shapes.push_back(std::make_unique<btCapsuleShape>(radius, straight));
        return proxy;
    }
    if (proxy->colliders.size() == 1) {
        Collider& only = *proxy->colliders.front();
        auto shape = MakeShape(only, scale, *proxy);
        if (!shape) return nullptr;
        // The centre takes the scale with its signs, unlike the sizes, so on a mirrored object it
        // lies on the other side.
        proxy->offset.setOrigin(ToBullet(only.center * pose.scale));
        proxy->shapes.push_back(std::move(shape));
        return proxy;
    }
    auto compound = std::make_unique<btCompoundShape>();
    proxy->compound = true;
    for (Collider* part : proxy->colliders) {
        auto shape = MakeShape(*part, scale, *proxy);
        // Rebuild gives each mesh a proxy of its own, so the parts here are kinds for which
        // MakeShape returns a shape. Children are added in the order of the proxy's colliders,
        // which lets a child index name its collider.
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBullet(part->center * pose.scale)),
                                shape.get());
        proxy->shapes.push_back(std::move(shape));
    }
    proxy->shapes.push_back(std::move(compound));
    return proxy;
}

void PhysicsWorldImpl::AddToWorld(Proxy& proxy, ObjectRecord& record, const Pose& pose) {
    btCollisionShape* shape = proxy.shapes.back().get();
    btTransform placement = Placement(proxy, pose);
    proxy.placedAt = ++placements;
    auto [group, mask] = GroupAndMask(proxy.kind);
    // Bullet still finds the touches of an object with this flag, but its solver does not push
    // anything apart because of them.
    int response = proxy.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    switch (proxy.kind) {
    case ProxyKind::Static:
    case ProxyKind::StaticTrigger:
    case ProxyKind::KinematicTrigger:
    case ProxyKind::Mover: {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(placement);
        object->setInterpolationWorldTransform(placement);
        bool kinematic = proxy.kind == ProxyKind::KinematicTrigger;
        object->setCollisionFlags(
            object->getCollisionFlags() | response |
            (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        // A mover is a sleeping static obstacle to Bullet: it does not wake sleeping bodies it
        // walks past, and Bullet's step spends nothing on it until an awake body comes near.
        bool awake = kinematic;
        object->setActivationState(awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        proxy.body = std::move(object);
        // Set before the object is added: adding it can make pairs at once, and PairFilter and
        // PairCounter reach the proxy through this pointer.
        proxy.body->setUserPointer(&proxy);
        world->addCollisionObject(proxy.body.get(), group, mask);
        return;
    }
    case ProxyKind::Kinematic: {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform = placement;
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | response | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setUserPointer(&proxy);
        world->addRigidBody(body.get(), group, mask);
        proxy.body = std::move(body);
        return;
    }
    case ProxyKind::Dynamic: {
        RigidBody& settings = *record.body;
        // Bullet takes a mass of zero to mean a static body, so the mass is kept above it.
        float mass = std::max(settings.mass, kMinSize);
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = placement;
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | response);
        if (!settings.useGravity) {
            // The flag has to be there before addRigidBody, which gives the world's gravity to
            // every dynamic body without it and would overwrite the zero set here.
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
        if (settings.freezeRotation) body->setAngularFactor(0);
        body->setLinearVelocity(ToBullet(settings.velocity));
        body->setAngularVelocity(ToBullet(settings.angularVelocity));
        // Small fast bodies are swept so they do not pass through thin walls.
        btVector3 low, high;
        // The bounds of the untransformed shape give its thinnest half size. For half sizes 0.5,
        // 0.5 and 0.1 that is 0.1: a step that moves the body further than 0.05 is swept with a
        // sphere of radius 0.04, which fits inside the shape.
        shape->getAabb(btTransform::getIdentity(), low, high);
        btVector3 extent = (high - low) * 0.5f;
        float smallest = std::min({extent.x(), extent.y(), extent.z()});
        body->setCcdMotionThreshold(smallest * 0.5f);
        body->setCcdSweptSphereRadius(smallest * 0.4f);
        body->setUserPointer(&proxy);
        world->addRigidBody(body.get(), group, mask);
        proxy.body = std::move(body);
        // Rebuild plans at most one dynamic proxy for a record, so a single pointer serves the
        // step, the write-back and the pushing of state.
        record.dynamicProxy = &proxy;
        return;
    }
    }
}

// Makes a record's proxies anew. The pose and settings are noted first, for later syncs to compare
// with; then the colliders are sorted into a plan, and each entry becomes a proxy. Dispose must
// come before the notes are taken, because it may remove parked colliders from the list they have
// to match.
void PhysicsWorldImpl::Rebuild(ObjectRecord& record, const Pose& pose) {
    Dispose(record);
    record.dirty = false;
    record.pose = pose;
    record.builtColliders.clear();
    for (Collider* c : record.colliders) record.builtColliders.push_back({c->Shape(), c->isTrigger, c->center});
    RigidBody* rb = record.body;
    record.builtBody = rb ? BuiltBody{true, rb->isKinematic, rb->mass, rb->freezeRotation} : BuiltBody{};
    if (rb) {
        // PushBodyState compares with these copies to see what code has set since. AddToWorld
        // gives the new body the same values, so nothing needs pushing right after a rebuild.
        record.velocity = rb->velocity;
        record.angularVelocity = rb->angularVelocity;
        record.useGravity = rb->useGravity;
    }
    const bool dynamic = rb && !rb->isKinematic;

    std::vector<std::pair<ProxyKind, std::vector<Collider*>>> plan;
    std::vector<Collider*> bodySolids, bodyTriggers;
    for (Collider* c : record.colliders) {
        // A controller is picked out first: it gets a proxy of its own whether or not the object
        // has a rigid body, since its moves are computed apart from Bullet's solver.
        if (dynamic_cast<CharacterController*>(c)) {
            plan.push_back({ProxyKind::Mover, {c}});
        } else if (!rb) {
            plan.push_back({c->isTrigger ? ProxyKind::StaticTrigger : ProxyKind::Static, {c}});
        } else if (c->Shape().kind == ColliderShape::Kind::Mesh) {
            if (dynamic)
                runtime.log.Write("MeshCollider on '" + record.object->name +
                                  "' cannot fall or tumble; it follows its transform instead");
            plan.push_back({c->isTrigger ? ProxyKind::KinematicTrigger : ProxyKind::Kinematic, {c}});
        } else {
            (c->isTrigger ? bodyTriggers : bodySolids).push_back(c);
        }
    }
    // A proxy is a trigger as a whole or not at all, so solids and triggers of one body cannot
    // share one. With solids present they form the body, and each trigger follows the transform by
    // itself. Only when a dynamic body has nothing but triggers do these fall as the body.
    if (dynamic && bodySolids.empty() && !bodyTriggers.empty()) {
        plan.push_back({ProxyKind::Dynamic, bodyTriggers}); // a falling trigger
    } else {
        if (!bodySolids.empty()) plan.push_back({dynamic ? ProxyKind::Dynamic : ProxyKind::Kinematic, bodySolids});
        for (Collider* c : bodyTriggers) plan.push_back({ProxyKind::KinematicTrigger, {c}});
    }

    for (auto& [kind, parts] : plan) {
        bool wholeTrigger = kind == ProxyKind::Dynamic && parts.front()->isTrigger;
        std::unique_ptr<Proxy> proxy = MakeProxy(kind, record, parts, pose);
        if (!proxy) continue;
        // Has to be settled before AddToWorld, which reads it to choose Bullet's no-response flag.
        proxy->trigger = proxy->trigger || wholeTrigger;
        AddToWorld(*proxy, record, pose);
        proxy->handle = proxy->body->getBroadphaseHandle();
        // Parts of a compound get no link back, as no single part can be parked or placed apart
        // from the others.
        if (!proxy->compound) proxy->colliders.front()->proxy = proxy.get();
        record.proxies.push_back(std::move(proxy));
    }
}

// ------------------------------------------------------------------------------ syncing

bool PhysicsWorldImpl::NeedsRebuild(const ObjectRecord& record, const Pose& pose) const {
    // Settings can change without a Join or Leave, so they are compared with what the proxies were
    // built from. A different scale or number of colliders decides at once and keeps the walk
    // below within both lists. Position and rotation are left to Place, velocity and gravity to
    // PushBodyState.
    if (pose.scale != record.pose.scale || record.builtColliders.size() != record.colliders.size()) return true;
    for (size_t i = 0; i < record.colliders.size(); ++i) {
        const Collider& c = *record.colliders[i];
        if (c.parked) continue; // checked when it comes back
        const BuiltCollider& built = record.builtColliders[i];
        if (c.isTrigger != built.isTrigger || c.center != built.center || !(c.Shape() == built.shape)) return true;
    }
    const RigidBody* rb = record.body;
    BuiltBody now = rb ? BuiltBody{true, rb->isKinematic, rb->mass, rb->freezeRotation} : BuiltBody{};
    return !(now == record.builtBody);
}

void PhysicsWorldImpl::Place(ObjectRecord& record, const Pose& pose) {
    // The scale is not taken over, so NeedsRebuild still sees a change of it against the one the
    // shapes were built with.
    record.pose.position = pose.position;
    record.pose.rotation = pose.rotation;
    for (auto& proxy : record.proxies) {
        if (proxy->parked) continue; // placed when it comes back
        btTransform placement = Placement(*proxy, pose);
        btCollisionObject& body = *proxy->body;
        proxy->placedAt = ++placements;
        // An upright mover only turned stays where it is.
        if (proxy->kind == ProxyKind::Mover && body.getWorldTransform() == placement) continue;
        switch (proxy->kind) {
        case ProxyKind::Kinematic:
            // Bullet derives the push velocity from the last step's placement.
            body.setWorldTransform(placement);
            break;
        case ProxyKind::Dynamic:
            // This sets the body down elsewhere and leaves its velocity alone. It is woken, or a
            // sleeping body would stay hanging at its new place.
            proxy->Rigid()->setCenterOfMassTransform(placement);
            body.activate(true);
            break;
        default:
            // With both transforms set, Bullet sees no motion between them, so the object counts
            // as put there and not as pushed there.
            body.setWorldTransform(placement);
            body.setInterpolationWorldTransform(placement);
            break;
        }
        // A mover turned by code keeps its bounds, which have room to spare.
        if (proxy->kind == ProxyKind::Mover) broadphase->PlaceMover(body, dispatcher.get());
        else world->updateSingleAabb(&body);
    }
}

void PhysicsWorldImpl::PushBodyState(ObjectRecord& record) {
    // Code writes to the component while Bullet keeps its own state. The record holds the values
    // the two last agreed on, so a difference from it means code has set something new. Each
    // change also wakes the body, because Bullet does not move a sleeping one.
    RigidBody* rb = record.body;
    Proxy* proxy = record.dynamicProxy;
    if (!rb || !proxy) return;
    btRigidBody& body = *proxy->Rigid();
    if (rb->velocity != record.velocity) {
        body.setLinearVelocity(ToBullet(rb->velocity));
        record.velocity = rb->velocity;
        body.activate(true);
    }
    if (rb->angularVelocity != record.angularVelocity) {
        body.setAngularVelocity(ToBullet(rb->angularVelocity));
        record.angularVelocity = rb->angularVelocity;
        body.activate(true);
    }
    if (rb->useGravity != record.useGravity) {
        record.useGravity = rb->useGravity;
        // The flag only decides whether Bullet hands the world's gravity to the body when the body
        // is added or that gravity is set. The body's own value therefore has to be changed here
        // too.
        body.setFlags(rb->useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                     : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rb->useGravity ? ToBullet(gravity) : btVector3(0, 0, 0));
        body.activate(true);
    }
    // The force collected since the last sync is handed over once and cleared, or each later sync
    // would apply it again.
    if (!IsZero(rb->pendingForce)) {
        body.applyCentralForce(ToBullet(rb->pendingForce));
        rb->pendingForce = Vec3(0);
        body.activate(true);
    }
}

void PhysicsWorldImpl::Sync(ObjectRecord& record) {
    // Only parked proxies: they wait for their object where they are.
    if (record.colliders.size() == record.parkedCount && !record.body && !record.dirty) return;
    Pose pose = WorldPose(record.object->transform);
    // After a rebuild there is nothing more to do for pose, velocity or gravity: the new proxies
    // start from the pose just read and from the body's current settings.
    if (record.dirty || NeedsRebuild(record, pose)) {
        Rebuild(record, pose);
        return;
    }
    if (pose.position != record.pose.position || pose.rotation != record.pose.rotation) Place(record, pose);
    PushBodyState(record);
}

void PhysicsWorldImpl::SyncAll() {
    // Every record is visited below, which covers the dirty ones, so their list can be dropped.
    dirtyObjects.clear();
    // Thousands of records outgrow the cache, and each is a chain of pointers: what the
    // next ones read is fetched a few records ahead, a link further each time.
    const size_t count = records.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) __builtin_prefetch(records[i + 8].get());
        if (i + 4 < count) {
            const ObjectRecord& next = *records[i + 4];
            __builtin_prefetch(&next.object->transform);
            __builtin_prefetch(next.colliders.data());
            __builtin_prefetch(next.builtColliders.data());
        }
        if (i + 2 < count && !records[i + 2]->colliders.empty()) __builtin_prefetch(records[i + 2]->colliders.front());
        Sync(*records[i]);
    }
    // Bullet's tree takes new proxies where they land and rebalances a little each step;
    // a scene that has just made many would leave it lopsided and every query slow. Only
    // growth counts: proxies that leave and come back (objects turned off and on) take
    // their places again, and a full rebuild for them would cost far more than it saves.
    int now = world->getNumCollisionObjects();
    int grown = now - fewestSinceRebalance;
    // Both limits must be passed. Growing from 400 to 1000 is 600 new proxies, more than 256 and
    // more than half of the total, so the tree is rebalanced. Growing from 1500 to 2000 adds 500,
    // which is less than half, and it is left alone.
    if (grown > kRebalanceAfter && grown * 2 > now) {
        broadphase->optimize();
        fewestSinceRebalance = now;
    }
    // Lets SyncIfStale do without the full pass until the frame or the step count moves on.
    syncedFrame = runtime.Time().frameCount;
    syncedStep = runtime.Time().physicsStepCount;
}

void PhysicsWorldImpl::SyncIfStale() {
    // Within one frame and step only dirty records are synced. A query then sees components that
    // came or went, but not a transform moved since the last full pass; SyncTransforms runs that
    // pass on demand.
    const TimeState& time = runtime.Time();
    if (time.frameCount != syncedFrame || time.physicsStepCount != syncedStep) {
        SyncAll();
        return;
    }
    std::vector<SceneObject*> pending;
    // Swapped out first, so that an object marked dirty during these syncs goes into a fresh list
    // and not into the one being walked.
    pending.swap(dirtyObjects);
    for (SceneObject* object : pending)
        if (ObjectRecord* record = Find(*object); record && record->dirty) Sync(*record);
}

void PhysicsWorldImpl::WriteBack() {
    for (auto& record : records) {
        Proxy* proxy = record->dynamicProxy;
        // Bodies asleep are passed over, which leaves their transforms untouched. For the others,
        // undoing the offset turns the shape's placement into the object's: an unturned body at
        // (0, 3, 0) with offset (0, 1, 0) puts the object at (0, 2, 0).
        if (!proxy || !proxy->body->isActive()) continue;
        btRigidBody& body = *proxy->Rigid();
        btTransform placement = body.getWorldTransform() * proxy->offset.inverse();
        Transform& transform = record->object->transform;
        transform.SetPosition(FromBullet(placement.getOrigin()));
        transform.SetRotation(glm::normalize(FromBullet(placement.getRotation())));
        // Read back what the transform holds so rounding does not look like a teleport.
        Pose now = WorldPose(transform);
        record->pose.position = now.position;
        record->pose.rotation = now.rotation;
        // Component and record get the same value, so PushBodyState reacts only to what code sets
        // after this.
        record->velocity = record->body->velocity = FromBullet(body.getLinearVelocity());
        record->angularVelocity = record->body->angularVelocity = FromBullet(body.getAngularVelocity());
        // Bounded where it now is, so moves before the next step find it there.
        world->updateSingleAabb(&body);
    }
}

// ------------------------------------------------------------------------------ stepping

void PhysicsWorldImpl::StepBulletOnly(float stepSeconds) {
    // Unlike Simulate this takes in no transforms, writes none back and reports no contacts, but
    // Bullet still needs the pairs that were put off.
    FindPendingPairs();
    // With zero substeps Bullet makes one step of exactly this length instead of dividing the time
    // into its own fixed steps.
    world->stepSimulation(stepSeconds, 0);
}

void PhysicsWorldImpl::Simulate(float stepSeconds) {
    // The order matters here. Transforms go in before the step and come out after it, and
    // velocities are saved before the solver changes them. Callbacks run last, when the sets of
    // touching pairs are already swapped, so whatever they move or destroy belongs to the next
    // step.
    SyncAll();
    for (auto& record : records)
        if (Proxy* proxy = record->dynamicProxy)
            proxy->velocityBeforeStep = FromBullet(proxy->Rigid()->getLinearVelocity());
    FindPendingPairs();
    world->stepSimulation(stepSeconds, 0);
    WriteBack();

    std::vector<std::pair<ContactKey, Contact>>& now = contactsNow;
    now.clear();
    GatherContacts(now);
    NoteTriggersPlacedOnMovers();
    // A mover that made no move since the last step still touches what it touched then.
    const uint64_t thisStep = ++stepsTaken;
    for (HeldContact& held : lastMoverTouches) {
        bool gone = !held.a || !held.b || !held.a->InScene() || !held.b->InScene();
        if (gone) continue;
        const Collider* mover = held.a->serial == held.contact.moverSerial   ? held.a.Get()
                                : held.b->serial == held.contact.moverSerial ? held.b.Get()
                                                                             : nullptr;
        // Move stamps a mover with stepsTaken + 1, the number this step has just taken. A mover
        // with that stamp has already written its current touches, so its old ones are let go.
        if (!mover || mover->movedInStep != thisStep) moverTouches.push_back(std::move(held));
    }
    lastMoverTouches.clear();

    // One contact a pair, the first found; they start in the order of their keys.
    std::vector<HeldContact> started;
    // touchingNext gathers the pairs of this step while `touching` still holds those of the last.
    // A pair starts if it is new to the first and missing from the second. The room asked for
    // covers both lists together, since Insert does not grow the table.
    touchingNext.Begin(now.size() + moverTouches.size());
    for (const auto& [key, contact] : now)
        if (touchingNext.Insert(key) && !touching.Contains(key))
            started.push_back({key, contact, contact.a, contact.b});
    for (const HeldContact& held : moverTouches)
        if (touchingNext.Insert(held.key) && !touching.Contains(held.key)) started.push_back(held);
    std::swap(touching, touchingNext);
    lastMoverTouches.swap(moverTouches);
    // Sorting makes the order of the callbacks independent of the order in which Bullet happens to
    // list its contacts.
    std::sort(started.begin(), started.end(), [](const HeldContact& x, const HeldContact& y) { return x.key < y.key; });
    Deliver(started);
}

void ContactSet::Begin(size_t most) {
    // Raising the generation empties the set without touching the slots, as those of older
    // generations count as free. The table holds at least twice the keys announced: 100 keys need
    // 200 and get 256 slots. Its size is a power of two, so probing can wrap round with a mask. If
    // the counter wraps to 0, the slots are really cleared, or old ones could look current.
    if (++generation == 0 || slots.size() < 2 * most) {
        size_t size = 64;
        while (size < 2 * most) size *= 2;
        slots.assign(std::max(size, slots.size()), Slot{});
        generation = 1;
    }
}

bool ContactSet::Contains(const ContactKey& key) const {
    if (slots.empty()) return false;
    // The probe ends at the first slot of another generation, and Begin made the table large
    // enough that there is one. Single keys are never removed, so no gap can cut a key off from
    // the slot its search starts at.
    for (size_t i = SlotOf(key); slots[i].generation == generation; i = (i + 1) & (slots.size() - 1))
        if (slots[i].key == key) return true;
    return false;
}

bool ContactSet::Insert(const ContactKey& key) {
    // Returns true only the first time a key comes in a generation, which is how Simulate keeps
    // one contact for each pair. Begin must have run before, with a number no smaller than the
    // keys to come.
    size_t i = SlotOf(key);
    for (; slots[i].generation == generation; i = (i + 1) & (slots.size() - 1))
        if (slots[i].key == key) return false;
    slots[i] = {key, generation};
    return true;
}

namespace {

// The movers a trigger volume overlaps, with a point and normal of each touch.
struct MoversTouched final : btCollisionWorld::ContactResultCallback {
    explicit MoversTouched(const btCollisionObject& t) : trigger(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        // Decides by proxy kind because the group masks refuse static triggers and movers to each
        // other.
        const Proxy* proxy = ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        return proxy && proxy->kind == ProxyKind::Mover && !SameFamily(*proxy->object, *ProxyOf(&trigger)->object);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may also report points across a small gap; beyond the touch distance they are no
        // touch.
        if (cp.getDistance() > kTouchDistance) return 0;
        bool triggerFirst = w0->getCollisionObject() == &trigger;
        const btCollisionObject* other = triggerFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        // Turned so that it points from the trigger toward the mover, whichever of them Bullet put
        // first. NoteMoverTouch expects it that way.
        Vec3 normal = FromBullet(triggerFirst ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB);
        found.push_back({ProxyOf(other), FromBullet(cp.getPositionWorldOnA()), normal});
        return 0;
    }
    struct Touch {
        const Proxy* mover;
        Vec3 point;
        Vec3 normal;
    };
    const btCollisionObject& trigger;
    std::vector<Touch> found;
};

} // namespace

// A mover finds triggers only when it moves, and Bullet makes no pair of the two, so a trigger
// brought to a standing mover would go unseen. Each static trigger placed since the last step is
// tested here. Placements are numbered: with placementsAtStep at 40, a proxy placed as 41 is
// tested and one placed as 40 is not.
void PhysicsWorldImpl::NoteTriggersPlacedOnMovers() {
    for (auto& record : records)
        for (auto& proxy : record->proxies) {
            if (proxy->kind != ProxyKind::StaticTrigger || proxy->parked || proxy->placedAt <= placementsAtStep)
                continue;
            MoversTouched touched(*proxy->body);
            world->contactTest(proxy->body.get(), touched);
            for (const auto& touch : touched.found)
                NoteMoverTouch(static_cast<CharacterController&>(*touch.mover->colliders.front()),
                               *proxy->colliders.front(), touch.point, touch.normal, true);
        }
    placementsAtStep = placements;
}

void PhysicsWorldImpl::GatherContacts(std::vector<std::pair<ContactKey, Contact>>& now) {
    // Reads the contacts out of Bullet's manifolds after the step. The touch distance works only
    // one way: points 0.004 apart start a contact, while points 0.01 apart start none but keep
    // alive a pair that touched in the last step. Without that, a pair trembling around the limit
    // would start again and again.
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const Proxy* first = ProxyOf(manifold->getBody0());
        const Proxy* second = ProxyOf(manifold->getBody1());
        if (!first || !second || first->parked || second->parked) continue;
        for (int j = 0, points = manifold->getNumContacts(); j < points; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            Collider* c0 = first->ColliderAt(point.m_index0);
            Collider* c1 = second->ColliderAt(point.m_index1);
            // The collider with the lower serial is side A, so a pair has one key whichever way
            // Bullet lists it. Serials 7 and 3 give {3, 7}; normal and velocities are then swapped
            // to match.
            bool swapped = c0->serial > c1->serial;
            ContactKey key = swapped ? ContactKey{c1->serial, c0->serial} : ContactKey{c0->serial, c1->serial};
            // Points linger a little after parting; only a close one starts a contact.
            if (point.getDistance() >= kTouchDistance && !touching.Contains(key)) continue;
            if (!now.empty() && now.back().first == key) continue; // more points of the same pair
            Contact contact;
            contact.a = swapped ? c1 : c0;
            contact.b = swapped ? c0 : c1;
            contact.trigger = first->trigger || second->trigger;
            contact.point = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            // The normal on body 1 points toward body 0.
            Vec3 towardFirst = FromBullet(point.m_normalWorldOnB);
            contact.normalTowardA = swapped ? -towardFirst : towardFirst;
            Vec3 v0 = ContactVelocity(*first), v1 = ContactVelocity(*second);
            contact.velocityOfA = swapped ? v1 : v0;
            contact.velocityOfB = swapped ? v0 : v1;
            now.emplace_back(key, contact);
        }
    }
}

void PhysicsWorldImpl::NoteMoverTouch(CharacterController& mover, Collider& other, Vec3 point, Vec3 normal,
                                      bool trigger) {
    // Puts a touch found outside Bullet's step into the form GatherContacts uses, for the next
    // step to compare. The normal must point toward the mover, and the mover's velocity must
    // already be set, as it is copied here. The other side's velocity is left at its default.
    // moverSerial tells later which entries came from which mover.
    bool moverFirst = mover.serial < other.serial;
    ContactKey key = moverFirst ? ContactKey{mover.serial, other.serial} : ContactKey{other.serial, mover.serial};
    // One entry per pair and move: this move's touches are the last ones written.
    for (auto it = moverTouches.rbegin(); it != moverTouches.rend() && it->contact.moverSerial == mover.serial; ++it)
        if (it->key == key) return;
    Contact contact;
    contact.a = moverFirst ? static_cast<Collider*>(&mover) : &other;
    contact.b = moverFirst ? &other : static_cast<Collider*>(&mover);
    contact.trigger = trigger;
    contact.point = point;
    contact.normalTowardA = moverFirst ? normal : -normal;
    (moverFirst ? contact.velocityOfA : contact.velocityOfB) = mover.velocity;
    contact.moverSerial = mover.serial;
    moverTouches.push_back({key, contact, contact.a, contact.b});
}

namespace {

// Behaviours of an object, taken up front: callbacks may add or destroy components.
std::vector<Link<Component>> BehavioursOf(const SceneObject& object) {
    std::vector<Link<Component>> found;
    for (const auto& c : object.Components())
        if (c->Class().isBehaviour) found.emplace_back(c.get());
    return found;
}

} // namespace

void PhysicsWorldImpl::Deliver(const std::vector<HeldContact>& started) {
    // Both objects of a contact are told, the second with normal and relative velocity reversed.
    // Callbacks may destroy, disable or remove what comes next in line, so the links are asked
    // again before each call instead of once at the start.
    for (const HeldContact& held : started) {
        const Contact& contact = held.contact;
        for (int side = 0; side < 2; ++side) {
            const Link<Collider>& selfLink = side == 0 ? held.a : held.b;
            const Link<Collider>& otherLink = side == 0 ? held.b : held.a;
            // A contact with one side gone is over for the other side too, so this leaves the
            // whole contact and not just this half.
            if (!selfLink || !otherLink || !selfLink->InScene() || !otherLink->InScene()) break;
            Collision collision{
                otherLink.Get(), contact.point, side == 0 ? contact.normalTowardA : -contact.normalTowardA,
                side == 0 ? contact.velocityOfA - contact.velocityOfB : contact.velocityOfB - contact.velocityOfA};
            for (const Link<Component>& link : BehavioursOf(selfLink->Object())) {
                auto* behaviour = static_cast<Behaviour*>(link.Get());
                if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
                if (!otherLink || !otherLink->InScene()) break;
                if (contact.trigger) behaviour->OnTriggerEnter(*otherLink);
                else behaviour->OnCollisionEnter(collision);
            }
        }
    }
}

// ------------------------------------------------------------------------------ queries

std::optional<RaycastHit> PhysicsWorldImpl::Raycast(Vec3 from, Vec3 to, QueryTriggers triggers) {
    SyncIfStale();
    RayCallback found(from, to, triggers, nullptr);
    world->rayTest(ToBullet(from), ToBullet(to), found);
    if (!found.hasHit()) return std::nullopt;
    const Proxy* proxy = ProxyOf(found.m_collisionObject);
    // Bullet gives the hit as a share of the ray: 0.25 of a ray 40 long is a distance of 10.
    return RaycastHit{proxy->ColliderAt(found.childIndex), proxy->object, FromBullet(found.m_hitPointWorld),
                      Normalize(FromBullet(found.m_hitNormalWorld)), found.m_closestHitFraction * Distance(from, to)};
}

namespace {

// Gathers what a box of the broadphase touches.
struct AabbCandidates final : btBroadphaseAabbCallback {
    explicit AabbCandidates(QueryTriggers t) : triggers(t) {}
    bool process(const btBroadphaseProxy* p) override {
        if (Visible(p, triggers, nullptr)) found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
    QueryTriggers triggers;
    std::vector<const btCollisionObject*> found;
};

// Whether a sphere touches a convex primitive placed at `at`: spheres, capsules and
// boxes are answered exactly here, far cheaper than Bullet's general pair test; other
// shapes say they cannot (nullopt) and go through the pair test.
std::optional<bool> SphereTouches(const btCollisionShape& shape, const btTransform& at, const btVector3& centre,
                                  btScalar radius) {
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        btScalar r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
        return (at.getOrigin() - centre).length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        btVector3 axis(0, 0, 0);
        axis[capsule.getUpAxis()] = capsule.getHalfHeight();
        btVector3 a = at * -axis, b = at * axis;
        btVector3 ab = b - a;
        // Finds the nearest point of the capsule's middle line, held between its ends. For ends
        // (0, -0.5, 0) and (0, 0.5, 0) and a centre at (0.3, 0.9, 0), t comes to 1.4 and is cut to
        // 1. The distance to the upper end is then 0.5, to be compared with the two radii
        // together. A line without length uses its one point.
        btScalar t = ab.length2() > 0 ? btClamped((centre - a).dot(ab) / ab.length2(), btScalar(0), btScalar(1)) : 0;
        btScalar r = capsule.getRadius() + radius;
        return (a + ab * t - centre).length2() <= r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
        btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        // In the box's own space the nearest point is the centre clamped to the half sizes. A
        // centre inside the box is its own nearest point, so the distance is 0 and it touches.
        btVector3 local = at.invXform(centre);
        btVector3 nearest(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                          btClamped(local.z(), -half.z(), half.z()));
        return (nearest - local).length2() <= radius * radius;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::vector<Collider*> PhysicsWorldImpl::OverlapSphere(Vec3 center, float radius, QueryTriggers triggers) {
    // The broad phase gives the objects whose bounds meet the sphere's box, and each is then
    // settled exactly, by SphereTouches where it can and by Bullet's pair test where it cannot.
    // The probe never joins the world; it only serves that pair test.
    SyncIfStale();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    const btVector3 centre = ToBullet(center);
    AabbCandidates candidates(triggers);
    broadphase->aabbTest(centre - btVector3(radius, radius, radius), centre + btVector3(radius, radius, radius),
                         candidates);
    std::vector<Collider*> colliders;
    auto add = [&](Collider* c) {
        if (std::find(colliders.begin(), colliders.end(), c) == colliders.end()) colliders.push_back(c);
    };
    for (const btCollisionObject* object : candidates.found) {
        const Proxy* proxy = ProxyOf(object);
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& at = object->getWorldTransform();
        bool answered = true;
        if (proxy->compound) {
            const auto& compound = static_cast<const btCompoundShape&>(*shape);
            // One child that SphereTouches cannot answer sends the whole compound to the pair
            // test. Children found until then may be found there again, and `add` drops the
            // repeats.
            for (int i = 0; i < compound.getNumChildShapes() && answered; ++i) {
                std::optional<bool> hit =
                    SphereTouches(*compound.getChildShape(i), at * compound.getChildTransform(i), centre, radius);
                if (!hit) answered = false;
                else if (*hit) add(proxy->ColliderAt(i));
            }
        } else if (std::optional<bool> hit = SphereTouches(*shape, at, centre, radius)) {
            if (*hit) add(proxy->ColliderAt(-1));
        } else {
            answered = false;
        }
        if (answered) continue;
        OverlapCallback found(probe, triggers, nullptr, true);
        world->contactPairTest(&probe, const_cast<btCollisionObject*>(object), found);
        // Some of Bullet's pair tests also report points a little apart.
        for (const auto& hit : found.found)
            if (hit.depth >= 0) add(hit.collider);
    }
    // Sorted by serial, so the answer does not depend on the order in which the broad phase was
    // walked.
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider* a, const Collider* b) { return a->serial < b->serial; });
    return colliders;
}

int PhysicsWorldImpl::Move(CharacterController& mover, Vec3 displacement) {
    // A move is worked out here at once and not in Bullet's step: sync, gather, solve, write the
    // transform, note the touches, then call the listeners. A mover without a record or proxy does
    // not move, and None is returned.
    SyncIfStale();
    ObjectRecord* record = Find(mover.Object());
    if (!record) return CollisionFlags::None;
    if (record->dirty) Sync(*record);
    Proxy* proxy = nullptr;
    for (auto& p : record->proxies)
        if (p->kind == ProxyKind::Mover && p->colliders.front() == &mover) proxy = p.get();
    if (!proxy) return CollisionFlags::None;
    // A displacement with an infinite or undefined part counts as zero, so it cannot reach the
    // transform; the rest of the move still runs.
    if (!IsFinite(displacement)) displacement = Vec3(0);

    // Code may have placed the object since the last sync.
    Pose pose = WorldPose(mover.GetTransform());
    if (pose.position != record->pose.position || pose.rotation != record->pose.rotation) Place(*record, pose);

    auto& capsule = static_cast<btCapsuleShape&>(*proxy->shapes.back());
    MoverSettings settings;
    settings.radius = capsule.getRadius();
    // Bullet's half height leaves out the caps: with 0.5 and a radius of 0.5 the full height is 2
    // * (0.5 + 0.5) = 2. Both are read from the built shape, so the object's scale is already in
    // them.
    settings.height = 2 * (capsule.getHalfHeight() + capsule.getRadius());
    settings.skinWidth = std::max(mover.skinWidth, kMinSkin);
    settings.stepOffset = std::clamp(mover.stepOffset, 0.0f, settings.height);
    settings.slopeLimit = mover.slopeLimit;
    // Read here because isGrounded is overwritten with this move's result further down.
    settings.wasGrounded = mover.isGrounded;
    Vec3 start = FromBullet(Placement(*proxy, pose).getOrigin());

    // One gather over all the move can reach.
    Vec3 reach = MoverReach(settings, displacement);
    Vec3 extent(settings.radius, settings.height * 0.5f, settings.radius);
    moverGather.GatherFor(*broadphase, *proxy->body, start - extent - reach, start + extent + reach, displacement,
                          mover.Object(), moverSolids);
    MoveCapsule(moverSolids, settings, start, displacement, moverResult);
    const MoverResult& result = moverResult;

    // The solver moves the capsule's centre. The object is not turned by a move, so it shifts by
    // the same amount as its centre.
    Vec3 moved = result.position - start;
    Transform& transform = mover.GetTransform();
    transform.SetPosition(pose.position + moved);
    // Placed from what the transform now holds, so the next move starts exactly here; the
    // object's other colliders go with it.
    Place(*record, WorldPose(transform));

    float dt = runtime.Time().deltaTime;
    // Set before the touches are noted below, because NoteMoverTouch copies it into the contact.
    // It comes from the way really gone, not the one asked for, and is zero when no time has
    // passed.
    mover.velocity = dt > 0 ? moved / dt : Vec3(0);
    mover.collisionFlags = result.flags;
    mover.isGrounded = (result.flags & CollisionFlags::Below) != 0;
    // This is the number the coming step will take. It tells Simulate that the touches noted below
    // replace the ones held from before.
    mover.movedInStep = stepsTaken + 1;
    for (Collider* pushed : result.pushedOutOf) NoteMoverTouch(mover, *pushed, result.position, Vec3(0), false);
    for (Collider* trigger : result.triggers) NoteMoverTouch(mover, *trigger, result.position, Vec3(0), true);
    // One link for each hit, at the same index, so the loop below can tell whether an earlier
    // callback destroyed the collider that was hit.
    moverTouched.clear();
    for (const MoverHit& hit : result.hits) {
        NoteMoverTouch(mover, *hit.collider, hit.point, hit.normal, false);
        moverTouched.emplace_back(hit.collider);
    }

    // `result` refers to moverResult, which a move made inside a callback overwrites, so the flags
    // to return are copied before any callback runs.
    int flags = result.flags;
    if (result.hits.empty()) return flags;
    // Callbacks may move this or another mover: they get copies of the hits.
    moverListeners.clear();
    for (const auto& c : mover.Object().Components())
        if (c->Class().isBehaviour) moverListeners.emplace_back(c.get());
    moverHits.assign(result.hits.begin(), result.hits.end());
    std::vector<Link<Component>> listeners;
    std::vector<Link<Collider>> touched;
    std::vector<MoverHit> hits;
    // Taking the lists out of the members leaves empty ones for a move made inside a callback.
    // That move would otherwise clear the very lists this loop is walking.
    listeners.swap(moverListeners);
    touched.swap(moverTouched);
    hits.swap(moverHits);
    for (size_t i = 0; i < hits.size(); ++i) {
        for (const Link<Component>& link : listeners) {
            auto* behaviour = static_cast<Behaviour*>(link.Get());
            if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
            // Once the collider is gone, the remaining listeners are not told of this hit, since
            // it names that collider.
            if (!touched[i]) break;
            behaviour->OnMoverHit(hits[i]);
        }
    }
    // Hand the room back unless a callback's own move took it meanwhile.
    if (moverListeners.capacity() < listeners.capacity()) moverListeners.swap(listeners);
    if (moverTouched.capacity() < touched.capacity()) moverTouched.swap(touched);
    if (moverHits.capacity() < hits.capacity()) moverHits.swap(hits);
    return flags;
}

// ------------------------------------------------------------------------------ facade

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl(std::make_unique<PhysicsWorldImpl>(runtime)) {}
PhysicsWorld::~PhysicsWorld() = default;

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                QueryTriggers triggers) {
    // Only the way the direction points counts, not its length. Writing !(maxDistance > 0) also
    // refuses NaN, which fails every comparison, and an infinite distance is cut to kFarthestRay
    // so that the end point stays finite.
    Vec3 heading = Normalize(direction);
    if (!IsFinite(origin) || IsZero(heading) || !(maxDistance > 0)) return std::nullopt;
    return impl->Raycast(origin, origin + heading * std::min(maxDistance, kFarthestRay), triggers);
}

std::optional<RaycastHit> PhysicsWorld::Linecast(Vec3 start, Vec3 end, QueryTriggers triggers) {
    // Ends closer together than kMinSize give no hit, as there is hardly a direction to test
    // along.
    if (!IsFinite(start) || !IsFinite(end) || Distance(start, end) < kMinSize) return std::nullopt;
    return impl->Raycast(start, end, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, QueryTriggers triggers) {
    // A radius of zero, below zero or undefined gives an empty list, and so does an infinite one,
    // whose box would take in the whole world.
    if (!IsFinite(center) || !(radius > 0) || !std::isfinite(radius)) return {};
    return impl->OverlapSphere(center, radius, triggers);
}

// For code that has moved objects and wants queries in the same frame to see them, as these
// otherwise wait for the next frame or step.
void PhysicsWorld::SyncTransforms() { impl->SyncAll(); }

Vec3 PhysicsWorld::Gravity() const { return impl->gravity; }

void PhysicsWorld::SetGravity(Vec3 gravity) { impl->SetGravity(gravity); }

void PhysicsWorld::Simulate(float stepSeconds) { impl->Simulate(stepSeconds); }

void PhysicsWorld::StepBulletOnly(float stepSeconds) { impl->StepBulletOnly(stepSeconds); }

void PhysicsWorld::Join(Component& component) { impl->Join(component); }

void PhysicsWorld::Leave(Component& component) { impl->Leave(component); }

void PhysicsWorld::Forget(const SceneObject& object) { impl->Forget(object); }

int PhysicsWorld::Move(CharacterController& mover, Vec3 displacement) { return impl->Move(mover, displacement); }

} // namespace tq
