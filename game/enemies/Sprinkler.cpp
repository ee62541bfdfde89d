/*
 * Runs a repeating jet test until the sprinkler is stopped. OnFirstFrame checks the setup and
 * starts JetTest, which calls TestJet at a fixed interval; TestJet sweeps from the nozzle and
 * applies the result to the character, the water particles and the splash. Stop ends the testing
 * at once and leaves the visible shutdown to StopSequence, which runs after a delay.
 */
#include "game/enemies/Sprinkler.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<Sprinkler>("Sprinkler", [](auto& t) {
    t.Field("m_nozzle1", &Sprinkler::m_nozzle1);
    t.Field("m_streamSplash", &Sprinkler::m_streamSplash);
    t.Field("m_waterParticleSystem", &Sprinkler::m_waterParticleSystem);
    t.Field("m_causeOfDeath", &Sprinkler::m_causeOfDeath);
    t.Field("isAlive", &Sprinkler::isAlive);
    t.Field("m_sprinklerAnimation", &Sprinkler::m_sprinklerAnimation);
    t.Field("m_sprinklerHeadAnimation", &Sprinkler::m_sprinklerHeadAnimation);
    t.Field("m_sprinklerHeadAnimationClipDie", &Sprinkler::m_sprinklerHeadAnimationClipDie);
    t.Field("m_sprinklerAudioSource", &Sprinkler::m_sprinklerAudioSource);
    t.Field("m_objectsToHideOnStop", &Sprinkler::m_objectsToHideOnStop);
    t.Field("m_LayerMask", &Sprinkler::m_LayerMask);
    t.Operation("Stop", &Sprinkler::Stop);
});

// Used both by the content check and by OnFirstFrame, so both apply the same rule to the layer
// mask.
std::optional<level_setup::Problem> SetupProblem(const Sprinkler& s) {
    if (s.m_LayerMask == 0)
        return level_setup::Problem{"Sprinkler.m_LayerMask", "Sprinkler needs a non-empty m_LayerMask (its jet hits nothing)"};
    return std::nullopt;
}
const bool kChecked = level_setup::CheckContent<Sprinkler>(&SetupProblem);
}  // namespace

StreamSweep Sprinkler::Jet() const {
    // The jet sees triggers too: a trigger first on its line hides the splash and spares what is behind it.
    return StreamSweep{kJetRadius, kJetReach, static_cast<unsigned>(m_LayerMask), true};
}

const quill::Transform* Sprinkler::Nozzle() const {
    const quill::GameObject* nozzle = m_nozzle1.Get();
    return nozzle ? &nozzle->GetTransform() : nullptr;
}

void Sprinkler::OnFirstFrame() {
    if (!level_setup::Accept(SetupProblem(*this), GetGameObject())) return;
    // The nozzle is checked only here, not in SetupProblem; without it the jet test is never
    // started.
    if (!Nozzle()) {
        level_setup::Accept(level_setup::Problem{"Sprinkler.m_nozzle1", "Sprinkler needs its nozzle"}, GetGameObject());
        return;
    }
    m_jetTest.Restart(*this, JetTest());
}

// Tests first and waits afterwards, so the first test comes without a delay. If isAlive was set to
// false in the content, the loop ends before any test.
quill::Routine Sprinkler::JetTest() {
    while (isAlive) {
        TestJet();
        co_await quill::Seconds{kTestInterval};
    }
}

void Sprinkler::TestJet() {
    const quill::Transform* nozzle = Nozzle();
    if (!nozzle) return;
    const std::optional<quill::RaycastHit> hit = Jet().Sweep(*nozzle);
    // A sweep that finds nothing leaves the splash and the particles as they were.
    if (!hit || !hit->collider) return;
    // Must come before the kill and the cut: a trigger ends the test here, so neither the
    // character behind it nor the stream is touched.
    if (hit->collider->IsTrigger()) {
        quill::SetActive(m_streamSplash, false);
        return;
    }
    if (hit->collider->GetGameObject().CompareTag("Player") && GameManager::IsPlaying())
        if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) player->Die(m_causeOfDeath);
    // The cut covers only the particles alive now, so it is repeated with each test that ends in a
    // solid hit.
    if (quill::ParticleSystem* stream = m_waterParticleSystem.Get()) StreamSweep::CutAt(*stream, *nozzle, *hit);
    if (quill::GameObject* splash = m_streamSplash.Get()) {
        splash->GetTransform().SetPosition(hit->point);
        splash->SetActive(true);
    }
}

// The jet stops killing immediately, while the head's clip, the sound and the hidden objects
// follow kStopDelay (2.1 s) later.
void Sprinkler::Stop() {
    isAlive = false;
    m_jetTest.Stop();
    if (quill::Animation* animation = m_sprinklerAnimation.Get()) animation->Stop();
    m_stopSequence.Restart(*this, StopSequence());
}

quill::Routine Sprinkler::StopSequence() {
    co_await quill::Seconds{kStopDelay};
    if (quill::Animation* head = m_sprinklerHeadAnimation.Get(); head && !m_sprinklerHeadAnimationClipDie.Empty())
        head->Play(m_sprinklerHeadAnimationClipDie.Name());
    if (quill::AudioSource* source = m_sprinklerAudioSource.Get()) source->Stop();
    quill::SetActive(m_objectsToHideOnStop, false);
}

}  // namespace game
