// The free-spin countdown's persistent owner: lowers it by unscaled frame time once per frame in every scene
// (levels scale time, the pause page stops it), stores it at every suspend and recomputes it from the stored
// value at every resume. Expects to sit in the boot scene beside TimeManager, persisting.
#pragma once

#include <limits>

#include "engine/core/Event.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class SpinnerClock : public SingletonBehaviour<SpinnerClock> {
protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void OnPause();
    void OnUnpause(int secondsSinceSuspend);

    // The countdown to double precision: a float near 14400 loses a frame's 1/60 s in rounding, so frames count
    // here and the run-wide float is a copy. A value written elsewhere (a reset, a resume) restarts it.
    double m_left = 0.0;
    float m_written = std::numeric_limits<float>::quiet_NaN();

    quill::Connection m_paused;
    quill::Connection m_unpaused;
};

}  // namespace game
