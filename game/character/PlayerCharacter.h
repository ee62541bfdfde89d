// The walking character: it stands on one planted leg and turns about it at a steady speed; each touch plants
// the swinging leg, quick taps speed it up, a swipe dashes, planting on nothing kills it and a revive puts it
// back on its last safe point. Expects the level's GameManager, UserInput and LevelData, a Rigidbody and a
// CharacterAudioController on its own object, and the character library for the model it instantiates.
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/audio/AudioClipDataList.h"
#include "game/character/CarriableObject.h"
#include "game/character/DeathCause.h"
#include "game/character/LegPivotPoint.h"
#include "game/core/SingletonBehaviour.h"

namespace quill {
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace quill

namespace game {

class Character;
class CharacterAnimController;
class CharacterAudioController;

class PlayerCharacter : public SingletonBehaviour<PlayerCharacter> {
public:
    using DeathCause = ::game::DeathCause;

    PlayerCharacter() { m_dontDestroyOnLoad = false; }

    static constexpr float kDefaultRotationSpeed = 230.0f;
    static constexpr float kSpecialCooldown = 0.55f;
    static constexpr int kRandomFootstepChanceFrom = 91;  // of a 0..99 draw
    static constexpr float kFallImpulse = 7.0f;
    static constexpr float kHitImpulse = 7.0f;
    static constexpr float kHitSpin = 10.0f;  // rad/s per axis, either way

    // Walking (designer fields and state).
    float RotationSpeed = 0.0f;  // signed turning speed of this frame, degrees per second
    float m_initialRotationSpeed = kDefaultRotationSpeed;
    float m_currentMaxRotationSpeed = kDefaultRotationSpeed;
    float m_rotationSpeedAddPerQuickTap = 0.0f;
    float m_maxRotationSpeed = kDefaultRotationSpeed;
    float m_runTapMaxInterval = 0.5f;
    float m_tapTimer = 0.0f;
    float m_hopDelay = 1.0f;
    float m_hopTimer = 0.0f;
    float m_targetStepTilt = 0.0f;
    float m_stepTiltSpeed = 1.0f;
    AudioClipDataList m_randomAudioOnFootsteps;

    // Dash and forced moves.
    float m_specialDistance = 5.0f;
    float m_specialSpeed = 3.0f;
    float m_specialCooldown = kSpecialCooldown;
    float SpecialCooldownTimer = std::numeric_limits<float>::infinity();
    bool m_canDoSpecial = true;
    bool InSpecial = false;
    std::vector<quill::Ref<quill::ParticleSystem>> m_specialParticles;
    quill::AnimationCurve m_bumpCurve;
    bool m_beingForceMoved = false;

    // Hazards and carrying.
    bool IsInHazardZone = false;
    bool IsCarryingObject = false;
    quill::Ref<CarriableObject> CarryObject;

    // Revive.
    quill::Ref<quill::ParticleSystem> m_reviveParticle;

    // Set up by GameManager on the level's first frame.
    void Initialize();
    // Called by GameManager when play starts (walking).
    void OnGameStart();

    void SetRotationSpeed(float speed) { RotationSpeed = speed; }
    LegPivotPoint* CurrentLeg() const { return m_currentLeg.Get(); }
    LegPivotPoint* LeftLeg() const { return m_legLeft.Get(); }
    LegPivotPoint* RightLeg() const { return m_legRight.Get(); }
    // The instantiated model's name ("" before Initialize).
    std::string GetCharacterName() const;
    Character* GetCharacter() const { return m_character.Get(); }
    CharacterAnimController* AnimController() const { return m_animController.Get(); }
    CharacterAudioController* AudioController() const { return m_audioController.Get(); }
    quill::Vec3 RotationPoint() const { return m_rotationPoint; }
    quill::Vec3 TargetPosition() const { return m_targetPosition; }
    quill::Vec3 RevivePoint() const { return m_revivePoint; }

    // Touch listeners (UserInput's events, attached while enabled).
    void OnInputDown() {}
    void OnInputDelayedDown();
    void OnInputUp();
    // `input` points from the pointer back to where the touch began (screen axes, y up).
    void OnSwipe(quill::Vec3 input);

    void ForceMove(quill::Vec3 dir, float amount, float speed, std::function<void()> actionAfter);
    void StopForceMove();
    void StopForceMoveIfInSpecial();
    void SetPositionExternally(quill::Vec3 pos);
    void StartCarry(CarriableObject* obj);
    void EndCarry();

    // Attaches the character to the moving ground under its current leg, or detaches it from any parent.
    void UpdateParentingGround();

    void Die(DeathCause cause);
    void SaveRevivePoint(bool forced);
    void Revive();

protected:
    void OnRegistered() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void TraceLeg(const char* event, const LegPivotPoint& leg, nlohmann::ordered_json extra) const;
    void AssignLegs();
    void WalkingFrame();
    void WalkHopTimerUpdate();
    void SwitchLeg(bool forced);
    void RunTapCheck();
    void StartHop();
    quill::Routine HopSequence();
    quill::Routine ForceMoveRoutine(quill::Vec3 destination, float speed, std::function<void()> actionAfter);
    void CheckParametersAfterDash();
    void SetCollidersEnabled(bool enabled);
    void PlaceController(quill::Vec3 position);

    quill::Ref<LegPivotPoint> m_legLeft, m_legRight, m_currentLeg, m_reviveLeg;
    quill::Ref<Character> m_character;
    quill::Ref<CharacterAnimController> m_animController;
    quill::Ref<CharacterAudioController> m_audioController;
    quill::Ref<quill::Rigidbody> m_rb;
    std::vector<quill::Ref<quill::Collider>> m_colliders;
    quill::Vec3 m_rotationPoint{0.0f};
    quill::Vec3 m_targetPosition{0.0f};
    quill::Vec3 m_revivePoint{0.0f};
    quill::Quat m_reviveRotation{1, 0, 0, 0};
    quill::RoutineHandle m_hopRoutine{};
    quill::RoutineHandle m_forceMoveRoutine{};
    std::vector<quill::Connection> m_inputConnections;
};

}  // namespace game
