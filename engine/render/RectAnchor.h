// Keeps a 3D object standing on a UI rectangle: each frame, after the UI has moved (a pager's scroll, an
// animation), the object's world position is put where `camera` sees the rectangle's pivot, `distance` in front
// of the camera. Expects a rectangle and a camera; without either it logs once and stays where it is.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace quill {

class RectAnchor : public Component {
public:
    Ref<RectTransform> rect;
    Ref<Camera> camera;
    float distance = 6.0f;

    // Moves the object now; false (nothing moved) without a rectangle or a camera.
    bool Place();

protected:
    void OnFirstFrame() override { Place(); }
    void OnAfterFrame() override { Place(); }

private:
    bool m_reported = false;
};

}  // namespace quill
