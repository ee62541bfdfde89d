// A round shadow projected straight down under a body (a soft dark disc on the nearest ground below it). Shown or
// hidden with its object or its enable flag; the backend asks Project() where to lay it each frame it draws.
#pragma once

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace quill {

class BlobShadow : public Renderer {
public:
    float radius = 0.5f;
    float opacity = 0.6f;
    // How far below the body the disc still shows (fading out on the way); further: hidden.
    float maxDistance = 4.0f;
    // The body whose ground point the disc marks (none: its own object). A shadow kept apart from the model, so
    // it lies flat whatever the model does, follows the model's body this way.
    Ref<GameObject> follow;

    struct Placement {
        Vec3 point{0.0f};         // on the ground, straight below the body
        Vec3 normal{0, 1, 0};     // the ground's
        float alpha = 0.0f;       // opacity after the fade with the height
    };
    // Where the disc lies now: the nearest solid collider below the body (not the body's own: colliders of its
    // rigidbody are skipped), within maxDistance; nothing when there is none or the disc has faded out.
    // A physics query only: it changes nothing in the world.
    std::optional<Placement> Project() const;
};

}  // namespace quill
