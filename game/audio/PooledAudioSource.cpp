/*
 * Reserves a pooled source by running a timed routine that holds InUse, and decides when the
 * source may be taken again.
 */
#include "game/audio/PooledAudioSource.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PooledAudioSource>("PooledAudioSource", [](auto& t) {
    t.Field("InUse", &PooledAudioSource::InUse);
    t.Field("ASource", &PooledAudioSource::ASource);
});
}  // namespace

void PooledAudioSource::OnPlay(float length) {
    m_looping = std::isinf(length);
    // Restart drops the earlier wait. Otherwise a 2 s reservation replaced after 1 s by a 3 s one
    // would clear InUse at 2 s, while the newer sound runs to 4 s.
    m_lockdownRoutine.Restart(*this, Lockdown(length));
}

bool PooledAudioSource::IsFree() const {
    if (!InUse) return true;
    if (!m_looping) return false;
    quill::AudioSource* source = ASource.Get();
    return !source || !source->IsPlaying();
}

quill::Routine PooledAudioSource::Lockdown(float length) {
    InUse = true;
    // An infinite length never elapses, so a loop is freed through IsPlaying in IsFree instead.
    co_await quill::Seconds{length};
    InUse = false;
}

}  // namespace game
