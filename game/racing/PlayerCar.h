// The player's driving controller: the car drives itself at full throttle once started, the two steering pads
// turn it, it keeps itself upright and respawns at the last checkpoint when it falls off or gets stuck. Expects a
// Car among its object's children, a Rigidbody on its object and the walking character in the scene (it rides).
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioClipData.h"
#include "game/core/SingletonBehaviour.h"
#include "game/racing/Car.h"

namespace game {

class PlayerCharacter;

class PlayerCar : public SingletonBehaviour<PlayerCar> {
public:
    enum class RespawnCause { DeathZone, Stuck };

    // Below this speed for longer than kStuckTime the car counts as stuck.
    static constexpr float kStuckSpeed = 10.0f;
    static constexpr float kStuckTime = 1.25f;
    static constexpr float kAirborneDrive = 0.35f;   // share of the drive while not grounded
    static constexpr float kSideGrip = 0.95f;        // sideways velocity kept per step when not steering
    static constexpr float kSidePushPerSpeed = 0.06f;
    static constexpr float kLiftForce = 1000.0f;     // per second of step, at the nozzle while grounded
    static constexpr float kUprightPerSecond = 2.0f; // blend weight toward upright, per second of step
    static constexpr double kRespawnResettle = 0.02; // seconds until the checkpoint pose is set again
    static constexpr double kRespawnCameraBack = 0.5;
    static constexpr double kRespawnControlBack = 2.0;

    PlayerCar() { m_dontDestroyOnLoad = false; }

    quill::Ref<PlayerCharacter> m_player;
    quill::Ref<Car> m_car;
    quill::Ref<quill::Rigidbody> m_rb;
    float m_turnSpeed = 0.0f;
    bool m_dirLeft = false;
    bool m_dirRight = false;
    float Speed = 0.0f;
    bool Driving = false;
    int Rank = 0;
    quill::Vec3 m_checkpointPosition{0.0f};
    quill::Quat m_checkpointRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_hasCheckpoint = false;
    float m_stuckTimer = 0.0f;
    AudioClipData m_reviveAudio;

    // Seats the walking character, initialises the car and takes the body (a racing level's first frame).
    void Initialize();
    void OnInputDown(Direction dir);
    void OnInputUp(Direction dir);
    // Driving starts (the countdown's end); a finished race stays finished.
    void OnGameStart();
    void OnGameOver();
    void SetDriving(bool driving) { Driving = driving; }
    // Back to the last checkpoint, as a death zone asks; ignored while not driving.
    void Revive() { Respawn(RespawnCause::DeathZone); }
    void Respawn(RespawnCause cause);
    // A checkpoint passed: where the car comes back.
    void SaveRevivePoint(quill::Transform* point);
    void MultiplyVelocity(float multiplier);
    // The steering direction the held pads make (both or none: straight).
    Direction Steering() const;

protected:
    void OnRegistered() override;
    void OnUpdate() override;
    void OnFixedStep() override;

private:
    quill::Routine RespawnSequence();
    void PlaceAtCheckpoint();

    quill::RoutineSlot m_respawn;
    bool m_warnedNoCheckpoint = false;
};

}  // namespace game
