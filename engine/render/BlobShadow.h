// A round shadow projected straight down under an object (a soft dark disc on what is below). Shown or hidden
// with its object or its enable flag; the backend projects it.
#pragma once

#include "engine/render/Renderer.h"

namespace quill {

class BlobShadow : public Renderer {
public:
    float radius = 0.5f;
    float opacity = 0.6f;
    // How far below the object the disc still shows.
    float maxDistance = 10.0f;
};

}  // namespace quill
