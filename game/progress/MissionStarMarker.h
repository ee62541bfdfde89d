// What the mission tracker needs of a floating mission star: which mission it stands for, and hiding it once
// that mission is completed. The star component of the level objects implements it.
#pragma once

#include "game/progress/MissionType.h"

namespace game {

class MissionStarMarker {
public:
    virtual ~MissionStarMarker() = default;
    virtual MissionType Type() const = 0;
    virtual MissionSubType SubType() const = 0;
    virtual void SetMission(MissionType type, MissionSubType subType) = 0;
    virtual void Hide() = 0;
};

}  // namespace game
