// Routes the sampled pointer and touches to UI objects each frame: hit tests topmost first, press, release,
// enter, exit, click and drag events, and the "pointer is over UI" answer. One per runtime (a service).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/input/InputState.h"
#include "engine/ui/PointerEvents.h"

namespace quill {

class Runtime;
class Scene;
class Graphic;
class InputScript;

// Hit order: root canvases by sortOrder (equal orders: the one created later on top), a nested canvas with
// overrideSorting by its own sortOrder, then hierarchy order (children over their parent, later siblings over
// earlier ones). Hit targets are Graphics (Image, Text) with raycastTarget that are enabled, active and on an
// enabled canvas; the topmost one under a point takes the pointer even when nothing on it handles events.
// Pointers are followed while pressed (touch semantics): enter and exit happen while a finger is down, and a
// release leaves every element it was over. A press and its release are delivered in different frames.
class PointerRouter {
public:
    explicit PointerRouter(Runtime& runtime) : m_runtime(runtime) {}

    // The router of the current runtime (nullptr without one).
    static PointerRouter* Current();

    // Reads InputState::Current() and delivers this frame's pointer events. Runs in the input stage after the
    // sampling; tests may call it directly.
    void Process();

    // The topmost hit target's object under a screen point, or nullptr.
    GameObject* Raycast(Vec2 screenPoint) const;
    // Every hit target's object under the point, topmost first.
    std::vector<GameObject*> RaycastAll(Vec2 screenPoint) const;

    // The primary pointer: while pressed (and in the frame it is released), true when the press began over a
    // UI element or it is over one now; otherwise whether its last position is over one. As of the last Process().
    bool IsPointerOverUI() const;
    // The same for one pressed pointer by id (false when that pointer is not pressed).
    bool IsPointerOverUI(int pointerId) const;

    // Movement in screen pixels before a press becomes a drag. It belongs to the scene, as a scene's own event
    // settings would: each scene load starts again from the default (10).
    static constexpr int kDefaultDragThreshold = 10;
    int DragThreshold() const;
    // Negative values are refused (logged).
    void SetDragThreshold(int pixels);

    // A tap on the centre of the UI object at `path` (from a scene root): a press and release of pointer 0
    // queued on InputState::Current(), so they are routed like a finger's (press this frame, release the next).
    // An unknown path or an object that is not on a canvas is logged and ignored.
    void Tap(const std::string& path);

private:
    struct Track {
        int id = 0;
        bool primary = false;
        Vec2 position{0.0f}, delta{0.0f}, pressPosition{0.0f};
        bool startedOverUI = false;
        bool dragging = false;
        bool eligibleForClick = true;
        Ref<GameObject> hit, pressed, clickTarget, dragTarget;
        std::vector<Ref<GameObject>> hovered;  // the hit object and its parents, deepest first
    };
    struct Target {
        Graphic* graphic;
        int sortOrder;
    };

    std::vector<Target> CollectTargets() const;
    void Press(Track& t);
    void Move(Track& t);
    void Release(Track& t);
    void Cancel(Track& t);
    void UpdateHover(Track& t, GameObject* hit);
    PointerEvent EventOf(const Track& t) const;

    Runtime& m_runtime;
    std::map<int, Track> m_tracks;
    std::optional<int> m_primaryId;
    std::map<int, bool> m_overUI;  // pressed pointers of the last Process()
    mutable bool m_primaryOverUI = false;
    mutable bool m_primaryOverUIKnown = false;
    int m_dragThreshold = kDefaultDragThreshold;
    const Scene* m_thresholdScene = nullptr;  // the active scene when the threshold was set
};

}  // namespace quill
