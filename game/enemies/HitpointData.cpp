/*
 * Counts hits down through a list of stages, from the last record to the first, with one stage
 * active at a time. Initialize has to run first, since GetHit is ignored until then. With three
 * records the index goes 2, 1, 0, and the third hit takes it to -1, which marks death. While the
 * enemy lives, the index is also the number of hits it can still survive.
 */
#include "game/enemies/HitpointData.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRecord = quill::RegisterRecord<HitpointData::Hitpoint>("Hitpoint", [](auto& r) {
    r.Field("VisibleObjects", &HitpointData::Hitpoint::VisibleObjects);
    r.Field("Particles", &HitpointData::Hitpoint::Particles);
    r.Field("StartAudio", &HitpointData::Hitpoint::StartAudio);
    r.Field("Speed", &HitpointData::Hitpoint::Speed);
});

const bool kRegistered = quill::TypeRegistry::Register<HitpointData>("HitpointData", [](auto& t) {
    t.Field("m_hitpointData", &HitpointData::m_hitpointData);
    t.Field("UseSpeedValues", &HitpointData::UseSpeedValues);
    t.Operation("Initialize", &HitpointData::Initialize);
    t.Operation("GetHit", &HitpointData::GetHit);
});

std::optional<level_setup::Problem> SetupProblem(const HitpointData& h) {
    if (h.m_hitpointData.empty())
        return level_setup::Problem{"HitpointData.m_hitpointData",
                                    "HitpointData needs at least one record (its first stage cannot be shown)"};
    return std::nullopt;
}
const bool kChecked = level_setup::CheckContent<HitpointData>(&SetupProblem);
}  // namespace

// Speed is not applied here: this class only stores it, and the enemy has to read it from the
// current record.
void HitpointData::Hitpoint::Activate(const quill::Transform& at) const {
    quill::SetActive(VisibleObjects, true);
    for (const auto& p : Particles)
        if (quill::ParticleSystem* ps = p.Get()) ps->Play();
    if (StartAudio.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(StartAudio, at.Position());
}

void HitpointData::Hitpoint::Disable() const {
    quill::SetActive(VisibleObjects, false);
    for (const auto& p : Particles)
        if (quill::ParticleSystem* ps = p.Get()) ps->Stop();
}

const HitpointData::Hitpoint* HitpointData::GetCurrentHitpointData() const {
    // One range test covers both the time before Initialize and the time after death, as the index
    // is -1 in each.
    if (m_current < 0 || m_current >= MaxHitpoints()) return nullptr;
    return &m_hitpointData[static_cast<size_t>(m_current)];
}

void HitpointData::Initialize() {
    if (m_initialized) return;
    if (!level_setup::Accept(SetupProblem(*this), GetGameObject())) return;
    // Set only after the setup is accepted, so a refused call can be repeated, while a call after
    // success cannot restore lost stages.
    m_initialized = true;
    m_current = MaxHitpoints() - 1;
    m_hitpointData.back().Activate(GetTransform());
}

void HitpointData::GetHit() {
    if (!m_initialized || m_isDead) return;
    --m_current;
    // Every stage is disabled before the next is activated, because records may share objects or
    // particles; the reverse order would switch off what the new stage has just shown. On the last
    // hit this leaves all stages hidden.
    for (const Hitpoint& h : m_hitpointData) h.Disable();
    if (m_current >= 0) m_hitpointData[static_cast<size_t>(m_current)].Activate(GetTransform());
    else m_isDead = true;
}

}  // namespace game
