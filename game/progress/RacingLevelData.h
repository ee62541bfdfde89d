// The designer's settings of one racing scene: laps and the scoring (points start at MaxPoints and fall by
// PointDeductionPerSecond each second after PointDeductionStartsAtSeconds). One per racing scene.
#pragma once

#include "game/core/SingletonBehaviour.h"

namespace game {

class RacingLevelData : public SingletonBehaviour<RacingLevelData> {
public:
    RacingLevelData() { m_dontDestroyOnLoad = false; }

    int Laps = 3;
    int MaxPoints = 10000;
    int PointDeductionStartsAtSeconds = 30;
    int PointDeductionPerSecond = 100;

protected:
    // Bad designer values (no lap, negative points) are logged and replaced by the defaults.
    void OnRegistered() override;
};

}  // namespace game
