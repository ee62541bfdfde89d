// A garden sprinkler whose jet kills the character it reaches: every 0.1 s a sphere is swept along the nozzle; a
// solid hit kills the character (while the level plays), cuts the jet there and shows the splash, a trigger first
// on the line hides the splash. Stop turns it off for good. Expects the nozzle and a non-empty layer mask that
// leaves out the sprinkler's own colliders; particles, splash, animations and sound are optional.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/DeathCause.h"
#include "game/enemies/StreamSweep.h"

namespace game {

class Sprinkler : public quill::Component {
public:
    static constexpr float kJetRadius = 2.1f;
    static constexpr float kJetReach = 50.0f;
    static constexpr float kTestInterval = 0.1f;
    static constexpr float kStopDelay = 2.1f;

    quill::Ref<quill::GameObject> m_nozzle1;
    quill::Ref<quill::GameObject> m_streamSplash;
    quill::Ref<quill::ParticleSystem> m_waterParticleSystem;
    DeathCause m_causeOfDeath = DeathCause::Drown;
    bool isAlive = true;
    quill::Ref<quill::Animation> m_sprinklerAnimation;
    quill::Ref<quill::Animation> m_sprinklerHeadAnimation;
    quill::ClipRef m_sprinklerHeadAnimationClipDie;
    quill::Ref<quill::AudioSource> m_sprinklerAudioSource;
    std::vector<quill::Ref<quill::GameObject>> m_objectsToHideOnStop;
    int m_LayerMask = 0;

    void Stop();

    // The jet's sweep, for those that must keep out of it.
    StreamSweep Jet() const;
    const quill::Transform* Nozzle() const;

protected:
    void OnFirstFrame() override;

private:
    quill::Routine JetTest();
    quill::Routine StopSequence();
    void TestJet();

    quill::RoutineSlot m_jetTest;
    quill::RoutineSlot m_stopSequence;
};

}  // namespace game
