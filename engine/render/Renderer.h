// Base of everything a camera draws: the drawing on/off switch (the component's enable flag), the object's
// layer for camera culling, and the material, shared until MaterialInstance() gives this renderer its own copy.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace quill {

class Renderer : public Component {
public:
    // The material this renderer starts with (a content field). Copies of an object share it.
    MaterialPtr material = std::make_shared<Material>();

    // The material as shared with other renderers: changing it changes all of them.
    const Material& SharedMaterial() const;
    void SetSharedMaterial(MaterialPtr shared);
    // This renderer's own material: the first call copies the shared one, so later changes stay here.
    Material& MaterialInstance();
    bool HasMaterialInstance() const { return m_instanced; }

    // Whether there is anything to draw now (a mesh, points, text, live particles, ...).
    virtual bool HasSomethingToDraw() const { return true; }
    // The world box around what it draws, for culling to a view; none when it can't say (never culled).
    virtual std::optional<Aabb> WorldBounds() const { return std::nullopt; }
    // Drawn when enabled, on an active object, and not being destroyed.
    bool IsDrawn() const { return IsActiveAndEnabled() && !IsDestroyPending(); }

protected:
    // Only the concrete renderers are made.
    Renderer() = default;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class RenderSystem;
    bool m_instanced = false;
    size_t m_listIndex = static_cast<size_t>(-1);  // place in the render system's list while enabled
};

}  // namespace quill
