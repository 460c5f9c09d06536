/*
 * Drives a scene frame by frame and owns its objects from creation to release. New objects pass
 * through Adopt, MakeLive and Awaken, which file their behaviours in per-callback lists and a
 * start queue; Step then walks those in a fixed order. Destruction has two stages: MarkDestroyed
 * ends an object's activity while its memory is kept, and PurgeDestroyed later drops its
 * behaviours from the lists and frees it. The raw pointers in the lists rely on that split.
 * Requested destroys and scene changes wait for EndOfFrame, after the frame's callbacks.
 */
#include "platform/core/runtime.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/scene_loader.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"

namespace tq {

namespace {
// Long stalls (a debugger, a slow disk) must not turn into a burst of physics steps.
constexpr float kMaxFrameTime = 1.0f / 3.0f;

} // namespace

// Without a registry the global one is wrapped with a deleter that does nothing, since this
// shared_ptr does not own it.
Runtime::Runtime(RuntimeConfig runtimeConfig, std::shared_ptr<ClassRegistry> registry)
    : random(runtimeConfig.seed), config(std::move(runtimeConfig)),
      classes(registry ? std::move(registry) : std::shared_ptr<ClassRegistry>(&ClassRegistry::Global(), [](ClassRegistry*) {})),
      assets(config.contentRoot, config.generatedRoot),
      ui(std::make_unique<UiSystem>(*this)) {}

Runtime::~Runtime() {
    routines.StopAll();
    UnloadScene();
    graveyard.clear();
    templates.clear();
}

// ---------------------------------------------------------------------------- frame

void Runtime::SetTimeScale(float scale) { time.timeScale = std::max(0.0f, scale); }

void Runtime::Step(float unscaledDeltaTime) {
    // The clamp comes before scaling: a 2 s stall counts as 1/3 s, which at time scale 1, a 0.02 s
    // step and an empty accumulator gives 16 physics steps and carries about 0.013 s over.
    float dt = std::clamp(unscaledDeltaTime, 0.0f, kMaxFrameTime);
    time.frameCount += 1;
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    time.unscaledTime += dt;
    time.time += time.deltaTime;

    if (pollInput) pollInput(input, time);
    input.BeginFrame(dt);
    http.Poll();

    // New behaviours start before input and FixedUpdate reach them; the second call below catches
    // those created by either, ahead of Update.
    RunStarts();
    // Presses reach buttons and fields before the frame's behaviours run.
    ui->ProcessInput();
    physicsAccumulator += time.deltaTime;
    // The tolerance runs a step that rounding left a hair short. A fixed step of zero would never
    // drain the accumulator, so the second test ends the loop.
    while (physicsAccumulator + 1e-9 >= time.fixedDeltaTime && time.fixedDeltaTime > 0) {
        physicsAccumulator -= time.fixedDeltaTime;
        RunPhysicsStep();
    }
    RunStarts();

    // The count is taken once, so behaviours woken during the loop wait for the next frame, and
    // indexing survives the list growing. The list must not shrink here; removal is left to
    // PurgeDestroyed.
    for (size_t i = 0, n = updateList.size(); i < n; ++i) {
        Behaviour* b = updateList[i];
        if (b->started && b->enabled && b->objectActive) b->Update();
    }
    routines.ResumeFrameWaits();
    for (size_t i = 0, n = lateUpdateList.size(); i < n; ++i) {
        Behaviour* b = lateUpdateList[i];
        if (b->started && b->enabled && b->objectActive) b->LateUpdate();
    }

    if (render) render();
    ui->BeginGuiPass();
    for (size_t i = 0, n = guiList.size(); i < n; ++i) {
        Behaviour* b = guiList[i];
        if (b->started && b->enabled && b->objectActive) b->OnGui();
    }

    EndOfFrame();
}

void Runtime::RunStarts() {
    // Start may create behaviours that also need starting: loop until none is left.
    while (!startQueue.empty()) {
        std::vector<Behaviour*> batch;
        batch.swap(startQueue);
        std::vector<Behaviour*> waiting;
        for (Behaviour* b : batch) {
            if (b->Object().IsDestroyed()) continue;
            if (!b->enabled || !b->Object().ActiveInHierarchy()) {
                waiting.push_back(b);
                continue;
            }
            b->started = true;
            b->Start();
        }
        // Read before the waiting ones go back: counting them as new would loop forever on a
        // single disabled behaviour. They return to the front, ahead of newer arrivals.
        bool anyNew = !startQueue.empty();
        startQueue.insert(startQueue.begin(), waiting.begin(), waiting.end());
        if (!anyNew) break;
    }
}

// FixedUpdate and resumed routines run before the simulation, so what they change counts in the
// same step. The game clock stands still between the steps of one frame.
void Runtime::RunPhysicsStep() {
    float frameDelta = time.deltaTime;
    time.deltaTime = time.fixedDeltaTime;
    time.physicsStepCount += 1;
    for (size_t i = 0, n = fixedUpdateList.size(); i < n; ++i) {
        Behaviour* b = fixedUpdateList[i];
        if (b->started && b->enabled && b->objectActive) b->FixedUpdate();
    }
    routines.ResumePhysicsWaits();
    if (physics) physics->Simulate(time.fixedDeltaTime);
    if (simulatePhysics) simulatePhysics(time.fixedDeltaTime);
    time.deltaTime = frameDelta;
}

void Runtime::EndOfFrame() {
    // Deadlines use scaled time: a 2 s delay asked for at 10 s falls due in the first frame whose
    // clock reaches 12 s, and a time scale of 0 holds it off.
    for (auto& delayed : delayedDestroys)
        if (delayed.object && time.time + 1e-9 >= delayed.at) DestroyNow(*delayed.object);
    std::erase_if(delayedDestroys, [](const DelayedDestroy& d) { return !d.object; });

    // Swapped out first, so a Destroy called during teardown joins a fresh queue instead of
    // growing the list being walked.
    std::vector<Link<SceneObject>> queued;
    queued.swap(destroyAtEndOfFrame);
    for (auto& link : queued)
        if (link) DestroyNow(*link);

    PurgeDestroyed();

    if (pendingScene) {
        // The request is cleared before loading, so a LoadScene called from an Awake in the new
        // scene survives until the next frame's end.
        std::string name = std::move(*pendingScene);
        pendingScene.reset();
        LoadSceneNow(name);
    }
}

void Runtime::PurgeDestroyed() {
    if (!listsDirty) return;
    // This test reads each behaviour's object, so the graveyard must be cleared only after the
    // lists.
    auto dead = [](Behaviour* b) { return b->Object().IsDestroyed(); };
    std::erase_if(updateList, dead);
    std::erase_if(lateUpdateList, dead);
    std::erase_if(fixedUpdateList, dead);
    std::erase_if(guiList, dead);
    std::erase_if(startQueue, dead);
    graveyard.clear();
    listsDirty = false;
}

// -------------------------------------------------------------------------- objects

SceneObject& Runtime::CreateObject(std::string name, Transform* parent) {
    auto made = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *made;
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
        raw.push_back(object.get());
        objects.push_back(std::move(object));
    }
    MakeLive(raw);
}

void Runtime::MakeLive(const std::vector<SceneObject*>& created) {
    // Activity flows down from parents; nothing is live yet, so no callbacks run.
    for (SceneObject* object : created) object->RefreshActiveInHierarchy();
    // Every object turns live before the first Awake, so if that Awake switches a later object
    // off, OnActiveChanged hears of it and the loop below skips it.
    for (SceneObject* object : created) object->live = true;
    for (SceneObject* object : created)
        if (object->ActiveInHierarchy()) Awaken(*object);
}

void Runtime::Awaken(SceneObject& object) {
    // Colliders join the physics world before any Awake runs, so Awake can query them.
    SetInScene(object, true);
    // Awake may add components; index so the list can grow underneath.
    for (size_t i = 0; i < object.components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components[i].get());
        if (!b) continue;
        b->objectActive = true;
        if (b->awoken) continue;
        // Set before Awake, which may re-enter this method by adding a component. With components
        // A and B, if A's Awake adds C, the inner call skips A and wakes B and C; the outer loop
        // then finds both already awoken.
        b->awoken = true;
        const ClassInfo& info = b->Class();
        if (info.hasUpdate) updateList.push_back(b);
        if (info.hasLateUpdate) lateUpdateList.push_back(b);
        if (info.hasFixedUpdate) fixedUpdateList.push_back(b);
        if (info.hasOnGui) guiList.push_back(b);
        startQueue.push_back(b);
        b->Awake();
        if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    }
}

void Runtime::OnComponentAdded(SceneObject& object, Component&) {
    if (object.ActiveInHierarchy()) Awaken(object);
}

void Runtime::OnActiveChanged(SceneObject& object, bool nowActive) {
    if (nowActive) {
        Awaken(object);
        return;
    }
    // Behaviours stay in the update lists and are skipped through objectActive. Their routines are
    // stopped, and activating the object again does not restart them.
    SetInScene(object, false);
    for (auto& c : object.components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            b->objectActive = false;
            routines.StopOwnedBy(*b);
        }
}

SceneObject* Runtime::Instantiate(const ObjectTemplate& source, Vec3 position, Quat rotation, Transform* parent) {
    if (!source.Root()) return nullptr;
    std::vector<std::unique_ptr<SceneObject>> clones = SceneLoader::Clone(*this, source.objects);
    SceneObject* root = clones.front().get();
    if (parent) root->transform.SetParent(parent, false);
    // Placement is set before Adopt, so Awake already sees the final position and rotation.
    root->transform.SetPosition(position);
    root->transform.SetRotation(rotation);
    Adopt(std::move(clones));
    return root;
}

SceneObject* Runtime::InstantiateKeepingPlacement(const ObjectTemplate& source, Transform* parent) {
    if (!source.Root()) return nullptr;
    std::vector<std::unique_ptr<SceneObject>> clones = SceneLoader::Clone(*this, source.objects);
    SceneObject* root = clones.front().get();
    if (parent) root->transform.SetParent(parent, false);
    Adopt(std::move(clones));
    return root;
}

// Even without a delay the object lives on until the end of the frame. Asking twice has no further
// effect: once one entry has destroyed it, the other's link is empty.
void Runtime::Destroy(SceneObject& object, float delaySeconds) {
    if (object.IsDestroyed()) return;
    if (delaySeconds > 0) delayedDestroys.push_back({Link<SceneObject>(&object), time.time + delaySeconds});
    else destroyAtEndOfFrame.emplace_back(&object);
}

void Runtime::DestroyNow(SceneObject& object) {
    if (object.IsDestroyed()) return;
    MarkDestroyed(object);
    object.transform.SetParent(nullptr, false);
    // The object and its children are marked; move them all out of the scene.
    std::vector<std::unique_ptr<SceneObject>> kept;
    for (auto& o : objects) {
        if (o->IsDestroyed()) graveyard.push_back(std::move(o));
        else kept.push_back(std::move(o));
    }
    objects.swap(kept);
}

void Runtime::SetInScene(SceneObject& object, bool inScene) {
    // Entering may add components; index so the list can grow underneath.
    for (size_t i = 0; i < object.components.size(); ++i) {
        Component& c = *object.components[i];
        if (c.inScene == inScene) continue;
        // Set before the callback, so a nested call, made when OnEnterScene adds a component, does
        // not enter this one twice.
        c.inScene = inScene;
        if (inScene) c.OnEnterScene();
        else c.OnLeaveScene();
    }
}

PhysicsWorld& Runtime::Physics() {
    if (!physics) physics = std::make_unique<PhysicsWorld>(*this);
    return *physics;
}

// Children go first, and components leave the scene before the object is flagged, so OnLeaveScene
// still sees its own object as not destroyed. Nothing is freed here; the caller moves the objects
// to the graveyard.
void Runtime::MarkDestroyed(SceneObject& object) {
    for (Transform* child : object.transform.Children()) MarkDestroyed(child->Object());
    SetInScene(object, false);
    object.destroyed = true;
    object.activeInHierarchy = false;
    object.anchor->alive = false;
    for (auto& c : object.components) {
        c->anchor->alive = false;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            b->objectActive = false;
            routines.StopOwnedBy(*b);
        }
    }
    listsDirty = true;
}

// Frees the objects before returning, so it must not run while one of their callbacks is still on
// the stack.
void Runtime::UnloadScene() {
    for (auto& object : objects)
        if (!object->IsDestroyed()) MarkDestroyed(*object);
    for (auto& object : objects) graveyard.push_back(std::move(object));
    objects.clear();
    destroyAtEndOfFrame.clear();
    delayedDestroys.clear();
    PurgeDestroyed();
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects)
        if (object->ActiveInHierarchy() && object->tag == tag) return object.get();
    return nullptr;
}

SceneObject* Runtime::Find(std::string_view name) const {
    for (const auto& object : objects)
        if (object->ActiveInHierarchy() && object->name == name) return object.get();
    return nullptr;
}

// ------------------------------------------------------------------------- messages

bool Runtime::SendObjectMessage(SceneObject& target, std::string_view op, MessageMode mode) {
    // Only the object's activity is checked, so disabled behaviours receive messages too, and an
    // inactive target counts as having no receiver.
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
    // The values of ArgKind must follow the order of the alternatives in OperationArg, or the
    // wrong overload is looked up.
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

// Reading comes first, so a failed read leaves the current scene running. The name is set before
// Adopt, so Awake reads the new one.
bool Runtime::LoadSceneNow(const std::string& name) {
    SceneLoader loader(*this);
    std::optional<Json> document = loader.ReadSceneFile(name);
    if (!document) return false;
    routines.StopAll();
    UnloadScene();
    sceneName = name;
    Adopt(loader.Build(*document));
    return true;
}

// Adds to the current scene without unloading it. Active objects have been through Awake on
// return, but Start waits for RunStarts.
std::vector<SceneObject*> Runtime::LoadObjectsFromText(std::string_view label, std::string_view text) {
    SceneLoader loader(*this);
    std::optional<Json> document = loader.Parse(label, text);
    if (!document) return {};
    std::vector<std::unique_ptr<SceneObject>> built = loader.Build(*document);
    std::vector<SceneObject*> raw;
    for (auto& o : built) raw.push_back(o.get());
    Adopt(std::move(built));
    return raw;
}

std::shared_ptr<ObjectTemplate> Runtime::FindTemplate(std::string_view name, std::string& error) {
    if (auto it = templates.find(name); it != templates.end()) return it->second;
    // Names being loaded form a stack: if loading A asks for B and B asks for A, the second
    // request for A ends here instead of recursing without end.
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
    if (made) templates.emplace(std::string(name), made);
    return made;
}

std::shared_ptr<ObjectTemplate> Runtime::TemplateFromText(std::string name, std::string_view text) {
    SceneLoader loader(*this);
    std::optional<Json> document = loader.Parse(name, text);
    if (!document) return nullptr;
    auto made = loader.BuildTemplate(name, *document);
    // Replaces any earlier template of this name, and FindTemplate then returns it without looking
    // for a file.
    if (made) templates[name] = made;
    return made;
}

} // namespace tq
