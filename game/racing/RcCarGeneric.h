// The sound of an animated toy car: the animation's first action keyframe starts the car's move sound, attached
// to the car. Expects the animation's GenericAnimationProxy, the sound and the car object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/audio/AudioClipData.h"
#include "game/level/GenericAnimationProxy.h"

namespace game {

class RcCarGeneric : public quill::Component {
public:
    quill::Ref<GenericAnimationProxy> m_animProxy;
    AudioClipData rcSoundBeginMove;
    quill::Ref<quill::GameObject> rcCar;

    void PlayBeginMove();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Connection m_actionConnection;
};

}  // namespace game
