/*
 * Drives a toaster that slides along a rail after the character and shoots toast at it, with its
 * animation keyframes deciding the timing. InitializeToaster only plays the turn-on clip; a
 * keyframe of the proxy then sets hasBeenInitialized, which lets OnUpdate move, aim and count
 * time. When the delay has passed, OnUpdate plays the pre-attack clip, and another keyframe resets
 * the timer and shoots. ShutdownToaster clears the flag, which halts OnUpdate's work until the
 * turn-on keyframe comes again.
 */
#include "game/enemies/ToasterRailsEnemy.h"

#include <algorithm>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioManager.h"
#include "game/camera/LookDirection.h"
#include "game/character/PlayerCharacter.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ToasterRailsEnemy>("ToasterRailsEnemy", [](auto& t) {
    t.Field("toaster", &ToasterRailsEnemy::toaster);
    t.Field("weaponNose", &ToasterRailsEnemy::weaponNose);
    t.Field("toastPrefab", &ToasterRailsEnemy::toastPrefab);
    t.Field("leftStopper", &ToasterRailsEnemy::leftStopper);
    t.Field("rightStopper", &ToasterRailsEnemy::rightStopper);
    t.Field("toastShoot", &ToasterRailsEnemy::toastShoot);
    t.Field("toasterAnimation", &ToasterRailsEnemy::toasterAnimation);
    t.Field("toasterSleeping", &ToasterRailsEnemy::toasterSleeping);
    t.Field("toasterTurnOn", &ToasterRailsEnemy::toasterTurnOn);
    t.Field("toasterPreAttack", &ToasterRailsEnemy::toasterPreAttack);
    t.Field("toasterTurnOff", &ToasterRailsEnemy::toasterTurnOff);
    t.Field("delayBetweenAttacks", &ToasterRailsEnemy::delayBetweenAttacks);
    t.Field("shootingPower", &ToasterRailsEnemy::shootingPower);
    t.Field("aimOffset", &ToasterRailsEnemy::aimOffset);
    t.Field("m_moveSmoothing", &ToasterRailsEnemy::m_moveSmoothing);
    t.Operation("InitializeToaster", &ToasterRailsEnemy::InitializeToaster);
    t.Operation("ShutdownToaster", &ToasterRailsEnemy::ShutdownToaster);
    t.Operation("PreAttack", &ToasterRailsEnemy::PreAttack);
    t.Operation("ToasterPreAttackCompleted", &ToasterRailsEnemy::ToasterPreAttackCompleted);
    t.Operation("Shoot", &ToasterRailsEnemy::Shoot);
    t.Operation("ToasterAnimationCompleted", &ToasterRailsEnemy::ToasterAnimationCompleted);
    t.Operation("PlaySound", &ToasterRailsEnemy::PlaySound);
});

std::optional<level_setup::Problem> SetupProblem(const ToasterRailsEnemy& t) {
    if (!t.GetGameObject().GetComponentInChildren<GenericAnimationProxy>(true))
        return level_setup::Problem{"components", "ToasterRailsEnemy needs a GenericAnimationProxy among its "
                                                  "children (its clips' keyframes arm it and make it shoot)"};
    return std::nullopt;
}
const bool kChecked = level_setup::CheckContent<ToasterRailsEnemy>(&SetupProblem);
}  // namespace

void ToasterRailsEnemy::OnEnable() {
    m_animProxy = GetGameObject().GetComponentInChildren<GenericAnimationProxy>(true);
    GenericAnimationProxy* proxy = m_animProxy.Get();
    // Without a proxy nothing is subscribed, so no keyframe can arm the toaster or make it shoot.
    if (!level_setup::Accept(SetupProblem(*this), GetGameObject()) || !proxy) return;
    m_turnedOn = proxy->OnAction01.Subscribe(this, &ToasterRailsEnemy::ToasterAnimationCompleted);
    m_preAttacked = proxy->OnAction02.Subscribe(this, &ToasterRailsEnemy::ToasterPreAttackCompleted);
    m_sound = proxy->OnAction03.Subscribe(this, &ToasterRailsEnemy::PlaySound);
}

// Pairs with OnEnable, which subscribes anew each time; without this, re-enabling could leave
// keyframes handled by old connections too.
void ToasterRailsEnemy::OnDisable() {
    m_turnedOn.Disconnect();
    m_preAttacked.Disconnect();
    m_sound.Disconnect();
}

void ToasterRailsEnemy::OnFirstFrame() { PlayClip(toasterSleeping); }

void ToasterRailsEnemy::PlayClip(const quill::ClipRef& clip) {
    if (quill::Animation* animation = toasterAnimation.Get(); animation && !clip.Empty()) animation->Play(clip.Name());
}

// Does not arm the toaster itself: hasBeenInitialized stays as it is until the clip's keyframe
// calls ToasterAnimationCompleted.
void ToasterRailsEnemy::InitializeToaster() { PlayClip(toasterTurnOn); }

void ToasterRailsEnemy::ShutdownToaster() {
    // Stops movement and attacks from the next update on, without waiting for the turn-off clip.
    // The attack timer keeps its value, so a later turn-on counts on from there.
    hasBeenInitialized = false;
    PlayClip(toasterTurnOff);
}

void ToasterRailsEnemy::ToasterAnimationCompleted() { hasBeenInitialized = true; }

void ToasterRailsEnemy::PreAttack() {
    // Asking for the clip while it plays does not restart it.
    quill::Animation* animation = toasterAnimation.Get();
    if (!animation || toasterPreAttack.Empty() || animation->IsPlaying(toasterPreAttack.Name())) return;
    animation->Play(toasterPreAttack.Name());
}

void ToasterRailsEnemy::OnUpdate() {
    if (!hasBeenInitialized) return;
    const float dt = static_cast<float>(quill::Time::DeltaTime());
    time += dt;
    // The timer is reset only by the pre-attack keyframe, so with a delay of 2 s this call repeats
    // every frame from just past 2 s until then; PreAttack's playing check absorbs the repeats.
    if (time > delayBetweenAttacks) PreAttack();

    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    quill::GameObject* body = toaster.Get();
    const quill::GameObject* left = leftStopper.Get();
    const quill::GameObject* right = rightStopper.Get();
    if (!player || !body || !left || !right) return;
    const quill::Vec3 character = player->GetTransform().Position();
    // Sorting the two ends lets the stoppers stand either way round; std::clamp below needs lo not
    // to exceed hi.
    const float lo = std::min(left->GetTransform().Position().x, right->GetTransform().Position().x);
    const float hi = std::max(left->GetTransform().Position().x, right->GetTransform().Position().x);
    quill::Transform& rail = body->GetTransform();
    quill::Vec3 at = rail.Position();
    // Only x follows the character; height and depth stay the body's own.
    const quill::Vec3 goal(character.x, at.y, at.z);
    // Covers a share of the remaining distance: with smoothing 5 and a 0.02 s frame the share is
    // 0.1, so a body at x 0 chasing x 10 moves to 1. The cap at 1 keeps a long frame from
    // overshooting: 0.5 s would otherwise give 2.5.
    at += (goal - at) * std::min(1.0f, m_moveSmoothing * dt);
    // The character may walk past the stoppers, but the body halts at the nearer one.
    at.x = std::clamp(at.x, lo, hi);
    rail.SetPosition(at);

    // Both bounds are exclusive. With the character outside them the nose keeps its last rotation,
    // though attacks go on.
    if (character.x > lo && character.x < hi)
        if (quill::GameObject* nose = weaponNose.Get()) {
            quill::Transform& muzzle = nose->GetTransform();
            // Taken after the body has moved, so a nose attached to it aims from its new place;
            // aimOffset shifts the target point vertically.
            const quill::Vec3 aim = character + quill::Vec3(0.0f, aimOffset, 0.0f) - muzzle.Position();
            muzzle.SetRotation(LookAlong(aim, muzzle.Rotation()));
        }
}

void ToasterRailsEnemy::ToasterPreAttackCompleted() {
    // Counting restarts at the shot rather than at the start of the clip, so the delay between
    // attacks does not include the wind-up.
    time = 0.0f;
    Shoot();
}

void ToasterRailsEnemy::Shoot() {
    const quill::GameObject* nose = weaponNose.Get();
    // Without a nose the toaster's own transform gives the toast its position and direction.
    const quill::Transform& muzzle = nose ? nose->GetTransform() : GetTransform();
    if (quill::GameObject* toast = quill::Resources::Instantiate(toastPrefab.Name(), muzzle.Position(), muzzle.Rotation()))
        if (quill::Rigidbody* rb = toast->GetComponent<quill::Rigidbody>())
            rb->AddForce(muzzle.Forward() * shootingPower, quill::ForceMode::Impulse);
    PlaySound();
}

// Reached from Shoot and from a keyframe of its own; the sound comes from the moving body, or from
// this object if no body is set.
void ToasterRailsEnemy::PlaySound() {
    if (!toastShoot.IsValid()) return;
    const quill::GameObject* body = toaster.Get();
    const quill::Vec3 at = body ? body->GetTransform().Position() : GetTransform().Position();
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(toastShoot, at);
}

}  // namespace game
