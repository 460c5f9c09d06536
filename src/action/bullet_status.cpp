/*
 * Handles the life of an attack object: it lasts for a set time, finds what it touches and deals
 * damage once per collider. Contacts arrive in two ways, from trigger events and from a line cast
 * along each frame's path, and both end in Hit. The handled list keeps the two from counting one
 * contact twice, and spent ends all further action once the object is used up.
 */
#include "action/bullet_status.h"

#include <algorithm>

#include "action/status.h"
#include "platform/core/class_builder.h"
#include "platform/core/object_template.h"
#include "platform/engine/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace tq {

void BulletStatus::Describe(ClassBuilder<BulletStatus>& c) {
    TQ_FIELD(c, damage);
    TQ_FIELD(c, duration);
    TQ_FIELD(c, hitEffect);
    TQ_FIELD(c, flinchTarget);
    TQ_FIELD(c, penetrate);
    TQ_FIELD(c, shooterTag);
    TQ_FIELD(c, totalDamage);
}

void BulletStatus::Setting(int atk, std::string tag) {
    shooterTag = std::move(tag);
    totalDamage = atk + damage;
}

void BulletStatus::Start() {
    // Schedules the end of its life up front, so an object that hits nothing still goes away.
    World().Destroy(Object(), std::max(duration, 0.0f));
    if (auto* body = Object().GetComponent<RigidBody>()) body->isKinematic = true;
    if (auto* collider = Object().GetComponent<Collider>()) collider->isTrigger = true;
    lastPosition = GetTransform().Position();
    swept = true;
}

// Runs after the Update calls of the frame, so the sweep covers the movement made there.
void BulletStatus::LateUpdate() { Sweep(); }

void BulletStatus::Sweep() {
    Vec3 to = GetTransform().Position();
    // Without a previous position there is no path to test, so the first call only records one.
    if (!swept) {
        lastPosition = to;
        swept = true;
        return;
    }
    Vec3 from = lastPosition;
    lastPosition = to;
    Vec3 path = to - from;
    float length = Length(path);
    // Too short a path has no reliable direction, and dividing by a length of 0 must be avoided.
    if (spent || length < 1e-4f) return;
    Vec3 heading = path / length;
    // Walk the path past what it passes through (untagged things, own side), up to the
    // first hit that uses the object up.
    for (int i = 0; i < 16 && !spent; ++i) {
        auto hit = Physics().Linecast(from, to, QueryTriggers::Ignore);
        if (!hit || !hit->collider) return;
        // The line can meet the object's own collider, which is stepped over.
        if (&hit->collider->Object() != &Object()) Hit(*hit->collider);
        if (spent) {
            // Set back to the point of impact, since the object may already have moved beyond it
            // this frame.
            GetTransform().SetPosition(hit->point);
            return;
        }
        // Restarts slightly past the hit so the same surface is not found again. If that
        // overshoots the end, as with a hit at 0.995 on a path of length 1, the product below is
        // negative and the walk stops.
        from = hit->point + heading * 0.01f;
        if (glm::dot(to - from, heading) <= 0) return;
    }
}

void BulletStatus::OnTriggerEnter(Collider& other) { Hit(other); }

void BulletStatus::Hit(Collider& other) {
    // Used up already: the object leaves at the end of the frame, and must not act on
    // whatever else it touched in the same step.
    if (spent || !IsActiveAndEnabled()) return;
    // An object that penetrates can meet the same collider in later frames, and must not damage it
    // again.
    for (const auto& seen : handled)
        if (seen.Get() == &other) return;
    SceneObject& target = other.Object();
    const bool counts =
        (shooterTag == "Player" && target.tag == "Enemy") || (shooterTag == "Enemy" && target.tag == "Player");
    if (counts) {
        handled.emplace_back(&other);
        Status* s = target.GetComponent<Status>();
        if (!s) {
            LogLine("BulletStatus on '" + Object().name + "' hit '" + target.name + "', which has no Status");
        } else if (!s->dead) {
            s->OnDamage(totalDamage);
            SpawnEffect();
            // Checked again because the damage just dealt may have killed the target.
            if (flinchTarget && !s->dead) s->Flinch();
        }
    } else if (target.tag == "Wall") {
        handled.emplace_back(&other);
        SpawnEffect();
    } else {
        // Own side and other objects are passed through without being recorded or using the object
        // up.
        return;
    }
    if (!penetrate) {
        spent = true;
        World().Destroy(Object());
    }
}

void BulletStatus::SpawnEffect() {
    if (hitEffect) World().Instantiate(*hitEffect, GetTransform().Position(), GetTransform().Rotation());
}

} // namespace tq
