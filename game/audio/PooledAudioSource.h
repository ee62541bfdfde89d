// One pooled positional sound source: its AudioSource and whether it is reserved for a playing sound. The audio
// manager creates these and reserves one for a clip's length (scaled time) each time it plays on it.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class PooledAudioSource : public quill::Component {
public:
    bool InUse = false;
    quill::Ref<quill::AudioSource> ASource;

    // Reserves the source for `length` scaled seconds (positive infinity for a looping sound), replacing a
    // reservation that is still running.
    void OnPlay(float length);
    // Whether a request may take it: not reserved, or reserved for a loop that no longer plays (a loop the
    // caller stopped must not hold its source for good).
    bool IsFree() const;

private:
    quill::Routine Lockdown(float length);

    quill::RoutineSlot m_lockdownRoutine;
    bool m_looping = false;
};

}  // namespace game
