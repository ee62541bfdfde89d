// A hidden item the character finds by walking into it (a lollipop, a key): once, after the designer's collect
// animation on it has stopped, its pickup effect and sound, its deactivation and one unit of progress for its
// Find mission. Expects a trigger collider, the animation (not looping) and a pickup particle system on a child.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"
#include "game/progress/MissionType.h"

namespace game {

class FindableObject : public quill::Component, public quill::ContactReceiver {
public:
    quill::Ref<quill::Animation> m_collectAnimation;  // the pickup waits while it plays
    quill::Ref<quill::ParticleSystem> m_collectParticle;
    AudioClipData m_collectAudio;  // flat
    MissionSubType m_missionObjectType = MissionSubType::None;
    bool m_activated = false;  // runtime: found

    // Starts the find sequence, once.
    void Collect();
    void ReportMissionProgress();

    void OnTriggerEnter(quill::Collider& other) override;

private:
    quill::Routine FindSequence();
};

}  // namespace game
