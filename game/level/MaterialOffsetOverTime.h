// A scrolling surface (a conveyor belt, running water): the object's own material scrolls its main texture
// along the texture's second axis at a steady speed. Expects a renderer on its object.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace game {

class MaterialOffsetOverTime : public quill::Component {
public:
    float m_speed = 0.0f;  // texture units per second
    // Runtime: the renderer whose own material instance scrolls (taken on the first frame).
    quill::Ref<quill::Renderer> m_material;

    void SetSpeed(float speed) { m_speed = speed; }

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace game
