/*
 * Turns contacts with a prop into points. Both contact callbacks lead to Trigger, which first
 * offers a collision sound, then lets a player contact through once to score, show the points and
 * run the custom events. It ends in Break, which disables the object at once, or in Hit, which
 * pushes it and destroys it later. Both use what OnFirstFrame prepared: the explosion for Break,
 * the body for Hit.
 */
#include "game/racing/RacingScoreObject.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/ingame_ui/DeathCauseEffect.h"
#include "game/ingame_ui/IngameUIManager.h"

namespace game {
namespace {
const bool kTypes = quill::RegisterEnum<RacingScoreObject::Type>(
    {{"Physics", RacingScoreObject::Type::Physics}, {"Destroy", RacingScoreObject::Type::Destroy}});
const bool kRegistered = quill::TypeRegistry::Register<RacingScoreObject>("RacingScoreObject", [](auto& t) {
    t.Field("m_type", &RacingScoreObject::m_type);
    t.Field("m_points", &RacingScoreObject::m_points);
    t.Field("m_scoreAudio", &RacingScoreObject::m_scoreAudio);
    t.Field("m_impactMultiplier", &RacingScoreObject::m_impactMultiplier);
    t.Field("m_objectsToHideOnCollision", &RacingScoreObject::m_objectsToHideOnCollision);
    t.Field("m_collisionAudio", &RacingScoreObject::m_collisionAudio);
    t.Field("m_minDelayBetweenAudioClips", &RacingScoreObject::m_minDelayBetweenAudioClips);
    t.Field("m_destroyAfterSeconds", &RacingScoreObject::m_destroyAfterSeconds);
    t.Field("m_explosionEffectPrefab", &RacingScoreObject::m_explosionEffectPrefab);
    t.Field("m_customEvents", &RacingScoreObject::m_customEvents);
    t.Field("m_activated", &RacingScoreObject::m_activated);
    t.Operation("AddPoints", &RacingScoreObject::AddPoints);
    t.Operation("Hit", &RacingScoreObject::Hit);
    t.Operation("Break", &RacingScoreObject::Break);
    t.Operation("PlayRandomAudioClip", &RacingScoreObject::PlayRandomAudioClip);
    t.Operation("StartCustomEvents", &RacingScoreObject::StartCustomEvents);
});
}  // namespace

void RacingScoreObject::OnFirstFrame() {
    // Infinity stays infinity when frame time is added, so the first contact passes the delay
    // check whatever the delay is set to.
    m_audioTimer = std::numeric_limits<float>::infinity();
    if (m_type == Type::Physics) {
        m_rb = GetGameObject().GetComponent<quill::Rigidbody>();
        if (!m_rb) quill::Log::Error("Couldn't find Rigidbody on " + GetGameObject().Path());
        return;
    }
    m_explosionEffect = ExplosionEffect::SpawnFor(*this, m_explosionEffectPrefab);
}

// Unscaled time keeps the gap between sounds the same in real seconds when the game's time scale
// changes.
void RacingScoreObject::OnUpdate() { m_audioTimer += static_cast<float>(quill::Time::UnscaledDeltaTime()); }

void RacingScoreObject::OnTriggerEnter(quill::Collider& other) { Trigger(other.GetGameObject()); }

void RacingScoreObject::OnCollisionEnter(const quill::Collision& collision) {
    if (collision.gameObject) Trigger(*collision.gameObject);
}

void RacingScoreObject::Trigger(quill::GameObject& other) {
    PlayRandomAudioClip();
    if (!other.CompareTag("Player") || m_activated) return;
    quill::SetActive(m_objectsToHideOnCollision, false);
    // Set before the points and the custom events, so a further contact that they cause can't
    // score again.
    m_activated = true;
    AddPoints();
    if (m_scoreAudio.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_scoreAudio);
    if (IngameUIManager* ui = IngameUIManager::Instance.Get())
        if (DeathCauseEffect* effect = ui->DeathCauseEffect.Get()) effect->AnimateRacingObject(m_points);
    StartCustomEvents();
    if (m_type == Type::Destroy) Break();
    else Hit();
}

void RacingScoreObject::AddPoints() {
    if (GameManager* manager = GameManager::Get()) manager->AddPoints(m_points);
}

void RacingScoreObject::PlayRandomAudioClip() {
    // With the default delay of 0.5 s, a contact 0.3 s after the last sound is silent and leaves
    // the timer running, so a steady rattle still sounds about twice a second.
    if (m_collisionAudio.Sets.empty() || m_audioTimer < m_minDelayBetweenAudioClips) return;
    if (GameManager::CurrentState() != GameState::Ingame) return;
    m_audioTimer = 0.0f;
    if (std::optional<AudioClipData> clip = m_collisionAudio.GetRandomClipSet())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(*clip, GetTransform().Position());
}

void RacingScoreObject::Hit() {
    if (quill::Rigidbody* rb = m_rb.Get()) {
        // The push points from the character to the object, and distance does not weaken it: a
        // character at (0, 0, 0), an object at (3, 0, 4) and a multiplier of 2 give the impulse
        // (1.2, 0, 1.6). Without a character the object's own position stands in, which gives no
        // push.
        const PlayerCharacter* player = PlayerCharacter::Instance.Get();
        const quill::Vec3 from = player ? player->GetTransform().Position() : GetTransform().Position();
        // A character at the object's own point pushes nowhere.
        const quill::Vec3 impulse = quill::NormalizeOr(GetTransform().Position() - from) * m_impactMultiplier;
        if (impulse != quill::Vec3(0.0f)) rb->AddForce(impulse, quill::ForceMode::Impulse);
    }
    // Done even without a body or a push, so a scored prop still goes away; the delay leaves it
    // time to tumble.
    GetRuntime().Destroy(GetGameObject(), m_destroyAfterSeconds);
}

void RacingScoreObject::Break() {
    if (ExplosionEffect* effect = m_explosionEffect.Get()) effect->Play();
    // Subscribers are told while the object is still active.
    if (OnDestroy.HasSubscribers()) OnDestroy.Raise();
    GetGameObject().SetActive(false);
}

}  // namespace game
