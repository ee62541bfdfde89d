// What UI components implement to receive the pointer: one small interface per event, found on objects by
// dynamic_cast. Expects the PointerRouter to deliver them (only to enabled components on active objects).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace quill {

// One pointer (the mouse, or a finger) as the router sees it when it delivers an event.
struct PointerEvent {
    int pointerId = 0;
    bool primary = true;      // the primary pointer (the first touch, or the mouse)
    Vec2 position{0.0f};      // screen pixels, origin bottom-left
    Vec2 delta{0.0f};         // movement since the previous frame
    Vec2 pressPosition{0.0f}; // where the press began
    bool dragging = false;    // a drag has begun (moved past the drag threshold with a drag receiver)
    Ref<GameObject> hit;      // the topmost UI object under the pointer now (empty over nothing)
    Ref<GameObject> pressed;  // the object the press went to
};

// Routing rules (see PointerRouter): a press goes to the first object from the hit object upward that has a
// PointerDownHandler; release to that same object; a click to the first object upward with a
// PointerClickHandler when the release is over it and no drag began; enter/exit to each object entered or left
// by the hit object's chain; drags to the first object upward with a drag handler.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEvent& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};
// A drag receiver implements all three.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& e) = 0;
    virtual void OnDrag(const PointerEvent& e) = 0;
    virtual void OnEndDrag(const PointerEvent& e) = 0;
};

}  // namespace quill
