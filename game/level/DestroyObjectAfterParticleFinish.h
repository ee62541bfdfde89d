// Removes a detached particle effect once it has finished: on its first frame it plays the particle system of
// its object, and from then on destroys the whole object as soon as that system no longer plays. Added at run
// time (PlayDetached); expects a one-shot particle system on the same object.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class DestroyObjectAfterParticleFinish : public quill::Component {
public:
    // The particle system of this object (taken on the first frame).
    quill::Ref<quill::ParticleSystem> ps;

    // Plays `effect`, detaches its object from its parent (world pose kept) so it outlives whatever carried it,
    // and lets it remove itself when done: the pickup effect of collectibles and findables.
    static void PlayDetached(quill::ParticleSystem& effect);

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace game
