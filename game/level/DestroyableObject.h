// A prop that breaks on the character's contact (most only while it dashes): its break effect, a notification
// for whoever listens, one unit of progress for its Dash mission (counted only when a star was placed over it)
// and, when so set, its own deactivation. Expects a collider (trigger or solid) on its object and a break
// effect template whose root carries an ExplosionEffect.
#pragma once

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ContactReceiver.h"
#include "game/level/MissionStar.h"
#include "game/progress/MissionType.h"

namespace game {

class ExplosionEffect;

class DestroyableObject : public quill::Component, public quill::ContactReceiver, public MissionStarHolder {
public:
    // Which contacts with the character break it: any, only a touch while not dashing, only a dash.
    enum class DestroyType : int { All = 0, OnlyTouch = 1, OnlySpecial = 2 };

    // Raised each time the object breaks.
    quill::Event<> OnDestroy;

    DestroyType m_type = DestroyType::All;
    MissionSubType m_missionObjectType = MissionSubType::None;
    bool m_destroyOnBreak = false;  // deactivate the object when it breaks (otherwise it breaks again)
    quill::TemplateRef m_explosionEffectPrefab;
    quill::Ref<ExplosionEffect> m_explosionEffect;  // runtime: the instance made on the first frame
    bool m_activated = false;                       // runtime: counted

    void Initialize();
    void ReportMissionProgress();
    // Applies the break rule to a contact with `other`.
    void Trigger(quill::GameObject* other);
    void Break();

    void OnCollisionEnter(const quill::Collision& collision) override;
    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
