#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/core/asset.h"
#include "platform/core/behaviour.h"
#include "platform/core/class_info.h"
#include "platform/core/log.h"
#include "platform/core/object_template.h"
#include "platform/core/random_source.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene_host.h"
#include "platform/core/scene_object.h"
#include "platform/core/text_map.h"
#include "platform/core/time_state.h"
#include "platform/input/input_state.h"
#include "platform/net/http_client.h"

namespace tq {

class PhysicsWorld;

enum class MessageMode { NoReceiverRequired, ReceiverRequired };

class UiSystem;

// The window's drawable size in pixels: the backend sets it; headless runs keep 1280x720.
struct ScreenSize {
    int width = 1280;
    int height = 720;
};

struct RuntimeConfig {
    std::filesystem::path contentRoot;
    uint64_t seed = 0x7007u;
    std::filesystem::path generatedRoot{}; // pictures and sounds made at build time
};

// Owns the active scene, the frame loop and the subsystems; everything runs on one thread.
class Runtime final : public SceneHost {
public:
    explicit Runtime(RuntimeConfig config, std::shared_ptr<ClassRegistry> registry = nullptr);
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // --- the frame --------------------------------------------------------------
    void Step(float unscaledDeltaTime);
    const TimeState& Time() const override { return time; }
    void SetTimeScale(float scale);

    // Called once per physics step after the physics-step behaviours and routines.
    std::function<void(float)> simulatePhysics;
    // Called in the render phase, before the GUI pass.
    std::function<void()> render;
    // Polled at the start of each frame to feed the input state.
    std::function<void(InputState&, const TimeState&)> pollInput;

    // Asks the program to end after this frame (the quit button).
    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    // --- objects ----------------------------------------------------------------
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    SceneObject* Instantiate(const ObjectTemplate& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // Under `parent` with the template root's own local position, rotation and scale.
    SceneObject* InstantiateKeepingPlacement(const ObjectTemplate& source, Transform* parent);
    // Destroys at the end of this frame, after a delay in scaled seconds, or at once.
    void Destroy(SceneObject& object, float delaySeconds = 0);
    void DestroyNow(SceneObject& object);

    SceneObject* FindWithTag(std::string_view tag) const;
    // The first active object of that name, in scene order.
    SceneObject* Find(std::string_view name) const;
    // The first component of class T (or a subclass) of the first active object that has one.
    template <class T>
    T* FindObjectOfType() const {
        if constexpr (ReflectedClass<T>) {
            for (SceneObject* object : ObjectsWithClass(ClassOf<T>()))
                if (object->ActiveInHierarchy())
                    if (T* found = object->GetComponent<T>()) return found;
        } else {
            for (const auto& object : objects)
                if (object->ActiveInHierarchy())
                    if (T* found = object->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (const auto& object : objects)
            if (object->ActiveInHierarchy())
                for (T* c : object->GetComponents<T>()) found.push_back(c);
        return found;
    }
    // In scene order. Objects destroyed during this frame stay listed, marked
    // IsDestroyed() and inactive, until the end-of-frame purge removes them all at once.
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects; }
    // Changes whenever an object joins or leaves the scene, gains a component or changes
    // parent, so a list found by scanning the scene may be kept until it does.
    uint64_t SceneShapeVersion() const { return shapeVersion; }

    // --- messages ---------------------------------------------------------------
    // Calls the argument-less operation `op` on every behaviour of `target` that has it.
    bool SendObjectMessage(SceneObject& target, std::string_view op, MessageMode mode);
    // Calls one operation of one component with an argument (UI bindings, animation events).
    bool InvokeOperation(Component& target, std::string_view op, const OperationArg& arg = {});

    // Messages and chain starts nest when one sets off another; a scene whose message
    // reaches itself would nest until the stack runs out. Entering a level fails, after
    // one log line naming the object and operation, past kMaxNesting levels, and every
    // further level fails quietly until the outermost one has returned.
    static constexpr int kMaxNesting = 64;
    class Nested {
    public:
        Nested(Runtime& runtime, const SceneObject& object, std::string_view operation);
        ~Nested();
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        explicit operator bool() const { return entered; }

    private:
        Runtime& world;
        bool entered;
    };

    // --- scenes and content -----------------------------------------------------
    // Takes effect at the end of the current frame.
    void LoadScene(std::string name);
    // Replaces the scene at once; false (and a log line) when the file cannot be read.
    bool LoadSceneNow(const std::string& name);
    // Loads objects from scene-file text into the current scene (tests and tools).
    std::vector<SceneObject*> LoadObjectsFromText(std::string_view label, std::string_view text);
    const std::string& SceneName() const { return sceneName; }
    std::shared_ptr<ObjectTemplate> FindTemplate(std::string_view name, std::string& error);
    std::shared_ptr<ObjectTemplate> TemplateFromText(std::string name, std::string_view text);

    ClassRegistry& Classes() { return *classes; }
    AssetStore& Assets() { return assets; }
    const std::filesystem::path& ContentRoot() const { return config.contentRoot; }

    // --- services ---------------------------------------------------------------
    InputState input;
    AudioOutput audio;
    // One client per runtime, polled at the start of each frame; declared before the
    // routines so that routines awaiting it are stopped while it still exists.
    HttpClient http;
    RoutineScheduler& Routines() override { return routines; }
    // The collision world, made on first use; stepped in each physics step.
    PhysicsWorld& Physics();
    ScreenSize screen;
    // Canvases, pointer events, the GUI pass and the UI draw list.
    UiSystem& Ui() { return *ui; }

private:
    friend class SceneLoader;
    friend class Behaviour;

    void Adopt(std::vector<std::unique_ptr<SceneObject>> created);
    void MakeLive(const std::vector<SceneObject*>& created);
    void Awaken(SceneObject& object);
    bool AwakenComponent(SceneObject& object, Component& component);
    void OnComponentAdded(SceneObject& object, Component& component) override;
    void OnActiveChanged(SceneObject& object, bool nowActive) override;
    void OnTagChanged(SceneObject& object, const std::string& previous) override;
    void OnNameChanged(SceneObject& object, const std::string& previous) override;
    void OnParentChanged(SceneObject&) override { ++shapeVersion; }
    void QueueStart(Behaviour& behaviour) override;
    void RefreshTagIndex(SceneObject& object);
    void SetInScene(SceneObject& object, bool inScene);
    void SetInScene(Component& component, bool inScene);
    void MarkDestroyed(SceneObject& object);
    void UnloadScene();

    template <void (Behaviour::*Point)()>
    static void CallEach(const std::vector<Behaviour*>& list);
    void RunStarts();
    void RunPhysicsStep();
    void EndOfFrame();
    void PurgeDestroyed();

    RuntimeConfig config;
    std::shared_ptr<ClassRegistry> classes;
    TimeState time;
    RoutineScheduler routines{time};
    AssetStore assets;
    // Declared before the objects so that it outlives their colliders.
    std::unique_ptr<PhysicsWorld> physics;
    std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>> templates;
    std::vector<std::string> templatesLoading;

    std::string sceneName;
    std::optional<std::string> pendingScene;
    std::vector<std::unique_ptr<SceneObject>> objects;
    uint64_t nextSceneOrder = 1;
    uint64_t shapeVersion = 0;
    struct Dying {
        uint64_t order;
        SceneObject* object;
    };
    std::vector<Dying> dying; // destroyed since the last purge
    // Plain pointers do: nothing is freed before the end of the frame reads this list.
    std::vector<SceneObject*> destroyAtEndOfFrame;
    struct DelayedDestroy {
        Link<SceneObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys; // a min-heap on `at`

    // Active live objects by tag, each set in scene order: the first is the one found.
    struct SceneOrder {
        bool operator()(const SceneObject* a, const SceneObject* b) const { return a->sceneOrder < b->sceneOrder; }
    };
    std::map<std::string, std::set<SceneObject*, SceneOrder>, std::less<>> tagIndex;

    // Live objects by name and by component class (its bases too), in scene order, so
    // finding one costs the same in any scene. Each index is made on the first search
    // that needs it and kept from then on; inactive and destroyed objects stay listed
    // until the purge and are passed over.
    struct Lookup {
        std::vector<SceneObject*> objects;
        bool sorted = true;   // by scene order, once each
        bool hasDead = false; // holds an object destroyed since the last purge
        bool Holds(const SceneObject* object) const { return !objects.empty() && objects.back() == object; }
        void Add(SceneObject* object) {
            if (Holds(object)) return;
            if (!objects.empty() && objects.back()->sceneOrder > object->sceneOrder) sorted = false;
            objects.push_back(object);
        }
        const std::vector<SceneObject*>& InOrder();
    };
    const std::vector<SceneObject*>& ObjectsWithClass(const ClassInfo& info) const;
    void IndexName(SceneObject& object) const;
    void IndexClasses(SceneObject& object, const Component& component) const;
    void NoteDead(SceneObject& object);
    void SweepLookups();
    mutable bool nameIndexOn = false;
    mutable bool classIndexOn = true; // cheap to keep, so kept from the start
    mutable TextMap<Lookup> byName;
    mutable std::vector<Lookup> byClass; // by class serial
    std::vector<std::string> namesWithDead;
    std::vector<uint32_t> classesWithDead;

    std::vector<Behaviour*> updateList;
    std::vector<Behaviour*> lateUpdateList;
    std::vector<Behaviour*> fixedUpdateList;
    std::vector<Behaviour*> guiList;
    std::vector<Behaviour*> startQueue;
    double physicsAccumulator = 0;
    bool physicsCapped = false;
    int nesting = 0;
    bool nestingOverflowed = false;
    bool quitRequested = false;
    std::unique_ptr<UiSystem> ui;
};

} // namespace tq
