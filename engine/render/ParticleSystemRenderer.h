// Draws the particles of the ParticleSystem on the same object as camera-facing quads, each particle's colour
// times the material colour (so tinting the material instance tints every particle).
#pragma once

#include "engine/render/Renderer.h"

namespace quill {

class ParticleSystem;

class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystem* System() const;
    bool HasSomethingToDraw() const override;
};

}  // namespace quill
