// A toy car of a walking level that shows up and drives its animation when the character walks into its trigger,
// and goes back (hidden, at its start, animation stopped) on a revive. Expects a trigger collider on its object,
// the car object and its animation.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class CarKiller : public quill::Component, public quill::ContactReceiver {
public:
    quill::Ref<quill::Animation> m_carKillerAnim;
    quill::Ref<quill::GameObject> m_car;
    quill::Vec3 m_startPos{0.0f};

    void OnRevive();
    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Connection m_reviveConnection;
};

}  // namespace game
