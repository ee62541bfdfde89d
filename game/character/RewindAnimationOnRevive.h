// Winds its object's default animation back by a share of its length when the character is revived, so a
// hazard's cycle the player died in starts over. Expects an Animation on its own object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace quill {
class Animation;
}

namespace game {

class RewindAnimationOnRevive : public quill::Component {
public:
    float m_rewindByPercent = 100.0f;

    void Rewind();

protected:
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Ref<quill::Animation> m_animation;
    quill::Connection m_revive;
};

}  // namespace game
