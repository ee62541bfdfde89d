// A character model's animation and death looks: the body clips (idle and one walk per planted leg) on one node,
// the hop on a nested node so a hop plays on top of the walk, the objects shown or hidden at death, the loose
// parts thrown off at the first death of a level play, and the colour and scale effects of burning and squashing.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/character/DeathCause.h"

namespace quill {
class ParticleSystem;
class Renderer;
class Rigidbody;
}  // namespace quill

namespace game {

class Character;

struct CharacterAnimations {
    quill::ClipRef Idle;
    quill::ClipRef WalkLeft;
    quill::ClipRef WalkRight;
    quill::ClipRef HopStill;
    quill::ClipRef HopWalk;
    quill::Ref<quill::ParticleSystem> DieByBurningParticle;
    quill::Ref<quill::ParticleSystem> DieByCutParticle;
};

class CharacterAnimController : public quill::Component {
public:
    static constexpr float kIdleFade = 0.25f;
    static constexpr float kWalkFade = 0.2f;
    static constexpr float kHopWalkFade = 0.15f;
    static constexpr float kExplosionForce = 200.0f;
    static constexpr float kExplosionRadius = 100.0f;
    static inline const quill::Vec3 kSquashedScale{1.2f, 0.1f, 1.2f};

    CharacterAnimations Animations;
    quill::Ref<quill::GameObject> m_characterAnimParent;
    quill::Ref<quill::GameObject> m_hopAnimParent;
    std::vector<quill::Ref<quill::GameObject>> m_objectsToShowOnDeath;
    std::vector<quill::Ref<quill::GameObject>> m_objectsToHideOnDeath;
    std::vector<quill::Ref<quill::Rigidbody>> m_physicObjects;

    // Takes the two animators, the renderers and the Character once; later calls do nothing.
    void Initialize();
    bool Initialized() const { return m_initialized; }

    // Cross-fades the body animator to `clip` by its name.
    void PlayAnimation(const quill::ClipRef& clip, float fadeTime);
    // The clips of the set, requested every frame by the walking controller: played through the states taken at
    // initialisation, not looked up by name (a clip that failed to load was logged then and plays nothing).
    void PlayIdle() { CrossFadeBody(m_idle, kIdleFade); }
    void PlayWalkLeft() { CrossFadeBody(m_walkLeft, kWalkFade); }
    void PlayWalkRight() { CrossFadeBody(m_walkRight, kWalkFade); }
    // Walking hop: restarts at every call. Standing hop: keeps playing if it already plays.
    void PlayHop(bool walkHop);
    bool IsHopping() const;
    void StopAnimations();

    void SetExtraObjectsVisibility(bool visible);
    void SetCharacterVisibility(bool visible);
    void SetAllChildMaterialsColor(quill::Color c);
    // Gives every material of the model back the colour it had when the model was taken at initialisation.
    void RestoreStartColors();

    void PlayDie(DeathCause cause);
    // Once per model: the loose parts fly off and stay off.
    void ExplodePhysicsObjects();
    void Revive();
    bool HasExploded() const { return m_hasExploded; }

    quill::Animation* BodyAnimator() const { return m_characterAnimator.Get(); }
    quill::Animation* HopAnimator() const { return m_hopAnimator.Get(); }

protected:
    void OnCreate() override { Initialize(); }

private:
    quill::Routine BurnSequence();
    quill::Routine ScaleDown(float delay, float duration);
    void StartScaleDown(float delay, float duration);
    void StopEffects();
    void ResetCharacterRoll();
    // Registers `clip` on `animator` unless it has a clip of that name; returns its state (null without one).
    static quill::ClipState* Register(quill::Animation* animator, const quill::ClipRef& clip);
    void CrossFadeBody(quill::ClipState* state, float fadeTime);

    quill::Ref<quill::Animation> m_characterAnimator;
    quill::Ref<quill::Animation> m_hopAnimator;
    // The set's clip states on the two animators (owned by them: used only while the animator lives).
    quill::ClipState* m_idle = nullptr;
    quill::ClipState* m_walkLeft = nullptr;
    quill::ClipState* m_walkRight = nullptr;
    quill::ClipState* m_hopStill = nullptr;
    quill::ClipState* m_hopWalk = nullptr;
    std::vector<quill::Ref<quill::Renderer>> m_renderers;
    // Each renderer's material colour at initialisation (same order as m_renderers): what a revive and the start
    // of a burn go back to, so an untextured model keeps its colours.
    std::vector<quill::Color> m_startColors;
    quill::Ref<Character> m_myCharacter;
    bool m_hasExploded = false;
    bool m_initialized = false;
    quill::RoutineHandle m_burnRoutine;
    quill::RoutineHandle m_scaleRoutine;
};

}  // namespace game
