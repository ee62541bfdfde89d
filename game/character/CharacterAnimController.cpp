/*
 * Drives a character model's body and hop animations and stages its deaths and revival. Initialize
 * comes first: it finds the two animators, registers their clips and records the renderers with
 * their starting colours. PlayDie then picks the effects for a cause, some of which run on over
 * several frames as the burn and scale routines. Revive stops those routines and restores colours,
 * scale and visibility from what Initialize recorded.
 */
#include "game/character/CharacterAnimController.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/character/Character.h"
#include "game/character/PlayerCharacter.h"

namespace game {
namespace {
const bool kRecord = quill::RegisterRecord<CharacterAnimations>("CharacterAnimations", [](auto& r) {
    r.Field("Idle", &CharacterAnimations::Idle);
    r.Field("WalkLeft", &CharacterAnimations::WalkLeft);
    r.Field("WalkRight", &CharacterAnimations::WalkRight);
    r.Field("HopStill", &CharacterAnimations::HopStill);
    r.Field("HopWalk", &CharacterAnimations::HopWalk);
    r.Field("DieByBurningParticle", &CharacterAnimations::DieByBurningParticle);
    r.Field("DieByCutParticle", &CharacterAnimations::DieByCutParticle);
});
const bool kRegistered = quill::TypeRegistry::Register<CharacterAnimController>("CharacterAnimController", [](auto& t) {
    t.Field("Animations", &CharacterAnimController::Animations);
    t.Field("m_characterAnimParent", &CharacterAnimController::m_characterAnimParent);
    t.Field("m_hopAnimParent", &CharacterAnimController::m_hopAnimParent);
    t.Field("m_objectsToShowOnDeath", &CharacterAnimController::m_objectsToShowOnDeath);
    t.Field("m_objectsToHideOnDeath", &CharacterAnimController::m_objectsToHideOnDeath);
    t.Field("m_physicObjects", &CharacterAnimController::m_physicObjects);
    t.Operation("PlayIdle", &CharacterAnimController::PlayIdle);
});

constexpr float kBurnDelay = 0.1f;
constexpr float kBurnDuration = 0.5f;
constexpr float kBurnScaleDelay = 0.75f;
constexpr float kBurnScaleDuration = 0.25f;
constexpr float kShortestScale = 0.01f;

quill::Color Blend(quill::Color a, quill::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// Reuses a state the animator already has under the clip's name and adds the clip only when there
// is none. Returns null for a missing animator or an empty clip, so users of the stored states
// test them first.
quill::ClipState* CharacterAnimController::Register(quill::Animation* animator, const quill::ClipRef& clip) {
    if (!animator || clip.Empty()) return nullptr;
    if (quill::ClipState* state = animator->State(clip.Name())) return state;
    animator->AddClip(clip);
    return animator->State(clip.Name());
}

void CharacterAnimController::Initialize() {
    // A repeated call returns here, which keeps the recorded colours and clip states from being
    // gathered twice.
    if (m_initialized) return;
    m_initialized = true;
    if (quill::GameObject* body = m_characterAnimParent.Get()) m_characterAnimator = body->GetComponent<quill::Animation>();
    if (quill::GameObject* hop = m_hopAnimParent.Get()) m_hopAnimator = hop->GetComponent<quill::Animation>();
    m_idle = Register(m_characterAnimator.Get(), Animations.Idle);
    m_walkLeft = Register(m_characterAnimator.Get(), Animations.WalkLeft);
    m_walkRight = Register(m_characterAnimator.Get(), Animations.WalkRight);
    m_hopStill = Register(m_hopAnimator.Get(), Animations.HopStill);
    m_hopWalk = Register(m_hopAnimator.Get(), Animations.HopWalk);

    // The shadow discs are not part of the model's look: burning does not blacken them.
    m_renderers.clear();
    m_startColors.clear();
    for (quill::Renderer* r : GetGameObject().GetComponentsInChildren<quill::Renderer>(true))
        if (!dynamic_cast<quill::BlobShadow*>(r)) {
            // The two lists grow together, so index i names a renderer and its own colour;
            // RestoreStartColors and BurnSequence depend on that pairing.
            m_renderers.emplace_back(r);
            m_startColors.push_back(r->SharedMaterial().color);
        }
    // The Character may sit above this object or below it; the parents are tried first.
    m_myCharacter = GetGameObject().GetComponentInParent<Character>(true);
    if (!m_myCharacter.Get())
        if (Character* c = GetGameObject().GetComponentInChildren<Character>(true)) m_myCharacter = c;
}

// Goes by the clip's name and does not register it, unlike CrossFadeBody, which takes a state
// obtained earlier.
void CharacterAnimController::PlayAnimation(const quill::ClipRef& clip, float fadeTime) {
    quill::Animation* body = m_characterAnimator.Get();
    if (!body || clip.Empty()) return;
    body->CrossFade(clip.Name(), fadeTime);
}

void CharacterAnimController::CrossFadeBody(quill::ClipState* state, float fadeTime) {
    quill::Animation* body = m_characterAnimator.Get();
    if (!body || !state) return;
    body->CrossFade(*state, fadeTime);
}

// A walking hop cuts off whatever hop is running and starts over, while a standing hop is ignored
// as long as its own clip still plays.
void CharacterAnimController::PlayHop(bool walkHop) {
    quill::Animation* hop = m_hopAnimator.Get();
    if (!hop) return;
    if (walkHop) {
        if (!m_hopWalk) return;
        hop->Stop();
        hop->CrossFade(*m_hopWalk, kHopWalkFade);
    } else {
        if (!m_hopStill || m_hopStill->IsPlaying()) return;
        hop->Play(*m_hopStill);
    }
}

bool CharacterAnimController::IsHopping() const {
    const quill::Animation* hop = m_hopAnimator.Get();
    return hop && hop->IsPlaying();
}

void CharacterAnimController::StopAnimations() {
    if (quill::Animation* body = m_characterAnimator.Get()) body->Stop();
    if (quill::Animation* hop = m_hopAnimator.Get()) hop->Stop();
}

// True gives the death look and false the living one. An object in both lists ends up as the
// second loop sets it.
void CharacterAnimController::SetExtraObjectsVisibility(bool visible) {
    for (const auto& ref : m_objectsToShowOnDeath)
        if (quill::GameObject* o = ref.Get()) o->SetActive(visible);
    for (const auto& ref : m_objectsToHideOnDeath)
        if (quill::GameObject* o = ref.Get()) o->SetActive(!visible);
}

// Shadows need their own call because in a level the projectors are no longer children of the
// model.
void CharacterAnimController::SetCharacterVisibility(bool visible) {
    if (quill::GameObject* hop = m_hopAnimParent.Get()) hop->SetActive(visible);
    if (Character* character = m_myCharacter.Get()) character->SetShadowProjectorVisibility(visible);
}

void CharacterAnimController::SetAllChildMaterialsColor(quill::Color c) {
    for (const auto& ref : m_renderers)
        if (quill::Renderer* r = ref.Get()) r->MaterialInstance().color = c;
}

void CharacterAnimController::RestoreStartColors() {
    for (size_t i = 0; i < m_renderers.size(); ++i)
        if (quill::Renderer* r = m_renderers[i].Get()) r->MaterialInstance().color = m_startColors[i];
}

// Levels the walking character's object when this model sits under one, otherwise the model's own
// object. Only the roll goes; pitch and heading stay.
void CharacterAnimController::ResetCharacterRoll() {
    quill::Transform* t = &GetGameObject().GetTransform();
    if (PlayerCharacter* walker = GetGameObject().GetComponentInParent<PlayerCharacter>(true))
        t = &walker->GetGameObject().GetTransform();
    quill::Vec3 e = t->LocalEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, 0.0f});
}

// Animations stop before the cause is handled, since the idle started for NotOnGround would
// otherwise be stopped too. Drown and Hit add nothing of their own and get just the shared steps:
// stopped animations, swapped objects and flung parts.
void CharacterAnimController::PlayDie(DeathCause cause) {
    StopAnimations();
    SetExtraObjectsVisibility(true);
    switch (cause) {
        case DeathCause::NotOnGround: PlayIdle(); break;
        case DeathCause::Burnt:
            StopRoutine(m_burnRoutine);
            m_burnRoutine = StartRoutine(BurnSequence());
            if (quill::ParticleSystem* p = Animations.DieByBurningParticle.Get()) p->Play();
            ResetCharacterRoll();
            break;
        case DeathCause::Squished:
            // No delay and no duration: ScaleDown turns this into its shortest squash.
            StartScaleDown(0.0f, 0.0f);
            ResetCharacterRoll();
            break;
        case DeathCause::Cut:
            SetCharacterVisibility(false);
            if (quill::ParticleSystem* p = Animations.DieByCutParticle.Get()) p->Play();
            ResetCharacterRoll();
            break;
        case DeathCause::Drown:
        case DeathCause::Hit: break;
    }
    ExplodePhysicsObjects();
}

// Flings the loose parts away from a point one unit above the model's origin. While m_hasExploded
// is set, further calls do nothing, as the parts have already left the model.
void CharacterAnimController::ExplodePhysicsObjects() {
    if (m_hasExploded) return;
    m_hasExploded = true;
    const quill::Vec3 centre = GetGameObject().GetTransform().Position() + quill::Vec3(0.0f, 1.0f, 0.0f);
    for (const auto& ref : m_physicObjects) {
        quill::Rigidbody* rb = ref.Get();
        if (!rb) continue;
        // Detached with the world pose kept, so the model's later shrinking does not shrink the
        // parts as well.
        rb->GetGameObject().GetTransform().SetParent(nullptr, true);
        rb->SetKinematic(false);
        rb->AddExplosionForce(kExplosionForce, centre, kExplosionRadius);
        rb->GetGameObject().SetTagRecursively("Untagged");
    }
}

// Both handles are needed because a burn moves from the first routine to the second partway
// through.
void CharacterAnimController::StopEffects() {
    StopRoutine(m_burnRoutine);
    StopRoutine(m_scaleRoutine);
}

void CharacterAnimController::Revive() {
    // Has to come first: a burn or squash still running would overwrite the restored colours and
    // scale on a later frame.
    StopEffects();
    RestoreStartColors();
    GetGameObject().GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    SetExtraObjectsVisibility(false);
    SetCharacterVisibility(true);
}

void CharacterAnimController::StartScaleDown(float delay, float duration) {
    StopRoutine(m_scaleRoutine);
    m_scaleRoutine = StartRoutine(ScaleDown(delay, duration));
}

// Waits 0.1 s, darkens over 0.5 s, then hands over to ScaleDown, which waits 0.75 s and shrinks
// over 0.25 s, about 1.6 s in all. Each step blends from the recorded colour rather than the
// current one, so at 0.25 s a red of 0.8 is at 0.4.
quill::Routine CharacterAnimController::BurnSequence() {
    co_await quill::Seconds{kBurnDelay};
    for (float t = 0.0f; t < kBurnDuration; t += static_cast<float>(quill::Time::DeltaTime())) {
        const float k = t / kBurnDuration;
        for (size_t i = 0; i < m_renderers.size(); ++i)
            if (quill::Renderer* r = m_renderers[i].Get())
                r->MaterialInstance().color = Blend(m_startColors[i], quill::Color::Black, k);
        co_await quill::NextFrame{};
    }
    // The loop ends before k reaches 1, so the full black is set here.
    SetAllChildMaterialsColor(quill::Color::Black);
    StartScaleDown(kBurnScaleDelay, kBurnScaleDuration);
}

quill::Routine CharacterAnimController::ScaleDown(float delay, float duration) {
    // A duration of 0 would skip the loop altogether; 0.01 s gives it at least one pass at full
    // scale before the squash.
    if (duration <= 0.0f) duration = kShortestScale;
    co_await quill::Seconds{delay};
    quill::Transform& t = GetGameObject().GetTransform();
    // The shrink starts from a scale of 1 whatever the model's current scale is, matching the
    // scale Revive restores.
    const quill::Vec3 from{1.0f, 1.0f, 1.0f};
    for (float elapsed = 0.0f; elapsed < duration; elapsed += static_cast<float>(quill::Time::DeltaTime())) {
        t.SetLocalScale(from + (kSquashedScale - from) * (elapsed / duration));
        co_await quill::NextFrame{};
    }
    // Sets the exact end value, which the loop stops short of.
    t.SetLocalScale(kSquashedScale);
}

}  // namespace game
