/*
 * Walks a character by turning it about its planted foot: an input step plants the other leg,
 * which reverses the turn. In play, WalkingFrame takes the height from the ground, places and
 * tilts the body, then rotates it. A forced move, such as the dash, steers the horizontal place
 * through m_targetPosition, with m_beingForceMoved and InSpecial telling the walking code what to
 * leave out. Steps and dash ends probe the ground and lead either to Die or to a new parent and
 * perhaps a new revive point. Initialize must come first, since it finds the legs, model and speed
 * the rest relies on.
 */
#include "game/character/PlayerCharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Trace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/CharacterAudioController.h"
#include "game/character/UserInput.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHooks.h"
#include "game/level/CarriableObject.h"
#include "game/progress/CharacterLibrary.h"
#include "game/progress/LevelData.h"
#include "game/progress/SaveData.h"
#include "game/services/ReportAchievement.h"

namespace game {

namespace {
const bool kRegistered = [] {
    return quill::TypeRegistry::Register<PlayerCharacter>("PlayerCharacter", [](auto& t) {
        t.Field("m_dontDestroyOnLoad", &PlayerCharacter::m_dontDestroyOnLoad);
        t.Field("m_initialRotationSpeed", &PlayerCharacter::m_initialRotationSpeed);
        t.Field("m_rotationSpeedAddPerQuickTap", &PlayerCharacter::m_rotationSpeedAddPerQuickTap);
        t.Field("m_maxRotationSpeed", &PlayerCharacter::m_maxRotationSpeed);
        t.Field("m_runTapMaxInterval", &PlayerCharacter::m_runTapMaxInterval);
        t.Field("m_hopDelay", &PlayerCharacter::m_hopDelay);
        t.Field("m_stepTiltSpeed", &PlayerCharacter::m_stepTiltSpeed);
        t.Field("m_randomAudioOnFootsteps", &PlayerCharacter::m_randomAudioOnFootsteps);
        t.Field("m_specialDistance", &PlayerCharacter::m_specialDistance);
        t.Field("m_specialSpeed", &PlayerCharacter::m_specialSpeed);
        t.Field("m_specialParticles", &PlayerCharacter::m_specialParticles);
        t.Field("m_bumpCurve", &PlayerCharacter::m_bumpCurve);
        t.Field("m_reviveParticle", &PlayerCharacter::m_reviveParticle);
        // Operations scene events call.
        t.Operation("StopForceMove", &PlayerCharacter::StopForceMove);
        t.Operation("StopForceMoveIfInSpecial", &PlayerCharacter::StopForceMoveIfInSpecial);
        t.Operation("EndCarry", &PlayerCharacter::EndCarry);
    });
}();


void Report(AchievementID::ID id) { ReportAchievement::DoReport(id); }

// The controller's local rotation with its roll (about its own forward axis) replaced.
void SetLocalRoll(quill::Transform& t, float roll) {
    quill::Vec3 e = t.LocalEulerAngles();
    e.z = roll;
    t.SetLocalEulerAngles(e);
}
}  // namespace

void PlayerCharacter::OnRegistered() {
    // A forced move without a designer curve eases linearly.
    if (m_bumpCurve.Keys().empty()) m_bumpCurve = quill::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
}

void PlayerCharacter::OnEnable() {
    // Emptied first so that enabling again does not pile up a second set of connections.
    m_inputConnections.clear();
    m_inputConnections.push_back(UserInput::OnDelayedDown.Subscribe(this, &PlayerCharacter::OnInputStep));
    m_inputConnections.push_back(UserInput::OnUp.Subscribe(this, &PlayerCharacter::OnInputStep));
    m_inputConnections.push_back(UserInput::OnDown.Subscribe(this, &PlayerCharacter::OnInputDown));
    m_inputConnections.push_back(UserInput::OnSwipe.Subscribe(this, &PlayerCharacter::OnSwipe));
}

void PlayerCharacter::OnDisable() { m_inputConnections.clear(); }

// --- set-up -------------------------------------------------------------------------------------------------

void PlayerCharacter::Initialize() {
    quill::Transform& self = GetGameObject().GetTransform();
    m_targetPosition = self.Position();
    m_specialCooldown = kSpecialCooldown;

    // A placeholder model placed in the scene makes way for the selected one.
    for (Character* placeholder : GetGameObject().GetComponentsInChildren<Character>(true))
        GetRuntime().Destroy(placeholder->GetGameObject());

    // Without a selected character the library's first item is used. If that is missing too,
    // instance stays null, and the lines below that need the model check for it.
    quill::TemplateRef model = CharacterLibrary::CurrentCharacter;
    if (model.Empty())
        if (const CharacterLibrary* library = CharacterLibrary::Instance.Get())
            if (const CharacterLibraryItem* first = library->ItemAt(0)) model = first->Character;
    quill::GameObject* instance = model.Empty()
        ? nullptr
        : quill::Resources::Instantiate(model, m_targetPosition, self.Rotation(), &self);
    if (!instance) quill::Log::Error("PlayerCharacter: no character model to play with");

    // Must follow the instantiation, because the leg markers are searched among the children, and
    // come before SaveRevivePoint, which reads the current leg.
    AssignLegs();

    m_animController = instance ? instance->GetComponentInChildren<CharacterAnimController>(true) : nullptr;
    if (CharacterAnimController* anim = m_animController.Get()) anim->PlayIdle();
    m_audioController = GetGameObject().GetComponent<CharacterAudioController>();
    m_rb = GetGameObject().GetComponent<quill::Rigidbody>();
    // While walking, the transform is set directly, so physics must not move the body. Die hands
    // it over to physics for a fall or a hit, and Revive takes it back.
    if (quill::Rigidbody* rb = m_rb.Get()) rb->SetKinematic(true);

    m_character = instance ? instance->GetComponent<Character>() : nullptr;
    if (Character* character = m_character.Get()) character->InitializeIngame();

    m_colliders.clear();
    for (quill::Collider* c : GetGameObject().GetComponentsInChildren<quill::Collider>(true)) {
        c->GetGameObject().SetTag("Player");
        m_colliders.emplace_back(c);
    }

    if (GameManager::IsRacing()) {
        // The racing scene's walker is a bystander: no physics of its own.
        if (quill::Rigidbody* rb = m_rb.Get()) GetRuntime().Destroy(*rb);
        for (auto& c : m_colliders)
            if (quill::Collider* collider = c.Get()) GetRuntime().Destroy(*collider);
    }

    // Infinity passes any cooldown test and stays infinite when frame times are added, so the
    // first dash needs no wait.
    SpecialCooldownTimer = std::numeric_limits<float>::infinity();

    // The base speed only grows from level to level.
    float speed = SaveData::GetLastSavedRotationValue();
    const LevelData* data = LevelData::Get();
    const float minimum = data ? data->RotationSpeedMinimum : kDefaultRotationSpeed;
    // Written as a negated test so that a NaN also falls back to the minimum. With a minimum of
    // 150, a saved 120 becomes 150 and is saved as such, while a saved 180 is kept.
    if (!(speed > minimum)) speed = minimum;
    SaveData::SaveLastSavedRotationValue(speed);
    m_initialRotationSpeed = speed;
    m_currentMaxRotationSpeed = speed;

    SaveRevivePoint(false);
}

// Sorts the markers by side; if a side has several, the last one found wins. The right leg starts
// as the planted one, so the first step plants the left.
void PlayerCharacter::AssignLegs() {
    for (LegPivotPoint* leg : GetGameObject().GetComponentsInChildren<LegPivotPoint>(true)) {
        if (leg->LegSide == LegPivotPoint::Side::Left) m_legLeft = leg;
        else m_legRight = leg;
    }
    if (!m_legLeft.Get() || !m_legRight.Get()) quill::Log::Error("PlayerCharacter: the model lacks a left or right leg marker");
    m_currentLeg = m_legRight;
    m_reviveLeg = m_legRight;
}

std::string PlayerCharacter::GetCharacterName() const {
    const Character* character = m_character.Get();
    return character ? character->m_name : std::string();
}

void PlayerCharacter::OnGameStart() { RotationSpeed = m_initialRotationSpeed; }

// --- walking ------------------------------------------------------------------------------------------------

void PlayerCharacter::OnUpdate() {
    if (!GameManager::IsRacing() && GameManager::Instance.Get()) WalkingFrame();
}

void PlayerCharacter::SetCollidersEnabled(bool enabled) {
    for (auto& c : m_colliders)
        if (quill::Collider* collider = c.Get()) collider->SetEnabled(enabled);
}

void PlayerCharacter::PlaceController(quill::Vec3 position) { GetGameObject().GetTransform().SetPosition(position); }

// The order matters: the height and place are set first, then the roll, and only then is the pivot
// read, because both changes move the foot marker the body turns about.
void PlayerCharacter::WalkingFrame() {
    const float dt = static_cast<float>(quill::Time::DeltaTime());
    // Counted before the state check, so the dash also recharges during a cutscene or while
    // waiting for a start.
    SpecialCooldownTimer += dt;
    m_canDoSpecial = SpecialCooldownTimer >= m_specialCooldown;

    CharacterAnimController* anim = m_animController.Get();
    switch (GameManager::CurrentState()) {
    case GameState::InCutscene:
    case GameState::WaitingForStart:
        if (anim) anim->PlayIdle();
        // Off until play begins. The level end and the wait for a revive leave the colliders as
        // they were.
        SetCollidersEnabled(false);
        return;
    case GameState::LevelEnd:
    case GameState::WaitingForRevive:
        if (anim) anim->PlayIdle();
        return;
    case GameState::Ingame:
        break;
    }
    SetCollidersEnabled(true);

    LegPivotPoint* leg = m_currentLeg.Get();
    if (!leg) return;
    quill::Transform& self = GetGameObject().GetTransform();

    // Only the height comes from the ground. If the ray finds none, the target itself is returned
    // and the old height stays.
    m_targetPosition.y = leg->HitpointToGround(m_targetPosition).y;
    // In plain walking the transform is the master for x and z, since the turn below and a moving
    // parent change it there. In a forced move the target set by ForceMoveRoutine is kept instead.
    if (!m_beingForceMoved) {
        const quill::Vec3 now = self.Position();
        m_targetPosition.x = now.x;
        m_targetPosition.z = now.z;
    }
    PlaceController(m_targetPosition);

    // The body rolls towards the planted leg, one step per frame.
    const bool onLeft = leg == m_legLeft.Get();
    const Character* character = m_character.Get();
    const float maxTilt = character ? character->m_stepTilt : 7.0f;
    m_targetStepTilt += onLeft ? m_stepTiltSpeed : -m_stepTiltSpeed;
    m_targetStepTilt = std::clamp(m_targetStepTilt, -maxTilt, maxTilt);
    SetLocalRoll(self, m_targetStepTilt);

    // In a dash the body still follows the ground height and tilts, but the turn, the walk clips
    // and the tap and hop timers pause.
    if (InSpecial) return;

    // The sign of the speed is the direction of the turn: positive about the right foot, negative
    // about the left. Reversing it at every switch is what makes a row of arcs into a walk.
    if (!onLeft) {
        RotationSpeed = m_currentMaxRotationSpeed;
        if (anim) anim->PlayWalkLeft();
    } else {
        RotationSpeed = -m_currentMaxRotationSpeed;
        if (anim) anim->PlayWalkRight();
    }
    m_rotationPoint = leg->GetPivotPoint();
    self.RotateAround(m_rotationPoint, quill::Vec3(0, 1, 0), RotationSpeed * dt);

    WalkHopTimerUpdate();
}

void PlayerCharacter::WalkHopTimerUpdate() {
    const float dt = static_cast<float>(quill::Time::DeltaTime());
    // When no step has come within the interval, the speed gained by quick taps is dropped in one
    // go, not bit by bit.
    if (m_tapTimer > m_runTapMaxInterval) m_currentMaxRotationSpeed = m_initialRotationSpeed;
    // StartHop does not set the timer back, so past the delay this runs in every walking frame
    // until SwitchLeg zeroes it. A standing hop that already plays carries on through these
    // restarts.
    if (m_hopTimer >= m_hopDelay) StartHop();
    m_tapTimer += dt;
    m_hopTimer += dt;
}

void PlayerCharacter::OnInputStep() {
    // A dash blocks steps. Another forced move does not, because ForceMove leaves InSpecial false
    // and only OnSwipe raises it afterwards.
    if (InSpecial || GameManager::IsRacing()) return;
    // The tap check only touches the speed the next walking frame uses, so it may run first: the step's
    // trace then shows the speed the switch leads to.
    RunTapCheck();
    SwitchLeg();
}

// Plants the other leg, then judges the ground beneath it. The leg is changed before the probe, so
// when there is no ground Die pushes the body down at the foot that missed, and the hop and the
// revive point are skipped.
void PlayerCharacter::SwitchLeg() {
    if (!GameManager::IsPlaying()) return;
    LegPivotPoint* planted = m_currentLeg.Get() == m_legLeft.Get() ? m_legRight.Get() : m_legLeft.Get();
    if (!planted) return;
    m_currentLeg = planted;
    TraceLeg("step", *planted, {{"speed", std::abs(m_currentMaxRotationSpeed)}});
    planted->StartRoutine(planted->DelayStepParticle());
    if (CharacterAudioController* audio = m_audioController.Get()) audio->PlayStep();

    if (planted->IntersectsGroundType() == LegPivotPoint::GroundType::None) {
        Die(DeathCause::NotOnGround);
        return;
    }
    if (CharacterAnimController* anim = m_animController.Get()) anim->PlayHop(true);

    // The higher kRandomFootstepChanceFrom is, the rarer the extra sound.
    if (quill::Random::Range(0, 100) >= kRandomFootstepChanceFrom)
        if (auto clip = m_randomAudioOnFootsteps.GetRandomClipSet())
            if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(*clip);

    UpdateParentingGround();
    SaveRevivePoint(false);
    // A step ends the standing hop: the delay counts from zero again and the looping routine is
    // stopped, so it cannot start another hop while walking.
    m_hopTimer = 0.0f;
    StopRoutine(m_hopRoutine);
}

// Rewards steps in quick succession. Say the interval is 0.3 s, the base speed 150, the gain 20
// and the maximum 200: steps 0.2 s apart give 170, 190 and then 200, where the clamp holds. The
// timer must be tested before it is zeroed, as it holds the time since the last step.
void PlayerCharacter::RunTapCheck() {
    if (m_tapTimer <= m_runTapMaxInterval) {
        m_currentMaxRotationSpeed += m_rotationSpeedAddPerQuickTap;
        m_currentMaxRotationSpeed = std::clamp(m_currentMaxRotationSpeed, -m_maxRotationSpeed, m_maxRotationSpeed);
    }
    m_tapTimer = 0.0f;
}

// Detaches first in every case, so stepping from a platform onto firm ground needs no branch of
// its own. As a child of a platform the walker is carried along, and WalkingFrame picks up the new
// x and z from the transform.
void PlayerCharacter::UpdateParentingGround() {
    quill::Transform& self = GetGameObject().GetTransform();
    self.SetParent(nullptr, true);
    LegPivotPoint* leg = m_currentLeg.Get();
    if (leg && leg->IntersectsGroundType() == LegPivotPoint::GroundType::Moving)
        if (quill::Transform* platform = leg->GetIntersectingMovingGroundObject()) self.SetParent(platform, true);
}

void PlayerCharacter::StartHop() {
    m_hopRoutine.Restart(*this, HopSequence());
}

quill::Routine PlayerCharacter::HopSequence() {
    // A standing hop, again each time the last one has finished.
    while (true) {
        if (CharacterAnimController* anim = m_animController.Get()) anim->PlayHop(false);
        // The wait comes before the test so that each round gives up at least one frame. Without
        // an animation controller the test is false at once, and a loop that tested first would
        // never yield.
        do {
            co_await quill::NextFrame{};
        } while (m_animController.Get() && m_animController.Get()->IsHopping());
    }
}

// --- dash and forced moves ----------------------------------------------------------------------------------

void PlayerCharacter::OnSwipe(quill::Vec3 input) {
    // m_canDoSpecial is worked out in WalkingFrame, so the cooldown is judged as of the last
    // walking frame.
    if (GameManager::IsRacing() || !m_canDoSpecial || !GameManager::IsPlaying()) return;
    // The dash goes against the input vector. Taking atan2 of x over y measures the angle from the
    // y axis: input (0, -1) gives drag (0, 1) and heading 0, input (-1, 0) gives drag (1, 0) and
    // heading 90. Adding the camera's yaw makes the heading relative to the view.
    const quill::Vec3 drag = -input;
    float heading = glm::degrees(std::atan2(drag.x, drag.y));
    if (const quill::Camera* camera = quill::Camera::Main())
        heading += camera->GetGameObject().GetTransform().EulerAngles().y;

    quill::Transform& self = GetGameObject().GetTransform();
    self.SetRotation(quill::FromEuler(quill::Vec3(0.0f, heading, 0.0f)));
    ForceMove(self.Forward(), m_specialDistance, m_specialSpeed, [this] { CheckParametersAfterDash(); });
    SpecialCooldownTimer = 0.0f;
    // Must be set after ForceMove, which clears it.
    InSpecial = true;
    quill::Trace::Emit("dash", {{"heading", heading}});

    for (auto& p : m_specialParticles)
        if (quill::ParticleSystem* particles = p.Get()) particles->Play();
    if (CharacterAudioController* audio = m_audioController.Get()) audio->PlayDash();
    IngameUIHooks::HideDashTutorial.Call();
}

// Replaces a forced move under way, whose actionAfter is then dropped. dir is not normalised here,
// so amount is a true distance only for a unit vector.
void PlayerCharacter::ForceMove(quill::Vec3 dir, float amount, float speed, std::function<void()> actionAfter) {
    StopRoutine(m_forceMoveRoutine);
    m_beingForceMoved = true;
    InSpecial = false;
    quill::Vec3 destination = GetGameObject().GetTransform().Position() + dir * amount;
    m_forceMoveRoutine = StartRoutine(ForceMoveRoutine(destination, speed, std::move(actionAfter)));
}

// Moves only m_targetPosition; WalkingFrame puts the body there while m_beingForceMoved is set.
// speed is a rate of progress, not of distance: at 4 the move lasts about a quarter of a second
// however far it goes.
quill::Routine PlayerCharacter::ForceMoveRoutine(quill::Vec3 destination, float speed, std::function<void()> actionAfter) {
    m_currentMaxRotationSpeed = 0.0f;
    float t = 0.0f;
    const quill::Vec3 start = GetGameObject().GetTransform().Position();
    while (t <= 1.0f) {
        // The clamp cuts off a curve that overshoots, so the body never passes the destination or
        // backs up behind the start.
        const float blend = std::clamp(m_bumpCurve.Evaluate(t), 0.0f, 1.0f);
        const quill::Vec3 end(destination.x, m_targetPosition.y, destination.z);
        const float height = m_targetPosition.y;
        m_targetPosition = start + (end - start) * blend;
        m_targetPosition.y = height;  // the walking step follows the ground
        if (LegPivotPoint* leg = m_currentLeg.Get()) m_rotationPoint = leg->GetPivotPoint();
        t += static_cast<float>(quill::Time::DeltaTime()) * speed;
        co_await quill::NextFrame{};
    }
    // Walking resumes at the base speed; what quick taps had added before the move is lost.
    m_currentMaxRotationSpeed = m_initialRotationSpeed;
    // The handle and flags are cleared before the action runs. SaveRevivePoint refuses while
    // either flag is set, so CheckParametersAfterDash could store nothing otherwise, and an action
    // that calls Die or ForceMove must not stop the routine it is running in.
    m_forceMoveRoutine = {};
    InSpecial = false;
    m_beingForceMoved = false;
    if (actionAfter) actionAfter();
}

// Ends the move where the body is, without running its action. The turning speed, which the move
// set to zero, returns to the base once WalkHopTimerUpdate finds the tap interval exceeded.
void PlayerCharacter::StopForceMove() {
    StopRoutine(m_forceMoveRoutine);
    m_beingForceMoved = false;
    InSpecial = false;
}

void PlayerCharacter::StopForceMoveIfInSpecial() {
    if (InSpecial) StopForceMove();
}

// The ground is judged only where the dash ends, so a gap crossed on the way does not kill.
void PlayerCharacter::CheckParametersAfterDash() {
    UpdateParentingGround();
    LegPivotPoint* leg = m_currentLeg.Get();
    if (!leg || leg->IntersectsGroundType() == LegPivotPoint::GroundType::None) Die(DeathCause::NotOnGround);
    else SaveRevivePoint(false);
}

void PlayerCharacter::SetPositionExternally(quill::Vec3 pos) {
    m_targetPosition = quill::Vec3(pos.x, m_targetPosition.y, pos.z);
    // The walker reads its horizontal position back from the transform, so the move is made there too.
    quill::Transform& self = GetGameObject().GetTransform();
    self.SetPosition(quill::Vec3(pos.x, self.Position().y, pos.z));
}

void PlayerCharacter::StartCarry(CarriableObject* obj) {
    if (!GameManager::IsPlaying()) return;
    CarryObject = obj;
    IsCarryingObject = true;
}

void PlayerCharacter::EndCarry() {
    CarriableObject* carried = CarryObject.Get();
    // The carry state is cleared before the object is told, so a call back into this method finds
    // nothing carried and ends there.
    CarryObject = nullptr;
    IsCarryingObject = false;
    if (carried) carried->EndCarry();
}

// --- death and revive ---------------------------------------------------------------------------------------

void PlayerCharacter::SaveRevivePoint(bool forced) {
    // An unforced save is refused in a hazard zone, during a forced move and off normal ground.
    // Moving ground does not qualify because the stored world position would not travel with the
    // platform. A forced save skips all these checks.
    if (!forced) {
        if (IsInHazardZone || InSpecial || m_beingForceMoved) return;
        LegPivotPoint* leg = m_currentLeg.Get();
        if (!leg || leg->IntersectsGroundType() != LegPivotPoint::GroundType::Normal) return;
    }
    const quill::Transform& self = GetGameObject().GetTransform();
    m_revivePoint = self.Position();
    m_reviveRotation = self.Rotation();
    // Kept with the pose, because that pose was checked with this foot over the ground; with the
    // other leg planted the pivot would lie elsewhere.
    m_reviveLeg = m_currentLeg;
}

void PlayerCharacter::Die(DeathCause cause) {
    quill::Transform& self = GetGameObject().GetTransform();
    // Leaving the platform and ending the forced move happen even when the death itself is turned
    // down below.
    if (!GameManager::IsRacing()) self.SetParent(nullptr, true);
    StopRoutine(m_forceMoveRoutine);
    m_beingForceMoved = false;
    InSpecial = false;

    GameManager* gm = GameManager::Get();
    // A death after the level has ended, or while a revive is awaited, is ignored, so its report,
    // sound and animation are not repeated.
    if (!gm || gm->GameState == GameState::LevelEnd || gm->GameState == GameState::WaitingForRevive) return;
    StopRoutine(m_hopRoutine);
    gm->OnLevelFailed(cause);

    quill::Rigidbody* rb = m_rb.Get();
    if (rb) rb->SetInterpolate(true);
    // Only a fall and a hit release the body to physics. The other causes leave it kinematic and
    // rely on the sound and animation played after the switch.
    switch (cause) {
    case DeathCause::NotOnGround:
        if (rb) {
            rb->SetKinematic(false);
            const LegPivotPoint* leg = m_currentLeg.Get();
            // Pushing down at the foot instead of the body's centre can tip the body over as it
            // drops.
            rb->AddForceAtPosition(quill::Vec3(0, -kFallImpulse, 0), leg ? leg->GetPivotPoint() : self.Position(),
                                   quill::ForceMode::Impulse);
        }
        if (CameraManager* camera = CameraManager::Get()) camera->Shake(0.2f, 1.0f);
        Report(AchievementID::ID::ImFine);
        break;
    case DeathCause::Burnt:
        SetLocalRoll(self, 0.0f);
        Report(AchievementID::ID::Toasty);
        break;
    case DeathCause::Squished:
        Report(AchievementID::ID::Splat);
        break;
    case DeathCause::Hit:
        if (rb) {
            rb->SetKinematic(false);
            rb->SetAngularVelocity(quill::Vec3(quill::Random::Range(-kHitSpin, kHitSpin),
                                               quill::Random::Range(-kHitSpin, kHitSpin),
                                               quill::Random::Range(-kHitSpin, kHitSpin)));
            rb->AddForceAtPosition(quill::Vec3(0, kHitImpulse, 0), self.Position(), quill::ForceMode::Impulse);
        }
        Report(AchievementID::ID::Ouch);
        break;
    case DeathCause::Cut:
    case DeathCause::Drown:
        break;
    }
    if (CharacterAudioController* audio = m_audioController.Get()) audio->PlayDead(cause);
    if (CharacterAnimController* anim = m_animController.Get()) anim->PlayDie(cause);
}

void PlayerCharacter::Revive() {
    // The body is made kinematic before the pose is restored, so physics does not go on moving it.
    if (quill::Rigidbody* rb = m_rb.Get()) {
        rb->SetInterpolate(false);
        rb->SetKinematic(true);
    }
    m_currentLeg = m_reviveLeg;
    m_targetPosition = m_revivePoint;
    quill::Transform& self = GetGameObject().GetTransform();
    self.SetPosition(m_revivePoint);
    self.SetRotation(m_reviveRotation);
    // Keeps only the yaw, as the saved rotation may hold the step tilt: (0, 90, 5) becomes (0, 90,
    // 0).
    self.SetRotation(quill::FromEuler(quill::Vec3(0.0f, self.EulerAngles().y, 0.0f)));
    // Read after the pose is restored, since the pivot is the foot's world position.
    if (LegPivotPoint* leg = m_currentLeg.Get()) m_rotationPoint = leg->GetPivotPoint();

    if (CharacterAnimController* anim = m_animController.Get()) {
        anim->Revive();
        anim->PlayIdle();
    }
    if (quill::ParticleSystem* particles = m_reviveParticle.Get()) particles->Play();
    // Makes the dash ready again for any cooldown up to 100 seconds.
    SpecialCooldownTimer += 100.0f;
    // Probes under the restored foot, so it has to follow the new pose and leg.
    UpdateParentingGround();
    if (LegPivotPoint* leg = m_currentLeg.Get()) TraceLeg("revive", *leg, {});
    // Play does not resume by itself: in this state WalkingFrame holds the idle clip and keeps the
    // colliders off until the game starts again.
    if (GameManager* gm = GameManager::Get()) gm->SetGameState(GameState::WaitingForStart);
}

void PlayerCharacter::TraceLeg(const char* event, const LegPivotPoint& leg, nlohmann::ordered_json extra) const {
    if (!quill::Trace::Enabled()) return;
    const quill::Vec3 p = GetGameObject().GetTransform().Position();
    nlohmann::ordered_json fields{{"leg", leg.LegSide == LegPivotPoint::Side::Left ? "Left" : "Right"},
                                  {"position", {p.x, p.y, p.z}}};
    // Written last, so an extra field named "leg" or "position" would replace the standard one.
    for (auto& [key, value] : extra.items()) fields[key] = value;
    quill::Trace::Emit(event, fields);
}

}  // namespace game
