/*
 * Owns the objects, scenes, services and hooks of one game world and advances them frame by frame.
 * A registered component is created, enabled and given its first frame in that order, and only
 * then do the per-frame call lists reach it. Destroy merely marks and queues; RunDestructions
 * later sends the closing callbacks and frees the memory. Callbacks may create or destroy almost
 * anything, so the activation, destruction and notification walks first collect weak handles and
 * check each one before use. One runtime at a time is current, and Step makes its own runtime
 * current while it runs.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/SceneLoadHooks.h"
#include "engine/core/Trace.h"

namespace quill {
namespace {
// Set by the constructor, and switched by Step and the destructor for as long as they run.
Runtime* g_current = nullptr;
// Every live runtime, oldest first: when the current one goes, the newest survivor becomes current (runtimes
// need not die in the order they were made, so the one current before it may be gone already).
std::vector<Runtime*>& LiveRuntimes() {
    // Built on first use, so a runtime made during static initialisation finds it ready.
    static std::vector<Runtime*> live;
    return live;
}

// Lists parents before their children, depth first; the creation, disable and destruction
// callbacks of a subtree follow this order. Collecting first also keeps a callback from disturbing
// the walk through the hierarchy.
void CollectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.GetTransform().Children()) CollectSubtree(c->GetGameObject(), out);
}

// Far more fixed steps than any sane frame needs; a guard against a runaway time scale.
constexpr int kMaxFixedStepsPerFrame = 1000;
// Slack in seconds for comparing summed times: ten additions of 0.1 come out just below 1.0 and
// must still count as 1.0.
constexpr double kStepEpsilon = 1e-9;
}  // namespace

Runtime::Runtime(RuntimeSetup setup)
    : m_setup(std::move(setup)),
      m_activeScene(std::make_unique<Scene>("Untitled", false)),
      m_persistentScene(std::make_unique<Scene>("DontDestroyOnLoad", true)) {
    LiveRuntimes().push_back(this);
    // Made current before the modules are installed, so an installer that asks for the current
    // runtime gets this one.
    g_current = this;
    RuntimeModule::InstallAll(*this);
}

Runtime::~Runtime() {
    Runtime* saved = g_current;
    // Closing callbacks must see this runtime as current even when another one was. The order
    // below matters as well: routines stop while their owners live, and objects go while the
    // services their callbacks may use still exist.
    g_current = this;
    m_routines.StopAll();
    for (Scene* scene : {m_activeScene.get(), m_persistentScene.get()}) {
        std::vector<GameObject*> roots;
        // With the list emptied, DetachRoot finds no entry and does nothing. The lookup in
        // m_objects below skips both null holes and roots that an earlier callback has freed.
        roots.swap(scene->m_roots);
        for (GameObject* o : roots)
            if (m_objects.count(o)) DestroyImmediate(*o);
    }
    m_objects.clear();
    m_hooks.clear();
    // Newest first; a service being destroyed can no longer be looked up, the older ones still can.
    while (!m_services.empty()) {
        ServiceEntry entry = std::move(m_services.back());
        m_services.pop_back();
        // Cleared only if the slot still points at this instance; `entry` then destroys the
        // service at the end of the iteration.
        if (entry.slot < m_slots.size() && m_slots[entry.slot] == entry.instance.get()) m_slots[entry.slot] = nullptr;
    }
    std::vector<Runtime*>& live = LiveRuntimes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    g_current = saved != this ? saved : live.empty() ? nullptr : live.back();
}

Runtime* Runtime::Current() { return g_current; }

size_t Runtime::NextServiceSlot() {
    // Counted across all runtimes, and atomic so that two threads never receive the same slot.
    static std::atomic<size_t> next{0};
    return next++;
}

// --- objects ---------------------------------------------------------------

GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* o = owned.get();
    // The map owns the object under its own address; the pointers in scenes and those handed to
    // callers don't own it.
    m_objects.emplace(o, std::move(owned));
    if (!parent) {
        AttachRoot(*o, *m_activeScene);
        return o;
    }
    // A child never passes through the root list (that would leave a hole there for every child made).
    o->m_scene = parent->GetGameObject().m_scene;
    o->GetTransform().SetParent(parent, false);
    return o;
}

void Runtime::AttachRoot(GameObject& o, Scene& scene) {
    // The remembered position lets DetachRoot find the entry without searching the list.
    o.m_rootSlot = scene.m_roots.size();
    scene.m_roots.push_back(&o);
    std::vector<GameObject*> all;
    CollectSubtree(o, all);
    for (GameObject* g : all) g->m_scene = &scene;
}

void Runtime::DetachRoot(GameObject& o) {
    Scene* scene = o.m_scene;
    // An object that isn't in its scene's root list, such as a child, is left alone.
    if (!scene || o.m_rootSlot >= scene->m_roots.size() || scene->m_roots[o.m_rootSlot] != &o) return;
    // A hole is left instead of erasing, since erasing would shift the slots of all later roots.
    // Compaction waits for at least 64 holes that make up half the list: a list of 128 compacts at
    // 64 holes, one of 200 at 100.
    scene->m_roots[o.m_rootSlot] = nullptr;
    if (++scene->m_holes >= 64 && scene->m_holes * 2 >= scene->m_roots.size()) scene->Compact();
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    // The whole tree moves, even when a child is passed, because a scene lists only roots.
    GameObject& root = object.GetTransform().Root().GetGameObject();
    if (root.m_scene == m_persistentScene.get()) return;
    DetachRoot(root);
    AttachRoot(root, *m_persistentScene);
}

void Runtime::Destroy(GameObject& object, double delaySeconds) {
    if (delaySeconds > 0.0) {
        // The delay runs on scaled time: a delay of 2 requested at time 10 falls due at 12. The
        // object isn't marked until then and keeps getting its callbacks.
        m_delayedDestroys.emplace_back(m_time.time + delaySeconds, Ref<GameObject>(&object));
        return;
    }
    if (object.m_destroyPending) return;
    MarkDestroyPending(object);
    m_destroyQueue.emplace_back(&object);
}

// Marks the entire subtree at once, so no component in it gets another frame callback, although
// OnDisable and OnDestroyed come only when the queue is processed.
void Runtime::MarkDestroyPending(GameObject& object) {
    std::vector<GameObject*> all;
    CollectSubtree(object, all);
    for (GameObject* g : all) {
        g->m_destroyPending = true;
        for (auto& c : g->m_components) {
            c->m_ownerDestroyPending = true;
            RefreshSkip(*c);
        }
    }
}

void Runtime::Destroy(Component& component) {
    if (component.m_destroyPending) return;
    component.m_destroyPending = true;
    RefreshSkip(component);
    m_componentDestroyQueue.emplace_back(&component);
}

// --- components and activation ------------------------------------------

// The function that runs `Callback` for the component's type. With GCC it is read from the component's virtual
// table once, here, so the frame loop calls it directly, and a type that keeps the base's (which does nothing)
// gets none and stays out of that callback's list. Elsewhere it is a call through the virtual table.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
template <void (Component::*Callback)()>
Runtime::CallTarget Runtime::TargetOf(Component& c) {
    const CallTarget own = (CallTarget)(c.*Callback);
    const CallTarget base = (CallTarget)(Callback);
    return own == base ? nullptr : own;
}
#else
template <void (Component::*Callback)()>
Runtime::CallTarget Runtime::TargetOf(Component&) {
    // This target is never null, so here each component joins all three call lists, whether or not
    // it overrides the callback.
    return [](Component* c) { (c->*Callback)(); };
}
#endif

void Runtime::RegisterComponent(Component& c) {
    c.m_index = m_components.size();
    m_components.push_back(&c);
    c.m_ownerDestroyPending = c.m_owner->m_destroyPending;
    // The order here must match the list numbers Step uses: Dispatch<0> for fixed steps, <1> for
    // updates, <2> for after-frame callbacks.
    const CallTarget targets[] = {TargetOf<&Component::OnFixedStep>(c), TargetOf<&Component::OnUpdate>(c),
                                  TargetOf<&Component::OnAfterFrame>(c)};
    for (size_t list = 0; list < m_callLists.size(); ++list) {
        if (!targets[list]) continue;
        c.m_callSlot[list] = static_cast<std::uint32_t>(m_callLists[list].entries.size());
        // Entries start out skipped; RefreshSkip clears the flag once the component is enabled and
        // started.
        m_callLists[list].entries.push_back({&c, targets[list], true});
    }
    m_searchLists.Add(c);
    // During a build the callbacks wait for EndBuild, so that OnCreate can find objects built
    // after its own.
    if (Building()) {
        m_buildPending.push_back(&c);
        return;
    }
    // On an inactive object nothing is called yet; ActivateSubtree catches up later.
    if (c.m_owner->ActiveInHierarchy()) {
        RunCreation(c);
        RefreshEnabled(c);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void Runtime::UnregisterComponent(Component& c) {
    if (c.m_index < m_components.size() && m_components[c.m_index] == &c) {
        m_components[c.m_index] = nullptr;
        ++m_freedComponents;
    }
    for (size_t list = 0; list < m_callLists.size(); ++list) {
        CallList& calls = m_callLists[list];
        const std::uint32_t slot = c.m_callSlot[list];
        if (slot < calls.entries.size() && calls.entries[slot].component == &c) {
            // Emptied in place, as a Dispatch may be walking this list by index. Dispatch looks at
            // nothing but `skip`, so a default entry must have it set.
            calls.entries[slot] = {};
            ++calls.freed;
        }
        c.m_callSlot[list] = Component::kNoSlot;
    }
    m_searchLists.Remove(c);
}

// Called whenever one of the flags it reads changes, before any callback that change brings.
void Runtime::RefreshSkip(Component& c) {
    const bool skip = !c.m_enableNotified || !c.m_started || c.m_destroyPending || c.m_ownerDestroyPending;
    for (size_t list = 0; list < m_callLists.size(); ++list)
        if (const std::uint32_t slot = c.m_callSlot[list]; slot != Component::kNoSlot)
            m_callLists[list].entries[slot].skip = skip;
}

void Runtime::RefreshEnabled(Component& c) {
    // Compares what should hold with what the component was last told, so repeated calls never
    // send OnEnable or OnDisable twice in a row.
    bool should = c.m_created && c.m_enabled && !c.m_destroyedCalled && c.m_owner->ActiveInHierarchy();
    if (should == c.m_enableNotified) return;
    // Updated before the callback, so a nested call made from inside it sees the new state and
    // returns.
    c.m_enableNotified = should;
    RefreshSkip(c);
    if (should) {
        // The queued flag keeps a component that is toggled several times before its first frame
        // from being queued twice.
        if (!c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            m_startQueue.emplace_back(&c);
        }
        c.OnEnable();
    } else {
        c.OnDisable();
    }
}

void Runtime::EndBuild() {
    // Only the end of the outermost build runs the callbacks. All OnCreate calls come before the
    // first OnEnable, so a component being enabled can rely on its neighbours in the build having
    // been created.
    if (--m_buildDepth > 0) return;
    std::vector<Component*> pending;
    pending.swap(m_buildPending);
    std::vector<Ref<Component>> refs(pending.begin(), pending.end());
    for (auto& r : refs)
        if (Component* c = r.Get()) RunCreation(*c);
    for (auto& r : refs)
        if (Component* c = r.Get()) RefreshEnabled(*c);
}

// Handles to the components of the objects below (and including) `o` whose activity is `active`.
std::vector<Ref<Component>> Runtime::ComponentsBelow(GameObject& o, std::optional<bool> active) {
    std::vector<GameObject*> all;
    CollectSubtree(o, all);
    std::vector<Ref<Component>> comps;
    for (GameObject* g : all)
        if (!active || g->m_activeInHierarchy == *active)
            for (auto& c : g->m_components) comps.emplace_back(c.get());
    return comps;
}

void Runtime::RunCreation(Component& c) {
    if (!c.m_created && c.m_owner->ActiveInHierarchy()) {
        // Set before the call, so OnCreate runs once at most, even if it triggers another
        // activation.
        c.m_created = true;
        c.OnCreate();
    }
}

void Runtime::DisableNow(Component& c) {
    // Unlike RefreshEnabled, this ignores the enabled flag and the hierarchy, because a component
    // about to be destroyed is often still enabled and active.
    if (!c.m_enableNotified) return;
    c.m_enableNotified = false;
    RefreshSkip(c);
    c.OnDisable();
}

void Runtime::ActivateSubtree(GameObject& o) {
    // Relies on the objects' activity flags being up to date already. During a build creation is
    // left out, and RefreshEnabled then does nothing for components not yet created.
    std::vector<Ref<Component>> comps = ComponentsBelow(o, true);
    if (!Building())
        for (auto& r : comps)
            if (Component* c = r.Get()) RunCreation(*c);
    for (auto& r : comps)
        if (Component* c = r.Get()) RefreshEnabled(*c);
}

void Runtime::DeactivateSubtree(GameObject& o) {
    for (auto& r : ComponentsBelow(o, false)) {
        if (Component* c = r.Get()) {
            RefreshEnabled(*c);
            // Stopping destroys the coroutine frames, so activating the object again doesn't bring
            // its routines back.
            m_routines.StopAllOf(*c);
        }
    }
}

// --- destruction -----------------------------------------------------------

void Runtime::DestroyImmediate(GameObject& object) {
    // The closing callbacks run in two rounds over the subtree: every OnDisable first, then
    // OnDestroyed, so no component is destroyed while another in the subtree still counts as
    // enabled.
    MarkDestroyPending(object);
    std::vector<Ref<Component>> comps = ComponentsBelow(object);
    for (auto& r : comps)
        if (Component* c = r.Get()) DisableNow(*c);
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c) continue;
        m_routines.StopAllOf(*c);
        // A component that never had OnCreate gets no OnDestroyed either.
        if (c->m_created && !c->m_destroyedCalled) {
            c->m_destroyedCalled = true;
            c->OnDestroyed();
        }
    }
    Ref<GameObject> self(&object);
    if (!self) return;
    if (Transform* p = object.GetTransform().Parent())
        p->RemoveChild(&object.GetTransform());
    else
        DetachRoot(object);
    object.GetTransform().m_parent = nullptr;
    FreeObject(object);
}

void Runtime::FreeObject(GameObject& object) {
    // Children first; each child's transform is unlinked so nothing points at freed memory.
    std::vector<Transform*> children = object.GetTransform().Children();
    for (Transform* c : children) {
        c->m_parent = nullptr;
        FreeObject(c->GetGameObject());
    }
    object.GetTransform().m_children.clear();
    // Erasing the owning entry frees the object, so the reference must not be used afterwards.
    m_objects.erase(&object);
}

void Runtime::DestroyComponentNow(Component& c) {
    DisableNow(c);
    m_routines.StopAllOf(c);
    if (c.m_created && !c.m_destroyedCalled) {
        c.m_destroyedCalled = true;
        c.OnDestroyed();
    }
    auto& list = c.m_owner->m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    // The list owns the component, so `c` is gone after this line.
    if (it != list.end()) list.erase(it);
}

void Runtime::RunDestructions() {
    // Without a delay Destroy only marks and queues, so this loop runs no callbacks and its list
    // can't change under it.
    for (auto& [due, ref] : m_delayedDestroys)
        if (ref && m_time.time + kStepEpsilon >= due) Destroy(*ref);
    // Drops targets that are already freed, and those marked for destruction, including the ones
    // queued just above.
    std::erase_if(m_delayedDestroys, [&](const auto& d) { return !d.second || d.second->m_destroyPending; });
    // Closing callbacks may queue further destructions, so this repeats until both queues are
    // empty and they still go in the same pass.
    while (!m_componentDestroyQueue.empty() || !m_destroyQueue.empty()) {
        std::vector<Ref<Component>> comps;
        // The batch is swapped out first, so callbacks append to a fresh queue and not to the one
        // being walked.
        comps.swap(m_componentDestroyQueue);
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyComponentNow(*c);
        std::vector<Ref<GameObject>> objs;
        objs.swap(m_destroyQueue);
        for (auto& r : objs)
            if (GameObject* o = r.Get()) DestroyImmediate(*o);
    }
}

void Runtime::UnloadNonPersistent() {
    // Null holes in the root list become empty handles, which the loops below pass over.
    std::vector<Ref<GameObject>> roots(m_activeScene->m_roots.begin(), m_activeScene->m_roots.end());
    // Disable callbacks of the whole scene come before any destruction callback of it.
    for (auto& r : roots)
        if (GameObject* o = r.Get()) {
            MarkDestroyPending(*o);
            for (auto& rc : ComponentsBelow(*o))
                if (Component* c = rc.Get()) DisableNow(*c);
        }
    // The whole root list goes at once (detaching roots one by one would cost the square of their number).
    m_activeScene->m_roots.clear();
    // DestroyImmediate still calls DetachRoot for each root, which now finds no matching entry.
    m_activeScene->m_holes = 0;
    for (auto& r : roots)
        if (GameObject* o = r.Get()) DestroyImmediate(*o);
}

void Runtime::CompactComponents() {
    for (size_t list = 0; list < m_callLists.size(); ++list) {
        CallList& calls = m_callLists[list];
        // The threshold keeps the cost low on average: at least 64 empty entries and half the
        // list. Erasing preserves creation order, but it moves entries, so every stored slot is
        // rewritten.
        if (calls.freed < 64 || calls.freed * 2 < calls.entries.size()) continue;
        std::erase_if(calls.entries, [](const CallEntry& e) { return !e.component; });
        for (size_t i = 0; i < calls.entries.size(); ++i)
            calls.entries[i].component->m_callSlot[list] = static_cast<std::uint32_t>(i);
        calls.freed = 0;
    }
    if (m_freedComponents < 64 || m_freedComponents * 2 < m_components.size()) return;
    std::erase(m_components, nullptr);
    for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->m_index = i;
    m_freedComponents = 0;
}

// One frame callback over the components that have it, in creation order; components added meanwhile wait for
// the next pass. The entries may move while a callback adds components, so each is read before its call.
template <int List>
void Runtime::Dispatch() {
    CallList& calls = m_callLists[List];
    const size_t n = calls.entries.size();
    for (size_t i = 0; i < n; ++i) {
        const CallEntry e = calls.entries[i];
        // A component that an earlier callback of this pass disabled or destroyed is already
        // flagged here, so it isn't called.
        if (!e.skip) e.target(e.component);
    }
}

// --- scenes ----------------------------------------------------------------

void Runtime::LoadScene(const std::string& name) { m_pendingScene = name; }

bool Runtime::LoadSceneNow(const std::string& name) {
    if (!m_sceneSource) {
        Log::Error("Couldn't load scene \"" + name + "\": no scene source");
        return false;
    }
    std::function<void()> build = m_sceneSource->Prepare(name);
    // Preparing comes before unloading, so a scene that can't be loaded leaves the present one
    // untouched.
    if (!build) return false;  // the source has said why
    UnloadNonPersistent();
    m_activeScene = std::make_unique<Scene>(name, false);
    m_time.sceneLoadTime = m_time.time;
    Trace::Emit("scene", {{"name", name}});
    {
        BuildScope scope(*this);
        build();
    }
    return true;
}

void Runtime::RunPendingLoad() {
    if (m_pendingScene.empty()) return;
    std::string name;
    // Taken out before loading, so a LoadScene call made during the load is kept for the next
    // frame. Requests don't queue up: of two made in one frame, only the later one loads.
    name.swap(m_pendingScene);
    if (!LoadSceneNow(name)) SceneLoadHooks::OnPendingLoadFailed.Call(name);
}

GameObject* Runtime::FindObject(std::string_view name) const {
    // Objects of the active scene win over persistent ones of the same name, and inactive objects
    // are never returned.
    for (Scene* scene : {m_activeScene.get(), m_persistentScene.get()}) {
        std::vector<GameObject*> all;
        for (GameObject* root : scene->m_roots)
            if (root) CollectSubtree(*root, all);
        for (GameObject* o : all)
            if (o->ActiveInHierarchy() && o->Name() == name) return o;
    }
    return nullptr;
}

GameObject* Runtime::FindByPath(std::string_view path) const {
    if (GameObject* o = m_activeScene->Find(path)) return o;
    return m_persistentScene->Find(path);
}

// --- hooks -------------------------------------------------------------------

int Runtime::AddStageHook(FrameStage stage, std::function<void()> hook) {
    int id = m_nextHookId++;
    // The function is held through a shared pointer so that a hook can remove itself while it
    // runs.
    m_hooks.push_back({id, stage, std::make_shared<std::function<void()>>(std::move(hook))});
    return id;
}

void Runtime::RemoveStageHook(int id) {
    std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
}

void Runtime::RunStage(FrameStage stage) {
    // Works on a snapshot: a hook added during the stage first runs the next time the stage does,
    // and one removed during it still runs this time.
    std::vector<std::shared_ptr<std::function<void()>>> due;
    for (const Hook& h : m_hooks)
        if (h.stage == stage) due.push_back(h.fn);
    for (auto& fn : due) (*fn)();
}

// --- the frame ---------------------------------------------------------------

void Runtime::RunFirstFrames() {
    // The size is read anew each time, so components enabled by these callbacks get their first
    // frame in the same pass.
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        Component* c = m_startQueue[i].Get();
        if (!c) continue;
        c->m_startQueued = false;
        // A component disabled meanwhile is dropped; as its queued flag is now clear, enabling it
        // puts it back in the queue.
        if (c->m_started || !c->m_enableNotified || c->IsDestroyPending()) continue;
        c->m_started = true;
        // Lifts the skip flag, so the component takes part in this frame's fixed steps and
        // updates.
        RefreshSkip(*c);
        c->OnFirstFrame();
    }
    m_startQueue.clear();
}

void Runtime::Step(double unscaledDt) {
    Runtime* saved = g_current;
    g_current = this;

    // Time.
    double dt = std::clamp(unscaledDt, 0.0, m_time.maximumDeltaTime);
    m_time.frameStartTime = m_time.unscaledTime;
    ++m_time.frameCount;
    // The limited dt is used throughout, so after a long stall even unscaled time advances by
    // maximumDeltaTime at most.
    m_time.unscaledDeltaTime = dt;
    m_time.deltaTime = dt * m_time.timeScale;
    // The first frame has no history to blend with. Later, an average of 0.016 and a new delta of
    // 0.036 give 0.0128 + 0.0072 = 0.020.
    m_time.smoothDeltaTime =
        m_time.frameCount == 1 ? m_time.deltaTime : 0.8 * m_time.smoothDeltaTime + 0.2 * m_time.deltaTime;
    m_time.time += m_time.deltaTime;
    m_time.unscaledTime += dt;

    // 1. Scene load.
    RunPendingLoad();

    // 2. App notifications, then messages from other threads. The one resume notification after launch comes
    // in the second frame, after the first frame's first-frame callbacks (the boot's own start-up) have run.
    RunStage(FrameStage::BeginFrame);
    if (m_launchResumePending && m_time.frameCount >= 2) {
        m_launchResumePending = false;
        // Put at the front, so the resume is delivered before any suspend already waiting.
        m_appEvents.insert(m_appEvents.begin(), true);
    }
    std::vector<bool> appEvents;
    // Notifications queued by the callbacks themselves wait for the next frame.
    appEvents.swap(m_appEvents);
    for (bool resume : appEvents) NotifyApp(resume);
    RunStage(FrameStage::Messages);

    // 3. Input.
    RunStage(FrameStage::Input);

    // 4. First-frame callbacks.
    RunFirstFrames();

    // 5. Fixed physics steps, as many as scaled time allows.
    m_time.fixedAccumulator += m_time.deltaTime;
    int steps = 0;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries over 0.01; a second
    // such frame starts from 0.06 and runs three.
    while (m_time.fixedAccumulator + kStepEpsilon >= m_time.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        m_time.fixedAccumulator -= m_time.fixedDeltaTime;
        ++steps;
        m_time.inFixedStep = true;
        Dispatch<0>();
        RunStage(FrameStage::PhysicsStep);
        m_time.inFixedStep = false;
    }
    // At the cap the backlog is thrown away, otherwise the next frame would have to work it off as
    // well.
    if (steps == kMaxFixedStepsPerFrame) m_time.fixedAccumulator = 0.0;

    // 6. Per-frame callbacks.
    Dispatch<1>();

    // 7. Routines.
    m_routines.ResumeDue();

    // 8. Animation.
    RunStage(FrameStage::Animation);

    // 9. After-frame callbacks.
    Dispatch<2>();

    // 10. Deferred destruction.
    RunDestructions();

    // 11. Rendering, then end-of-frame waits.
    RunStage(FrameStage::Render);
    m_routines.ResumeEndOfFrame();
    // Routines resumed at the end of the frame may have destroyed something; this second pass
    // frees it before the next frame begins.
    RunDestructions();

    // Done here because this frame's dispatches are over and none is walking the lists by index.
    CompactComponents();
    g_current = saved;
}

void Runtime::NotifyApp(bool resume) {
    std::vector<Ref<Component>> comps;
    for (Component* c : m_components)
        if (c && c->m_enableNotified && !c->IsDestroyPending()) comps.emplace_back(c);
    for (auto& r : comps)
        if (Component* c = r.Get()) resume ? c->OnAppResume() : c->OnAppSuspend();
}

void Runtime::SuspendForExit() {
    // Waiting notifications are dropped, so the suspend sent directly below is the last one and
    // needs no further frame.
    m_appEvents.clear();
    NotifyApp(false);
}

}  // namespace quill
