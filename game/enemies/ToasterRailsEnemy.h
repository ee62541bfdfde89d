// A toaster sliding on a rail along the world x axis: switched on, it follows the character's x between its two
// stoppers, aims its muzzle at the character while the character is between them, and shoots toast after each
// pre-attack clip. Expects a GenericAnimationProxy among its children raised by keyframes at the end of the turn-on
// clip (1) and the pre-attack clip (2), the toast template, both stoppers and the muzzle.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/audio/AudioClipData.h"
#include "game/level/GenericAnimationProxy.h"

namespace game {

class ToasterRailsEnemy : public quill::Component {
public:
    quill::Ref<quill::GameObject> toaster;
    quill::Ref<quill::GameObject> weaponNose;
    quill::TemplateRef toastPrefab;
    quill::Ref<quill::GameObject> leftStopper;
    quill::Ref<quill::GameObject> rightStopper;
    AudioClipData toastShoot;
    quill::Ref<quill::Animation> toasterAnimation;
    quill::ClipRef toasterSleeping, toasterTurnOn, toasterPreAttack, toasterTurnOff;
    float delayBetweenAttacks = 0.0f;
    bool hasBeenInitialized = false;
    float time = 0.0f;
    float shootingPower = 5.0f;
    float aimOffset = 0.0f;
    float m_moveSmoothing = 0.5f;

    void InitializeToaster();
    void ShutdownToaster();
    void PreAttack();
    void ToasterPreAttackCompleted();
    void Shoot();
    void ToasterAnimationCompleted();
    void PlaySound();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void PlayClip(const quill::ClipRef& clip);
    quill::Ref<GenericAnimationProxy> m_animProxy;
    quill::Connection m_turnedOn, m_preAttacked, m_sound;
};

}  // namespace game
