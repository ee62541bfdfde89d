// What the level's state machine needs of every car of a race: its progress along the track, for the ranking,
// and its place in it. The race cars build on this.
#pragma once

#include "engine/core/Component.h"

namespace game {

// A steering button's direction (racing levels).
enum class Direction : int { Left = 0, Right = 1, Straight = 2 };

class Car : public quill::Component {
public:
    // Laps and track distance covered, in any unit that grows along the race.
    virtual float TotalProgress() const = 0;
    // The car's place in the race, counted from 0.
    virtual void SetRanking(int rank) { Rank = rank; }
    int Rank = 0;
};

// A computer-driven car: starts driving when the race starts.
class AICar : public Car {
public:
    virtual void StartRace() = 0;
};

// The player's car. Its presence makes a level scene a racing level.
class PlayerCar : public Car {
public:
    virtual void Initialize() = 0;
    virtual void OnGameStart() = 0;
    virtual void OnGameOver() = 0;
    // Steering buttons pressed and released.
    virtual void OnInputDown(Direction direction) = 0;
    virtual void OnInputUp(Direction direction) = 0;
    // A racing checkpoint: where the car comes back after a crash.
    virtual void SaveRevivePoint(quill::Transform* point) = 0;
};

}  // namespace game
