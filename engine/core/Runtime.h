// The engine's frame loop and world: scenes, objects, components, routines, time, deferred destruction.
// One Runtime is current at a time; Step(dt) runs one frame in the same order headless and in the window.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/RuntimeSetup.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace quill {

// Where scenes come from (the content loader). Prepare reads and checks a scene and returns a builder that
// creates its objects, or an empty function (the reason logged) when it doesn't exist or has errors.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual std::function<void()> Prepare(const std::string& name) = 0;
};

// Points of the frame where engine modules (input, physics, animation, rendering, platform) plug in.
enum class FrameStage {
    BeginFrame,    // after the scene load, before app notifications: clocks, platform pumps
    Messages,      // hand-over of messages from other threads
    Input,         // sample input once for the frame
    PhysicsStep,   // once per fixed step, after the physics-step callbacks: simulate, then contact callbacks
    Animation,     // after routines: advance animations, particles, agents
    Render,        // draw (nothing headless), before end-of-frame waits
};

class Runtime {
public:
    // Modules install their services and hooks here; the run-wide services first, made from `setup`.
    explicit Runtime(RuntimeSetup setup = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that static facades (Time, Find, scene loads) talk to: the most recently constructed one.
    static Runtime* Current();

    // What the runtime was made from.
    const RuntimeSetup& Setup() const { return m_setup; }

    // One frame of `unscaledDt` seconds (capped by Time::MaximumDeltaTime).
    void Step(double unscaledDt);

    // Scenes.
    void SetSceneSource(SceneSource* source) { m_sceneSource = source; }
    SceneSource* GetSceneSource() const { return m_sceneSource; }
    // Requests a single-mode load; it happens at the start of the next frame.
    void LoadScene(const std::string& name);
    bool HasPendingLoad() const { return !m_pendingScene.empty(); }
    // Loads at once (outside a frame: tests and the runner's start).
    bool LoadSceneNow(const std::string& name);
    Scene& ActiveScene() { return *m_activeScene; }
    Scene& PersistentScene() { return *m_persistentScene; }
    void DontDestroyOnLoad(GameObject& object);

    // Objects. Created in the active scene (or under `parent`).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred: the object stays findable until the end of the frame. With a delay: scaled seconds.
    void Destroy(GameObject& object, double delaySeconds = 0.0);
    void Destroy(Component& component);

    // Creation batches: while one is open, added components get their creation and enable callbacks only when
    // the outermost batch ends (all creation callbacks first, then the enable callbacks).
    void BeginBuild() { ++m_buildDepth; }
    void EndBuild();
    class BuildScope {
    public:
        explicit BuildScope(Runtime& r) : m_r(r) { m_r.BeginBuild(); }
        ~BuildScope() { m_r.EndBuild(); }

    private:
        Runtime& m_r;
    };

    // Every live component in creation order (destroy-pending ones included).
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (Component* c : m_components)
            if (c && Findable(*c, includeInactive))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : m_components)
            if (c && Findable(*c, includeInactive))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // The same results for a type searched every frame: the runtime keeps a list of that type's components
    // from the first search on, so a search walks only them. Meant for types with few components each.
    template <class T>
    T* FindFirstListed(bool includeInactive = false) const {
        const std::vector<Component*>* listed = m_searchLists.Of<T>(m_components);
        if (!listed) return FindFirst<T>(includeInactive);
        for (Component* c : *listed)
            if (Findable(*c, includeInactive)) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAllListed(bool includeInactive = false) const {
        const std::vector<Component*>* listed = m_searchLists.Of<T>(m_components);
        if (!listed) return FindAll<T>(includeInactive);
        std::vector<T*> out;
        for (Component* c : *listed)
            if (Findable(*c, includeInactive)) out.push_back(static_cast<T*>(c));
        return out;
    }
    // The first object with that name among all loaded scenes' active objects.
    GameObject* FindObject(std::string_view name) const;
    // An object by path from a scene root, "Level/Goal/Cage", active scene first, then the persistent one.
    GameObject* FindByPath(std::string_view path) const;

    // Routines and time.
    RoutineScheduler& Routines() { return m_routines; }
    TimeState& GetTime() { return m_time; }
    const TimeState& GetTime() const { return m_time; }

    // App lifecycle: queued and delivered at the start of the next frame.
    void QueueAppSuspend() { m_appEvents.push_back(false); }
    void QueueAppResume() { m_appEvents.push_back(true); }
    // Whether the one resume notification after launch is still to be sent (sent in the second frame).
    void SetLaunchResumePending(bool pending) { m_launchResumePending = pending; }

    // The app's last suspend notification, delivered at once to every enabled component (what a phone sends
    // before the app goes away), for a run that ends by quitting or by closing its window.
    void SuspendForExit();

    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    int TargetFrameRate() const { return m_targetFrameRate; }

    int AddStageHook(FrameStage stage, std::function<void()> hook);

    // Per-runtime services of engine modules (the physics world, the audio backend, the run-wide state, ...). A
    // service lives until the runtime ends, after every object has been destroyed; services go newest first.
    // Looking one up is an index into a table (each service type gets its slot once), cheap enough per call.
    template <class T>
    T& AddService(std::unique_ptr<T> service) {
        T& ref = *service;
        const size_t slot = ServiceSlot<T>();
        m_services.push_back({slot, std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); })});
        if (m_slots.size() <= slot) m_slots.resize(slot + 1, nullptr);
        if (!m_slots[slot]) m_slots[slot] = &ref;  // a second one of a type stays unseen, as the first was there first
        return ref;
    }
    template <class T>
    T* Service() const {
        const size_t slot = ServiceSlot<T>();
        return slot < m_slots.size() ? static_cast<T*>(m_slots[slot]) : nullptr;
    }
    void RemoveStageHook(int id);

    // Internal: called by GameObject and Component.
    void RegisterComponent(Component& c);
    void UnregisterComponent(Component& c);
    void RefreshEnabled(Component& c);
    void ActivateSubtree(GameObject& o);
    void DeactivateSubtree(GameObject& o);
    bool Building() const { return m_buildDepth > 0; }
    void AttachRoot(GameObject& o, Scene& scene);
    void DetachRoot(GameObject& o);

private:
    static size_t NextServiceSlot();
    template <class T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }

    std::vector<Ref<Component>> ComponentsBelow(GameObject& o, std::optional<bool> active = std::nullopt);
    void RunCreation(Component& c);
    void DisableNow(Component& c);
    void MarkDestroyPending(GameObject& object);
    void RunStage(FrameStage stage);
    void RunPendingLoad();
    void NotifyApp(bool resume);
    void RunFirstFrames();
    void RunDestructions();
    void DestroyImmediate(GameObject& object);
    void FreeObject(GameObject& object);
    void DestroyComponentNow(Component& c);
    void UnloadNonPersistent();
    void CompactComponents();
    static bool Findable(const Component& c, bool includeInactive) {
        return !c.m_destroyedCalled && (includeInactive || c.GetGameObject().ActiveInHierarchy());
    }
    // What a frame callback's loop reads, one entry per component whose type has that callback of its own, in
    // creation order: the component, the function its type runs for it, and whether it is skipped now (not
    // enabled, no first-frame callback yet, or being destroyed). A freed entry is skipped until compaction.
    using CallTarget = void (*)(Component*);
    struct CallEntry {
        Component* component = nullptr;
        CallTarget target = nullptr;
        bool skip = true;
    };
    struct CallList {
        std::vector<CallEntry> entries;
        size_t freed = 0;
    };
    template <void (Component::*Callback)()>
    static CallTarget TargetOf(Component& c);
    void RefreshSkip(Component& c);
    template <int List>
    void Dispatch();

    RuntimeSetup m_setup;
    SceneSource* m_sceneSource = nullptr;
    std::string m_pendingScene;
    std::unique_ptr<Scene> m_activeScene;
    std::unique_ptr<Scene> m_persistentScene;
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_components;  // creation order; freed entries are null until compaction
    size_t m_freedComponents = 0;
    std::array<CallList, 3> m_callLists;  // fixed step, per frame, after frame
    mutable ComponentRegistry m_searchLists;
    std::vector<Ref<Component>> m_startQueue;
    std::vector<Component*> m_buildPending;
    int m_buildDepth = 0;
    std::vector<Ref<GameObject>> m_destroyQueue;
    std::vector<Ref<Component>> m_componentDestroyQueue;
    std::vector<std::pair<double, Ref<GameObject>>> m_delayedDestroys;
    RoutineScheduler m_routines;
    TimeState m_time;
    std::vector<bool> m_appEvents;
    bool m_launchResumePending = true;
    bool m_quitRequested = false;
    int m_targetFrameRate = -1;
    struct Hook {
        int id;
        FrameStage stage;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::vector<Hook> m_hooks;
    int m_nextHookId = 1;
    struct ServiceEntry {
        size_t slot;
        std::shared_ptr<void> instance;
    };
    std::vector<ServiceEntry> m_services;  // in the order added
    std::vector<void*> m_slots;            // by service slot: the first service of each type
};

}  // namespace quill
