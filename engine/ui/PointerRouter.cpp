/*
 * Turns each frame's touches into press, move and release steps on one Track per pointer, and
 * sends the resulting events to components on UI objects. Process() drives it all: a new touch
 * goes to Press(), a known one to Move(), an ended one also to Release(), and one that vanished to
 * Cancel(). Press() fixes the receivers of the whole gesture, while the hit object and hover chain
 * are renewed on each move. Handlers may change the scene, so tracks hold Refs that are resolved
 * again in later steps.
 */
#include "engine/ui/PointerRouter.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"

namespace quill {
namespace {

// The first object from `from` upward with an enabled component on an active object implementing H.
template <class H>
GameObject* FindReceiver(GameObject* from) {
    // Inactive or disabled receivers are passed over, so the search can end at an ancestor. It
    // returns the object rather than the component, since Send() then reaches every matching
    // component on it.
    for (Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject& o = t->GetGameObject();
        for (const auto& c : o.Components())
            if (c->IsActiveAndEnabled() && !c->IsDestroyPending() && dynamic_cast<H*>(c.get())) return &o;
    }
    return nullptr;
}

// Calls `fn` on every enabled H of the object; handlers may add, remove or deactivate things meanwhile.
template <class H, class F>
void Send(GameObject* object, F&& fn) {
    if (!object) return;
    // The receivers are gathered before the first call, so changes to the component list can't
    // upset the loop. Each is checked again just before its turn, because an earlier handler may
    // have disabled or destroyed it; one added meanwhile misses this event.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object->Components())
        if (dynamic_cast<H*>(c.get())) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        Component* c = r.Get();
        if (!c || !c->IsActiveAndEnabled() || c->IsDestroyPending()) continue;
        fn(*dynamic_cast<H*>(c));
    }
}

void Install(Runtime& runtime) {
    SpriteSheet::InstallAssetResolver();
    // The runtime owns the router; the hook holds only a plain pointer, so the service has to stay
    // in place for as long as the hook can run.
    PointerRouter* router = &runtime.AddService(std::make_unique<PointerRouter>(runtime));
    // Installed after the input module, so routing follows the input sampling within the input stage.
    runtime.AddStageHook(FrameStage::Input, [router] { router->Process(); });
}

const bool kInstalled = RuntimeModule::Register("ui", InputSystem::kModuleOrder + 500, Install);

}  // namespace

PointerRouter* PointerRouter::Current() {
    Runtime* r = Runtime::Current();
    return r ? r->Service<PointerRouter>() : nullptr;
}

int PointerRouter::DragThreshold() const {
    // A threshold counts only while the scene it was set in is the active one.
    return m_thresholdScene == &m_runtime.ActiveScene() ? m_dragThreshold : kDefaultDragThreshold;
}

void PointerRouter::SetDragThreshold(int pixels) {
    if (pixels < 0) {
        Log::Error("UI drag threshold " + std::to_string(pixels) + " is below 0; kept " + std::to_string(DragThreshold()));
        return;
    }
    m_dragThreshold = pixels;
    m_thresholdScene = &m_runtime.ActiveScene();
}

std::vector<PointerRouter::Target> PointerRouter::CollectTargets() const {
    std::vector<Target> out;
    // Visits a parent before its children, so the list runs from back to front. The sort order is
    // passed by value: an overriding nested canvas changes it for its own subtree and not for its
    // siblings. With a root at 0 and a nested canvas at 5, that subtree lands above another root
    // at 3. An inactive object ends the walk of its branch.
    struct Visitor {
        std::vector<Target>& out;
        void Visit(GameObject& o, int sort) {
            if (!o.ActiveInHierarchy()) return;
            if (Canvas* c = o.GetComponent<Canvas>(); c && c->overrideSorting && !c->IsRootCanvas()) sort = c->sortOrder;
            for (Graphic* g : o.GetComponents<Graphic>()) out.push_back({g, sort});
            for (Transform* child : o.GetTransform().Children()) Visit(child->GetGameObject(), sort);
        }
    } visitor{out};
    for (Canvas* c : m_runtime.FindAll<Canvas>())
        if (c->IsShown() && c->IsRootCanvas()) visitor.Visit(c->GetGameObject(), c->sortOrder);
    // The sort must be stable, since targets with equal order rely on the hierarchy order they
    // were collected in.
    std::stable_sort(out.begin(), out.end(), [](const Target& a, const Target& b) { return a.sortOrder < b.sortOrder; });
    return out;
}

std::vector<GameObject*> PointerRouter::RaycastAll(Vec2 p) const {
    std::vector<GameObject*> hits;
    std::vector<Target> targets = CollectTargets();
    // Targets are stored back to front, so reading them in reverse gives the topmost hit first.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        Graphic* g = it->graphic;
        if (g->raycastTarget && g->IsActiveAndEnabled() && !g->IsDestroyPending() && g->WorldRect().Contains(p))
            hits.push_back(&g->GetGameObject());
    }
    return hits;
}

GameObject* PointerRouter::Raycast(Vec2 p) const {
    std::vector<GameObject*> hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}

bool PointerRouter::IsPointerOverUI(int pointerId) const {
    auto it = m_overUI.find(pointerId);
    return it != m_overUI.end() && it->second;
}

PointerEvent PointerRouter::EventOf(const Track& t) const {
    PointerEvent e;
    e.pointerId = t.id;
    e.primary = t.primary;
    e.position = t.position;
    e.delta = t.delta;
    e.pressPosition = t.pressPosition;
    e.dragging = t.dragging;
    e.hit = t.hit;
    e.pressed = t.pressed;
    return e;
}

// Compares the old and new parent chains, so objects in both get no event: moving from Panel/A to
// Panel/B sends an exit to A and an enter to B, and nothing to Panel. A null hit gives an empty
// chain, and everything hovered is left.
void PointerRouter::UpdateHover(Track& t, GameObject* hit) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* tr = hit ? &hit->GetTransform() : nullptr; tr; tr = tr->Parent()) chain.emplace_back(&tr->GetGameObject());
    auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* o) {
        return std::any_of(list.begin(), list.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
    };
    std::vector<Ref<GameObject>> old = std::move(t.hovered);
    // Stored before any handler runs, so the track already describes the new state during the
    // calls. Exits go out before enters.
    t.hovered = chain;
    PointerEvent e = EventOf(t);
    for (const Ref<GameObject>& r : old)
        if (GameObject* o = r.Get(); o && !contains(chain, o))
            Send<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
    for (const Ref<GameObject>& r : chain)
        if (GameObject* o = r.Get(); o && !contains(old, o))
            Send<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void PointerRouter::Press(Track& t) {
    GameObject* hit = Raycast(t.position);
    t.hit = hit;
    t.startedOverUI = hit != nullptr;
    t.dragging = false;
    t.eligibleForClick = true;
    UpdateHover(t, hit);
    GameObject* down = FindReceiver<PointerDownHandler>(hit);
    GameObject* click = FindReceiver<PointerClickHandler>(hit);
    t.clickTarget = click;
    // Without a down handler the click target counts as pressed, so it still gets the release and
    // is named in the events.
    t.pressed = down ? down : click;
    t.dragTarget = FindReceiver<DragHandler>(hit);
    PointerEvent e = EventOf(t);
    Send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
}

void PointerRouter::Move(Track& t) {
    GameObject* hit = Raycast(t.position);
    t.hit = hit;
    UpdateHover(t, hit);
    GameObject* drag = t.dragTarget.Get();
    if (!t.dragging && drag) {
        float moved = glm::length(t.position - t.pressPosition);
        // With the default of 10, a move of (6, 8) has length 10 and starts a drag. The second
        // test keeps a resting finger from dragging when the threshold is 0. Without a drag
        // receiver this is not reached, and the press stays a possible click however far it moves.
        if (moved >= static_cast<float>(DragThreshold()) && moved > 0.0f) {
            t.dragging = true;
            t.eligibleForClick = false;
            PointerEvent e = EventOf(t);
            Send<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(e); });
            // The drag takes the pointer from a different press receiver (a button on a pager's page).
            if (GameObject* pressed = t.pressed.Get(); pressed && pressed != drag) {
                Send<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
                // Cleared so that Release() doesn't send this object a second pointer up.
                t.pressed.Reset();
            }
        }
    }
    // Also runs in the frame the drag began, so OnDrag can directly follow OnBeginDrag.
    if (t.dragging && drag && t.delta != Vec2(0.0f)) {
        PointerEvent e = EventOf(t);
        Send<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(e); });
    }
}

void PointerRouter::Release(Track& t) {
    // Taken before dragging is cleared, so up, click and end-drag handlers can still see that this
    // was a drag. They are called in that order, and the exits come last.
    PointerEvent e = EventOf(t);
    if (GameObject* pressed = t.pressed.Get())
        Send<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* click = t.clickTarget.Get();
    // The search starts again from the current hit, so releasing over a child of the click target
    // still counts. It runs after the up handlers: if one of them disabled the target, there is no
    // click.
    if (t.eligibleForClick && click && FindReceiver<PointerClickHandler>(t.hit.Get()) == click)
        Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    if (t.dragging)
        if (GameObject* drag = t.dragTarget.Get()) Send<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(e); });
    t.dragging = false;
    UpdateHover(t, nullptr);
}

void PointerRouter::Cancel(Track& t) {
    // Only the click is withheld; Release() still sends up, end drag and exits, so no receiver is
    // left in a pressed or dragging state.
    t.eligibleForClick = false;
    Release(t);
}

void PointerRouter::Process() {
    // A scene loaded since the last frame: a threshold set for an earlier scene is over (a later scene may reuse
    // the earlier one's address, so it is forgotten here rather than compared later).
    if (m_thresholdScene && m_thresholdScene != &m_runtime.ActiveScene()) m_thresholdScene = nullptr;
    // A copy: handlers run in between and may touch the input state.
    const std::vector<Touch> touches = InputState::Current().Touches();
    std::vector<int> seen;
    std::vector<int> ended;
    m_overUI.clear();
    bool primarySeen = false;
    for (const Touch& touch : touches) {
        seen.push_back(touch.id);
        auto it = m_tracks.find(touch.id);
        bool fresh = it == m_tracks.end();
        if (fresh) {
            Track t;
            t.id = touch.id;
            // A finger becomes primary only when no other is tracked. If finger 0 lifts while
            // finger 1 stays down, neither finger 1 nor a new finger 2 takes over.
            t.primary = !m_primaryId && m_tracks.empty();
            if (t.primary) m_primaryId = touch.id;
            t.position = t.pressPosition = touch.position;
            it = m_tracks.emplace(touch.id, std::move(t)).first;
        }
        Track& t = it->second;
        t.position = touch.position;
        t.delta = fresh ? Vec2(0.0f) : touch.deltaPosition;
        if (fresh)
            Press(t);
        else
            Move(t);
        // A press that began over UI counts as over it until release, even after sliding off. One
        // that began elsewhere counts only while something is hit.
        bool over = t.startedOverUI || t.hit.Get() != nullptr;
        m_overUI[t.id] = over;
        if (t.primary) {
            m_primaryOverUI = over;
            primarySeen = true;
        }
        if (touch.phase == Touch::Phase::Ended) {
            Release(t);
            ended.push_back(t.id);
        }
    }
    // Pointers that vanished without a release (the input was reset): released without a click.
    for (auto& [id, t] : m_tracks)
        if (std::find(seen.begin(), seen.end(), id) == seen.end()) {
            Cancel(t);
            // Tracks are erased after the loop, because erasing from the map here would invalidate
            // its iterator.
            ended.push_back(id);
        }
    for (int id : ended) {
        m_tracks.erase(id);
        if (m_primaryId == id) m_primaryId.reset();
    }
    // Without a press the answer is a raycast at the pointer's last position, made only when someone asks.
    m_primaryOverUIKnown = primarySeen;
}

bool PointerRouter::IsPointerOverUI() const {
    if (!m_primaryOverUIKnown) {
        // The result is kept until the next Process(), so repeated questions cost one raycast.
        m_primaryOverUI = Raycast(InputState::Current().PointerPosition()) != nullptr;
        m_primaryOverUIKnown = true;
    }
    return m_primaryOverUI;
}

void PointerRouter::Tap(const std::string& path) {
    GameObject* o = m_runtime.FindByPath(path);
    if (!o) {
        Log::Error("Tap: there is no active object \"" + path + "\" in the loaded scenes");
        return;
    }
    auto frame = RectTransform::FrameOf(*o);
    if (!frame) {
        Log::Error("Tap: \"" + path + "\" is not on a UI canvas");
        return;
    }
    Vec2 c = frame->WorldRect().Center();
    // Only the point is queued, not the object: if something else is topmost at that centre, it
    // takes the tap.
    InputState::Current().Queue(InputEvent::PointerDown(c.x, c.y, 0));
    InputState::Current().Queue(InputEvent::PointerUp(c.x, c.y, 0));
}

}  // namespace quill
