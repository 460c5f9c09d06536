/*
 * Runs the object world frame by frame: Step advances the clock, takes input, starts new
 * behaviours, runs fixed physics steps, updates, draws and then cleans up. New objects, whether
 * made singly, cloned or loaded, enter through Adopt, which numbers them in scene order and wakes
 * them through MakeLive. Destruction has two phases: MarkDestroyed flags objects and stops their
 * work, and PurgeDestroyed later removes and frees them, so raw pointers in the call lists hold
 * until then. Lookups by name and by class are built at the first query and kept up to date from
 * there.
 */
#include "platform/engine/runtime.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/engine/scene_loader.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"

namespace tq {

namespace {
// Long stalls (a debugger, a slow disk) must not turn into a burst of physics steps.
constexpr float kMaxFrameTime = 1.0f / 3.0f;
// Nor may a huge time scale: one frame advances physics by at most this much scaled
// time, so the number of steps in a frame stays bounded and the frame always ends.
constexpr double kMaxPhysicsAdvance = 1.0 / 3.0;

// Every component is made from its class table, which says whether it is a behaviour.
Behaviour* AsBehaviour(Component& component) {
    return component.Class().isBehaviour ? static_cast<Behaviour*>(&component) : nullptr;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// Without a registry the global one is used, wrapped with a deleter that does nothing because the
// runtime does not own it. The base class is built first, so it reads the seed before config takes
// the settings over.
Runtime::Runtime(RuntimeConfig runtimeConfig, std::shared_ptr<ClassRegistry> registry)
    : SceneHost(runtimeConfig.seed), config(std::move(runtimeConfig)),
      classes(registry ? std::move(registry)
                       : std::shared_ptr<ClassRegistry>(&ClassRegistry::Global(), [](ClassRegistry*) {})),
      assets(config.contentRoot, config.generatedRoot), ui(std::make_unique<UiSystem>(*this)) {}

// Tears down in the body, while the members still exist: marking objects destroyed still uses the
// routines, the physics world and the indexes.
Runtime::~Runtime() {
    routines.StopAll();
    UnloadScene();
    templates.clear();
}

// ---------------------------------------------------------------------------- frame

void Runtime::SetTimeScale(float scale) { time.timeScale = std::max(0.0f, scale); }

void Runtime::Step(float unscaledDeltaTime) {
    // The clamp also shortens unscaled time: after a stall of 2 s both clocks move as if the frame
    // had taken a third of a second, the game clock scaled as usual.
    float dt = std::clamp(unscaledDeltaTime, 0.0f, kMaxFrameTime);
    time.frameCount += 1;
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    time.unscaledTime += dt;
    time.time += time.deltaTime;

    if (pollInput) pollInput(input, time);
    input.BeginFrame(dt);
    http.Poll();

    // Behaviours queued since the last frame must start before anything below, because CallEach
    // skips those that have not.
    RunStarts();
    // Presses reach buttons and fields before the frame's behaviours run.
    ui->ProcessInput();
    // Only physics is capped; the game clock has already moved by the full amount. With a frame of
    // 0.1 s and a time scale of 10, deltaTime is 1 s but physics gets a third of a second: at a
    // fixed step of 0.02 that is 16 steps, with about 0.013 s left for the next frame.
    double advance = time.deltaTime;
    if (advance > kMaxPhysicsAdvance) {
        // Logged once for each unbroken run of capped frames; the first frame under the limit arms
        // it again.
        if (!physicsCapped)
            log.Write("Time scale " + Number(time.timeScale) + " asks physics for " + Number(advance) +
                      " s in one frame; it advances at most " + Number(kMaxPhysicsAdvance) + " s per frame");
        physicsCapped = true;
        advance = kMaxPhysicsAdvance;
    } else {
        physicsCapped = false;
    }
    physicsAccumulator += advance;
    // The small tolerance lets a step run when rounding has left the accumulator a hair short of
    // it. The test for a positive step keeps a fixed step of zero from looping for ever.
    while (physicsAccumulator + 1e-9 >= time.fixedDeltaTime && time.fixedDeltaTime > 0) {
        physicsAccumulator -= time.fixedDeltaTime;
        RunPhysicsStep();
    }
    // Physics callbacks may have created behaviours; this lets them start in time for this frame's
    // Update.
    RunStarts();

    CallEach<&Behaviour::Update>(updateList);
    routines.ResumeFrameWaits();
    CallEach<&Behaviour::LateUpdate>(lateUpdateList);

    if (render) render();
    ui->BeginGuiPass();
    CallEach<&Behaviour::OnGui>(guiList);

    EndOfFrame();
}

// Goes by index because Awake can append to these lists and move their storage during a pass.
// Destroyed behaviours stay listed until the purge, but MarkDestroyed has cleared objectActive, so
// they are passed over.
template <void (Behaviour::*Point)()>
void Runtime::CallEach(const std::vector<Behaviour*>& list) {
    // Behaviours made during the pass wait for the next one.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        // Behaviours lie all over the heap: ask for one a few calls ahead of its turn.
        if (i + 8 < n) __builtin_prefetch(&list[i + 8]->enabled);
        Behaviour* b = list[i];
        if (b->started && b->enabled && b->objectActive) (b->*Point)();
    }
}

// The two flags keep a behaviour in the queue at most once and out of it for good after Start has
// run, so callers may ask on every enable or activation.
void Runtime::QueueStart(Behaviour& behaviour) {
    if (behaviour.queuedToStart || behaviour.started) return;
    behaviour.queuedToStart = true;
    startQueue.push_back(&behaviour);
}

void Runtime::RunStarts() {
    // Start may create behaviours that also need starting: loop until none is left. Only
    // enabled behaviours of active objects are queued; one disabled or deactivated since
    // leaves the queue and joins it again when it is enabled or activated.
    while (!startQueue.empty()) {
        // Swapping the queue out lets Start queue more behaviours without disturbing this loop;
        // they form the next batch.
        std::vector<Behaviour*> batch;
        batch.swap(startQueue);
        for (Behaviour* b : batch) {
            b->queuedToStart = false;
            if (b->started || b->Object().IsDestroyed() || !b->enabled || !b->objectActive) continue;
            // Set before the call, so that a behaviour which disables and enables itself inside
            // Start is not queued a second time.
            b->started = true;
            b->Start();
        }
    }
}

// For the length of the step deltaTime holds the fixed step, so code that reads it in FixedUpdate
// or in a resumed routine gets the right value; the frame's own value is put back for Update.
// Behaviours and routines run before the simulation, so what they change counts in the same step.
void Runtime::RunPhysicsStep() {
    float frameDelta = time.deltaTime;
    time.deltaTime = time.fixedDeltaTime;
    time.physicsStepCount += 1;
    CallEach<&Behaviour::FixedUpdate>(fixedUpdateList);
    routines.ResumePhysicsWaits();
    if (physics) physics->Simulate(time.fixedDeltaTime);
    if (simulatePhysics) simulatePhysics(time.fixedDeltaTime);
    time.deltaTime = frameDelta;
}

void Runtime::EndOfFrame() {
    // Turns the standard max-heap into one with the earliest time in front. It must order exactly
    // as the comparison in Destroy does, or the heap breaks.
    auto later = [](const DelayedDestroy& a, const DelayedDestroy& b) { return a.at > b.at; };
    while (!delayedDestroys.empty() && time.time + 1e-9 >= delayedDestroys.front().at) {
        std::pop_heap(delayedDestroys.begin(), delayedDestroys.end(), later);
        // The object may have gone by other means while it waited; the link is then empty and the
        // entry is dropped.
        Link<SceneObject> due = std::move(delayedDestroys.back().object);
        delayedDestroys.pop_back();
        if (due) DestroyNow(*due);
    }

    // An object can be in here twice, or lie below another that is. DestroyNow passes over those
    // already marked, and the pointers hold meanwhile because nothing is freed before the purge
    // below.
    std::vector<SceneObject*> queued;
    queued.swap(destroyAtEndOfFrame);
    for (SceneObject* object : queued) DestroyNow(*object);

    PurgeDestroyed();

    // Scenes change last, when no pass over the behaviour lists is running. The request is cleared
    // before loading, so a LoadScene call from an Awake in the new scene is kept for the end of
    // the next frame.
    if (pendingScene) {
        std::string name = std::move(*pendingScene);
        pendingScene.reset();
        LoadSceneNow(name);
    }
}

void Runtime::PurgeDestroyed() {
    if (dying.empty()) return;
    // The lookups and call lists hold raw pointers and the sweeps read the objects behind them, so
    // all of this must come before anything is freed.
    SweepLookups();
    auto dead = [](Behaviour* b) { return b->Object().IsDestroyed(); };
    std::erase_if(updateList, dead);
    std::erase_if(lateUpdateList, dead);
    std::erase_if(fixedUpdateList, dead);
    std::erase_if(guiList, dead);
    std::erase_if(startQueue, dead);
    // Both lists are in scene order: each of the dead is found by a galloping search
    // from the last one, so few dead among many objects touch few of the living, and
    // many dead are found in one sweep. The living are moved up without being read.
    auto byOrder = [](const Dying& a, const Dying& b) { return a.order < b.order; };
    // MarkDestroyed adds children ahead of their parent, so a parent of order 3 with a child of
    // order 4 arrives as 4, 3.
    if (!std::is_sorted(dying.begin(), dying.end(), byOrder)) std::sort(dying.begin(), dying.end(), byOrder);
    // Takes ownership of the dead until the function returns, so their destructors run when the
    // scene list is already whole again.
    std::vector<std::unique_ptr<SceneObject>> freed;
    freed.reserve(dying.size());
    const size_t count = objects.size();
    // The first place from `from` whose object is not before `order` in the scene.
    auto seek = [&](size_t from, uint64_t order) {
        auto before = [&](size_t at) { return objects[at]->sceneOrder < order; };
        // The stride doubles until it passes the target, then a binary search finishes. From 0
        // with the target at 5, places 0 and 2 are before it and 6 is not, which leaves 3 to 5 to
        // search. Places below `from` must not be read: their pointers may have been moved out.
        size_t low = from;
        size_t step = 1;
        while (low + step <= count && before(low + step - 1)) {
            low += step;
            step *= 2;
        }
        size_t high = std::min(low + step - 1, count);
        while (low < high) {
            size_t mid = low + (high - low) / 2;
            if (before(mid)) low = mid + 1;
            else high = mid;
        }
        return low;
    };
    // Living objects close up in place and keep their order. With A B C D and B dead, A stays, B
    // goes to the freed list, C and D move to places 1 and 2, and the list is cut to 3.
    size_t kept = 0;
    size_t next = 0; // objects before it have been moved or freed
    for (const Dying& d : dying) {
        // The next in line is often the one: then no object is read.
        size_t low = next < count && objects[next].get() == d.object ? next : seek(next, d.order);
        if (low == count || objects[low].get() != d.object) continue; // not in the scene
        for (; next < low; ++next)
            if (kept++ != next) objects[kept - 1] = std::move(objects[next]);
        freed.push_back(std::move(objects[next++]));
    }
    for (; next < count; ++next)
        if (kept++ != next) objects[kept - 1] = std::move(objects[next]);
    objects.resize(kept);
    dying.clear();
    ++shapeVersion;
}

// -------------------------------------------------------------------------- objects

SceneObject& Runtime::CreateObject(std::string name, Transform* parent) {
    auto made = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *made;
    // Attached before adoption, so that the object's activity is worked out from its parent. Local
    // values stay as they are.
    if (parent) object.transform.SetParent(parent, false);
    std::vector<std::unique_ptr<SceneObject>> one;
    one.push_back(std::move(made));
    Adopt(std::move(one));
    return object;
}

void Runtime::Adopt(std::vector<std::unique_ptr<SceneObject>> created) {
    std::vector<SceneObject*> raw;
    raw.reserve(created.size());
    for (auto& object : created) {
        // Numbers only grow and objects are appended, which keeps the list sorted by scene order;
        // the search in PurgeDestroyed depends on that.
        object->SetSceneOrder(nextSceneOrder++);
        raw.push_back(object.get());
        objects.push_back(std::move(object));
    }
    ++shapeVersion;
    MakeLive(raw);
}

void Runtime::MakeLive(const std::vector<SceneObject*>& created) {
    // Activity flows down from parents; nothing is live yet, so no callbacks run.
    for (SceneObject* object : created) object->RefreshActiveInHierarchy();
    // Every object is live and indexed before the first one wakes, so an Awake can find objects
    // that come later in the same batch.
    for (SceneObject* object : created) {
        object->live = true;
        RefreshTagIndex(*object);
        if (nameIndexOn) IndexName(*object);
        if (classIndexOn)
            for (const auto& c : object->components) IndexClasses(*object, *c);
    }
    // Activity is asked for each object in turn, because an earlier Awake may have switched a
    // later object off.
    for (SceneObject* object : created)
        if (object->ActiveInHierarchy()) Awaken(*object);
}

void Runtime::Awaken(SceneObject& object) {
    // Colliders join the physics world before any Awake runs, so Awake can query them.
    SetInScene(object, true);
    // Awake may add components; index so the list can grow underneath.
    for (size_t i = 0; i < object.components.size(); ++i)
        if (!AwakenComponent(object, *object.components[i])) return;
}

// Handles both the first activation and later ones. A behaviour that is already awake only queues
// for Start, which has no effect if it has started. Returning false stops Awaken, and the
// remaining components are reached when the object is activated again.
bool Runtime::AwakenComponent(SceneObject& object, Component& component) {
    auto* b = AsBehaviour(component);
    if (!b) return true;
    b->objectActive = true;
    if (b->awoken) {
        if (b->enabled) QueueStart(*b);
        return true;
    }
    // Set before Awake runs, so that switching the object off and on inside Awake does not run it
    // twice or enter the behaviour in the lists twice.
    b->awoken = true;
    const ClassInfo& info = b->Class();
    // Membership lasts until the object is purged. Disabled or inactive behaviours stay listed,
    // and CallEach skips them.
    if (info.hasUpdate) updateList.push_back(b);
    if (info.hasLateUpdate) lateUpdateList.push_back(b);
    if (info.hasFixedUpdate) fixedUpdateList.push_back(b);
    if (info.hasOnGui) guiList.push_back(b);
    if (b->enabled) QueueStart(*b);
    b->Awake();
    // Awake may have deactivated or destroyed its own object; the rest then wait.
    return !object.IsDestroyed() && object.ActiveInHierarchy();
}

void Runtime::OnComponentAdded(SceneObject& object, Component& component) {
    ++shapeVersion;
    if (classIndexOn) IndexClasses(object, component);
    // Only the new component joins and wakes; the others have already.
    if (object.ActiveInHierarchy()) SetInScene(component, true);
    // Asked again because entering the scene runs component code that may have switched the object
    // off.
    if (object.ActiveInHierarchy()) AwakenComponent(object, component);
}

void Runtime::OnActiveChanged(SceneObject& object, bool nowActive) {
    RefreshTagIndex(object);
    if (nowActive) {
        Awaken(object);
        return;
    }
    // The behaviours stay in the call lists; clearing objectActive is what silences them. Their
    // routines are stopped for good, not paused.
    SetInScene(object, false);
    for (auto& c : object.components)
        if (auto* b = AsBehaviour(*c)) {
            b->objectActive = false;
            routines.StopOwnedBy(*b);
        }
}

void Runtime::RefreshTagIndex(SceneObject& object) {
    // Most objects keep the default tag and nobody looks for it; they stay out of the index.
    bool findable = object.live && !object.destroyed && object.activeInHierarchy && object.tag.str() != kUntagged;
    if (findable == object.tagIndexed) return;
    object.tagIndexed = findable;
    if (findable) {
        tagIndex.try_emplace(object.tag.str()).first->second.insert(&object);
        return;
    }
    if (auto it = tagIndex.find(object.tag.str()); it != tagIndex.end()) {
        it->second.erase(&object);
        if (it->second.empty()) tagIndex.erase(it);
    }
}

void Runtime::OnTagChanged(SceneObject& object, const std::string& previous) {
    // The object already carries its new tag, so the old entry has to be found by the previous
    // one. The flag is then cleared; otherwise RefreshTagIndex would see no change and not index
    // the new tag.
    if (object.tagIndexed) {
        if (auto it = tagIndex.find(previous); it != tagIndex.end()) {
            it->second.erase(&object);
            if (it->second.empty()) tagIndex.erase(it);
        }
        object.tagIndexed = false;
    }
    RefreshTagIndex(object);
}

// Position and rotation are world values: under an unrotated, unscaled parent at (10,0,0), a
// position of (12,0,0) becomes the local position (2,0,0). Placement is finished before Adopt, so
// Awake already sees it. Returns null for a template without a root.
SceneObject* Runtime::Instantiate(const ObjectTemplate& source, Vec3 position, Quat rotation, Transform* parent) {
    if (!source.Root()) return nullptr;
    std::vector<std::unique_ptr<SceneObject>> clones = SceneLoader::Clone(*this, source.objects);
    SceneObject* root = clones.front().get();
    if (parent) root->transform.SetParent(parent, false);
    root->transform.SetPosition(position);
    root->transform.SetRotation(rotation);
    Adopt(std::move(clones));
    return root;
}

// The root's local values are left alone and count relative to the parent: a local position of
// (2,0,0) under an unrotated, unscaled parent at (10,0,0) appears at (12,0,0).
SceneObject* Runtime::InstantiateKeepingPlacement(const ObjectTemplate& source, Transform* parent) {
    if (!source.Root()) return nullptr;
    std::vector<std::unique_ptr<SceneObject>> clones = SceneLoader::Clone(*this, source.objects);
    SceneObject* root = clones.front().get();
    if (parent) root->transform.SetParent(parent, false);
    Adopt(std::move(clones));
    return root;
}

// Only records the request, so the object keeps working until the end of the frame at least. The
// delay runs on scaled time and stands still while the time scale is 0; a zero or negative delay
// means this frame.
void Runtime::Destroy(SceneObject& object, float delaySeconds) {
    if (object.IsDestroyed()) return;
    if (delaySeconds > 0) {
        delayedDestroys.push_back({Link<SceneObject>(&object), time.time + delaySeconds});
        std::push_heap(delayedDestroys.begin(), delayedDestroys.end(),
                       [](const DelayedDestroy& a, const DelayedDestroy& b) { return a.at > b.at; });
    } else {
        destroyAtEndOfFrame.push_back(&object);
    }
}

void Runtime::DestroyNow(SceneObject& object) {
    if (object.IsDestroyed()) return;
    // Mark the object and everything below it, and detach it; the end-of-frame purge
    // takes all the dead out of the scene in one pass.
    MarkDestroyed(object);
    // Only the top is detached. Everything below keeps its parent and is freed in the same purge.
    object.transform.SetParent(nullptr, false);
}

void Runtime::SetInScene(SceneObject& object, bool inScene) {
    // Entering may add components; index so the list can grow underneath.
    for (size_t i = 0; i < object.components.size(); ++i) SetInScene(*object.components[i], inScene);
}

void Runtime::SetInScene(Component& component, bool inScene) {
    if (component.inScene == inScene) return;
    // Set before the callback, so a nested call asking for the same state does nothing, and
    // entering and leaving strictly alternate.
    component.inScene = inScene;
    if (inScene) component.OnEnterScene();
    else component.OnLeaveScene();
}

PhysicsWorld& Runtime::Physics() {
    if (!physics) physics = std::make_unique<PhysicsWorld>(*this);
    return *physics;
}

void Runtime::MarkDestroyed(SceneObject& object) {
    for (Transform* child : object.transform.Children()) MarkDestroyed(child->Object());
    // Components leave the scene while the object is not yet marked destroyed, so their callbacks
    // still find it whole.
    SetInScene(object, false);
    if (physics) physics->Forget(object);
    object.destroyed = true;
    object.activeInHierarchy = false;
    if (object.anchor) object.anchor->alive = false;
    // Has to follow the flags above: the object drops out of the tag index because it no longer
    // counts as findable.
    RefreshTagIndex(object);
    for (auto& c : object.components) {
        if (c->anchor) c->anchor->alive = false;
        if (auto* b = AsBehaviour(*c)) {
            b->objectActive = false;
            routines.StopOwnedBy(*b);
        }
    }
    NoteDead(object);
    dying.push_back({object.sceneOrder, &object});
    ++shapeVersion;
}

void Runtime::UnloadScene() {
    // The size is read afresh each round, so objects appended while others are being marked are
    // reached too. Children marked along with their parent are skipped.
    for (size_t i = 0; i < objects.size(); ++i)
        if (!objects[i]->IsDestroyed()) MarkDestroyed(*objects[i]);
    // Both lists refer to objects that the purge is about to free.
    destroyAtEndOfFrame.clear();
    delayedDestroys.clear();
    PurgeDestroyed();
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
    // Objects with the default tag are not in the index, so this case walks the scene in order.
    if (tag == kUntagged) {
        for (const auto& object : objects)
            if (object->ActiveInHierarchy() && object->tag == tag) return object.get();
        return nullptr;
    }
    auto it = tagIndex.find(tag);
    return it == tagIndex.end() || it->second.empty() ? nullptr : *it->second.begin();
}

SceneObject* Runtime::Find(std::string_view name) const {
    if (!nameIndexOn) {
        // From here on MakeLive, OnNameChanged and the purge keep the index current. Inactive
        // objects are in it as well, which is why activity is checked on each search.
        nameIndexOn = true;
        for (const auto& object : objects)
            if (!object->destroyed) IndexName(*object);
    }
    Lookup* named = byName.Find(name);
    if (!named) return nullptr;
    for (SceneObject* object : named->InOrder())
        if (object->ActiveInHierarchy()) return object;
    return nullptr;
}

// The list covers derived classes and includes inactive objects, and destroyed ones until the
// purge, so callers must check. Use it at once: indexing more components can change it.
const std::vector<SceneObject*>& Runtime::ObjectsWithClass(const ClassInfo& info) const {
    if (!classIndexOn) {
        classIndexOn = true;
        for (const auto& object : objects)
            if (!object->destroyed)
                for (const auto& c : object->components) IndexClasses(*object, *c);
    }
    static const std::vector<SceneObject*> none;
    return info.serial < byClass.size() ? byClass[info.serial].InOrder() : none;
}

const std::vector<SceneObject*>& Runtime::Lookup::InOrder() {
    if (!sorted) {
        std::sort(objects.begin(), objects.end(), SceneOrder());
        // An object with two components of one class, or of classes that share a base, is added
        // once for each. Sorting has put the repeats side by side, as unique needs.
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
        sorted = true;
    }
    return objects;
}

void Runtime::IndexName(SceneObject& object) const { byName.At(object.name.str(), object.name.Hash()).Add(&object); }

void Runtime::IndexClasses(SceneObject& object, const Component& component) const {
    // Files the object under the component's class and each of its bases, so a query for a base
    // class also finds derived ones.
    for (const ClassInfo* c = &component.Class(); c; c = c->base) {
        if (c->serial >= byClass.size()) byClass.resize(c->serial + 1);
        byClass[c->serial].Add(&object);
    }
}

void Runtime::OnNameChanged(SceneObject& object, const std::string& previous) {
    if (!nameIndexOn || object.destroyed) return;
    // The object already has its new name, so the old list is found by the previous one.
    if (Lookup* named = byName.Find(previous)) {
        std::erase(named->objects, &object);
        if (named->objects.empty()) byName.Erase(previous);
    }
    IndexName(object);
}

void Runtime::NoteDead(SceneObject& object) {
    // Only notes which lists hold dead objects, each list once: a hundred dead of one name cost a
    // single sweep of that list in SweepLookups.
    if (nameIndexOn)
        if (Lookup* named = byName.Find(object.name.str(), object.name.Hash()); named && !named->hasDead) {
            named->hasDead = true;
            namesWithDead.push_back(object.name.str());
        }
    if (classIndexOn)
        for (const auto& component : object.components)
            for (const ClassInfo* c = &component->Class(); c; c = c->base)
                if (c->serial < byClass.size() && !byClass[c->serial].hasDead) {
                    byClass[c->serial].hasDead = true;
                    classesWithDead.push_back(c->serial);
                }
}

void Runtime::SweepLookups() {
    auto dead = [](const SceneObject* object) { return object->destroyed; };
    for (const std::string& name : namesWithDead)
        if (Lookup* named = byName.Find(name)) {
            std::erase_if(named->objects, dead);
            named->hasDead = false;
            if (named->objects.empty()) byName.Erase(name);
        }
    namesWithDead.clear();
    for (uint32_t serial : classesWithDead) {
        std::erase_if(byClass[serial].objects, dead);
        byClass[serial].hasDead = false;
    }
    classesWithDead.clear();
}

// ------------------------------------------------------------------------- messages

Runtime::Nested::Nested(Runtime& runtime, const SceneObject& object, std::string_view operation)
    : world(runtime), entered(false) {
    // After one overflow all further nesting is refused until the outermost level has ended. A
    // message that sends itself twice would otherwise try again at each level on the way out,
    // doubling the calls each time, and log over and over.
    if (world.nestingOverflowed) return;
    if (world.nesting >= kMaxNesting) {
        world.nestingOverflowed = true;
        world.log.Write("Object '" + object.name + "': " + std::string(operation) + " nested over " +
                        std::to_string(kMaxNesting) + " levels deep (it reaches itself); stopped there");
        return;
    }
    ++world.nesting;
    entered = true;
}

Runtime::Nested::~Nested() {
    // A refused level was not counted, so it must not be taken off.
    if (entered) --world.nesting;
    if (world.nesting == 0) world.nestingOverflowed = false;
}

// Calls the operation of that name without an argument on each behaviour that has one, and tells
// whether there was any. An inactive target receives nothing, which counts as having no receiver.
bool Runtime::SendObjectMessage(SceneObject& target, std::string_view op, MessageMode mode) {
    Nested level(*this, target, op);
    if (!level) return false;
    bool received = false;
    if (target.ActiveInHierarchy()) {
        // Receivers may add or destroy components; work from links taken up front.
        std::vector<Link<Component>> receivers;
        for (auto& c : target.components)
            if (c->Class().isBehaviour) receivers.emplace_back(c.get());
        for (auto& link : receivers) {
            if (!link) continue;
            const OperationInfo* info = link->Class().FindOperation(op, ArgKind::None);
            if (!info) continue;
            received = true;
            info->invoke(*link, {});
        }
    }
    if (!received && mode == MessageMode::ReceiverRequired)
        log.Write("SendMessage " + std::string(op) + " has no receiver on object '" + target.name + "'");
    return received;
}

bool Runtime::InvokeOperation(Component& target, std::string_view op, const OperationArg& arg) {
    // The position of the value held in the argument serves as its kind, so ArgKind must list its
    // values in the same order as the alternatives of OperationArg.
    auto kind = static_cast<ArgKind>(arg.index());
    const OperationInfo* info = target.Class().FindOperation(op, kind);
    if (!info) {
        log.Write("No operation " + std::string(op) + " on " + target.Class().name + " of object '" +
                  target.Object().name + "'");
        return false;
    }
    info->invoke(target, arg);
    return true;
}

// --------------------------------------------------------------------------- scenes

void Runtime::LoadScene(std::string name) { pendingScene = std::move(name); }

bool Runtime::LoadSceneNow(const std::string& name) {
    SceneLoader loader(*this);
    // The new scene is built in full first, so a failed read leaves the current one running. The
    // old scene is gone before Adopt wakes the new objects, and sceneName is already set when they
    // wake.
    std::optional<SceneObjects> built = loader.ReadSceneFile(name);
    if (!built) return false;
    routines.StopAll();
    UnloadScene();
    sceneName = name;
    Adopt(std::move(*built));
    return true;
}

std::vector<SceneObject*> Runtime::LoadObjectsFromText(std::string_view label, std::string_view text) {
    SceneLoader loader(*this);
    std::optional<SceneObjects> built = loader.Load(label, text);
    if (!built) return {};
    // Adopt takes the owning pointers away, so the addresses are noted first; the objects
    // themselves do not move.
    std::vector<SceneObject*> raw;
    for (auto& o : *built) raw.push_back(o.get());
    Adopt(std::move(*built));
    return raw;
}

std::shared_ptr<ObjectTemplate> Runtime::FindTemplate(std::string_view name, std::string& error) {
    if (auto it = templates.find(name); it != templates.end()) return it->second;
    // Names being loaded form a stack. If A contains B and B contains A, the second request for A
    // finds it here and fails instead of recursing without end.
    if (std::find(templatesLoading.begin(), templatesLoading.end(), name) != templatesLoading.end()) {
        error = "template '" + std::string(name) + "' contains itself";
        return nullptr;
    }
    if (!IsSafeContentPath(name)) {
        error = "template name '" + std::string(name) + "' must stay inside the content folder";
        return nullptr;
    }
    templatesLoading.emplace_back(name);
    SceneLoader loader(*this);
    std::shared_ptr<ObjectTemplate> made = loader.LoadTemplateFile(std::string(name), error);
    templatesLoading.pop_back();
    // Failures are not kept, so a later request tries the file again.
    if (made) templates.emplace(std::string(name), made);
    return made;
}

std::shared_ptr<ObjectTemplate> Runtime::TemplateFromText(std::string name, std::string_view text) {
    SceneLoader loader(*this);
    std::optional<SceneObjects> built = loader.Load(name, text);
    if (!built) return nullptr;
    auto made = loader.BuildTemplate(name, std::move(*built));
    // Replaces a template of the same name, and FindTemplate then returns this one without reading
    // a file. Holders of the old one keep it through their shared pointer.
    if (made) templates[name] = made;
    return made;
}

} // namespace tq
