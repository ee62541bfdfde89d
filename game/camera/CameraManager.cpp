/*
 * Builds the camera rig and moves it every frame towards a target pose. Cutscene events, or the
 * rig's own LocalStaticTarget during play, supply that pose through SetTargetData, and
 * UpdateCamera moves CameraMoveParent, which carries the camera. OnFirstFrame must have built the
 * rig before updates do anything. The introduction uses a timed blend between two poses, while
 * everything after it uses damping from the current pose. Cutscene calls switch between these
 * sources and restore speed and time scale at the end.
 */
#include "game/camera/CameraManager.h"

#include <optional>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/camera/CameraEventSequence.h"
#include "game/camera/CameraSetup_NewDefault.h"
#include "game/camera/FollowTarget.h"
#include "game/camera/IngameCamera.h"
#include "game/camera/InterpolateRotations.h"
#include "game/camera/LookAtPlayer.h"
#include "game/camera/LookDirection.h"
#include "game/camera/TargetRotator.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHooks.h"
#include "game/progress/LevelData.h"

namespace game {

namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraManager>("CameraManager", [](auto& t) {
    t.Field("m_defaultSpeed", &CameraManager::m_defaultSpeed);
    t.Field("m_dontDestroyOnLoad", &CameraManager::m_dontDestroyOnLoad);
    t.Operation("EndCutscene", &CameraManager::EndCutscene);
    t.Operation("SkipCutscene", &CameraManager::SkipCutscene);
    t.Operation("SetCameraFollowerSpeed", &CameraManager::SetCameraFollowerSpeed);
    t.Operation("SetCameraSpeed", &CameraManager::SetCameraSpeed);
    t.Operation("SetCameraEnabled", &CameraManager::SetCameraEnabled);
});

float Dt() { return static_cast<float>(quill::Time::DeltaTime()); }
}  // namespace

// A registered source has the last word: if it answers with null, there is no introduction, and
// LevelData is not asked.
CameraEventSequence* CameraManager::StartSequence() const {
    if (std::optional<CameraEventSequence*> source = StartSequenceSource.Call()) return *source;
    const LevelData* data = LevelData::Instance.Get();
    return data ? data->StartCameraEventSequence.Get() : nullptr;
}

// --- start of the level --------------------------------------------------------------------------------------

void CameraManager::OnFirstFrame() {
    ::game::IngameCamera* ingame = GetRuntime().FindFirst<::game::IngameCamera>();
    if (!ingame) {
        quill::Log::Error("CameraManager found no IngameCamera in the scene: the camera stays where it is");
        return;
    }
    IngameCamera = ingame;
    // An explicit reference on the in-game camera wins over a camera component on the same object.
    Camera = ingame->Camera ? ingame->Camera : quill::Ref<quill::Camera>(ingame->GetGameObject().GetComponent<quill::Camera>());
    m_targetData = m_previousTargetData = m_targetSmoothData = PositionRotationPair();
    if (!InstantiateCameraObjects()) return;
    // Stays false on the early returns above, which keeps OnUpdate from touching a rig that was
    // never built.
    m_ready = true;
    StartLevelIntroduction();
    Speed = m_defaultSpeed;
}

// Builds this tree: the CameraFollower anchor, which follows the player, holds LocalStaticTarget
// and CameraMoveParent, and the latter holds the camera. Moving the anchor therefore carries the
// resting target along. Without a player the anchor starts at the camera's own position.
bool CameraManager::InstantiateCameraObjects() {
    quill::Transform& camera = IngameCamera->GetTransform();
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    const quill::Vec3 playerPos = player ? player->GetGameObject().GetTransform().Position() : camera.Position();

    quill::GameObject* anchor = quill::GameObject::Create("CameraFollower");
    quill::Transform& anchorT = anchor->GetTransform();
    anchorT.SetPosition(playerPos);
    FollowTarget* follower = anchor->AddComponent<FollowTarget>();
    follower->m_speed = kFollowerSpeed;
    if (player) follower->m_target = &player->GetGameObject();
    follower->m_followAfterDeath = false;
    follower->m_followOnYAxis = true;
    // The anchor takes the camera's yaw alone. Pitch stays with the children, so "behind the
    // player" remains level when a setup pulls the camera back along the anchor's z axis.
    anchorT.SetRotation(quill::FromEuler(quill::Vec3(0.0f, camera.EulerAngles().y, 0.0f)));
    CameraFollower = follower;

    RotationInterpolator = anchor->AddComponent<InterpolateRotations>();
    m_defaultRot = anchorT.Rotation();

    quill::GameObject* localTarget = quill::GameObject::Create("LocalStaticTarget");
    quill::GameObject* moveParent = quill::GameObject::Create("CameraMoveParent");
    for (quill::GameObject* o : {localTarget, moveParent}) {
        o->GetTransform().SetPositionAndRotation(camera.Position(), camera.Rotation());
        o->GetTransform().SetParent(&anchorT, true);
    }
    LocalStaticTarget = localTarget;
    CameraMoveParent = moveParent;
    camera.SetParent(&moveParent->GetTransform(), true);

    ::game::LookAtPlayer* look = moveParent->AddComponent<::game::LookAtPlayer>();
    look->m_active = false;
    look->m_speed = kLookAtPlayerSpeed;
    LookAtPlayer = look;

    TargetRotator = anchor->AddComponent<::game::TargetRotator>();

    // With no local offset the camera sits exactly on the move parent, so placing that parent
    // places the camera. The defaults below are measured after this step.
    camera.SetLocalPosition(quill::Vec3(0.0f));
    camera.SetLocalRotation(quill::Quat(1.0f, 0.0f, 0.0f, 0.0f));

    const quill::Vec3 cameraPos = camera.Position();
    m_defaultPosY = cameraPos.y;
    m_defaultRotX = camera.EulerAngles().x;
    // The camera's height is replaced by the player's, making this a horizontal distance: a camera
    // at (0,8,-6) and a player at the origin give 6, not 10.
    m_defaultDistance = quill::Distance(quill::Vec3(cameraPos.x, playerPos.y, cameraPos.z), playerPos);
    return true;
}

void CameraManager::StartLevelIntroduction() {
    CameraEventSequence* introduction = StartSequence();
    // Set before the check below, so that even a level without a sequence goes through the
    // first-update branch that ends the introduction.
    LevelIntroduction = true;
    if (!introduction) {
        // Without an introduction the level is let go at once (in the first update, after every first frame).
        quill::Log::Error("The level has no StartCameraEventSequence: it starts without an introduction");
        return;
    }
    m_introduction = introduction;
    const PositionRotationPair first = introduction->GetCameraWorldDataByIndex(0);
    if (quill::GameObject* moveParent = CameraMoveParent.Get()) first.ApplyTo(moveParent->GetTransform());
    // Both ends of the blend start equal and the rig already stands there, so the first frames
    // hold still instead of gliding in from the identity pose. This must come before Activate,
    // whose events move the targets on.
    m_previousTargetData = m_targetData = first;
    m_introTimer = 0.0f;
    introduction->Activate();
}

// --- every frame --------------------------------------------------------------------------------------------

void CameraManager::OnUpdate() {
    if (!m_ready) return;
    // No introduction was found, so no routine will ever end it. The cutscene is closed here
    // without a setup, and clearing the flag makes this happen once.
    if (LevelIntroduction && !m_introduction.WasSet()) {
        EndCutscene(nullptr);
        LevelIntroduction = false;
    }

    m_shakeTimer += Dt();
    const GameState state = GameManager::CurrentState();
    // In these two states the target is not refreshed, so the camera settles on the last one
    // given.
    if (state != GameState::LevelEnd && state != GameState::WaitingForRevive) {
        if (state == GameState::InCutscene) {
            // A press is ignored until kSkipAfter has passed since the cutscene began, so a tap
            // left over from play doesn't skip it at once.
            if (quill::Input::PointerWentDown() && m_cutsceneSkippable && m_cutsceneSkipTimer >= kSkipAfter &&
                !m_cutsceneSkipped)
                SkipCutscene();
        } else if (CurrentCameraType == CameraType::Default || CurrentCameraType == CameraType::SmoothRotation ||
                   CurrentCameraType == CameraType::ThirdPerson) {
            // The local target moves with the anchor, so its world pose has to be read again each
            // frame for the camera to keep up with the player.
            if (const quill::GameObject* localTarget = LocalStaticTarget.Get()) {
                m_localStaticTargetData = PositionRotationPair::Of(localTarget->GetTransform());
                SetTargetData(m_localStaticTargetData);
            }
        }
    }
    UpdateCamera();
    m_cutsceneSkipTimer += Dt();
}

void CameraManager::UpdateCamera() {
    quill::GameObject* moveParent = CameraMoveParent.Get();
    if (moveParent) {
        const float dt = Dt();
        if (LevelIntroduction) {
            // The timer eases the blend from 0 to 1: at 0.25 it is about 0.16 of the way, at 0.5
            // halfway. With a StartCameraSpeed of 0.5 a move takes two seconds. Speed plays no
            // part here.
            const float a = quill::SmoothStep(0.0f, 1.0f, m_introTimer);
            m_targetSmoothData.Position = quill::Lerp(m_previousTargetData.Position, m_targetData.Position, a);
            m_targetSmoothData.Rotation = quill::Nlerp(m_previousTargetData.Rotation, m_targetData.Rotation, a);
            const LevelData* data = LevelData::Instance.Get();
            m_introTimer += dt * (data ? data->StartCameraSpeed : 1.0f);
        } else {
            const quill::Transform& from = IngameCamera ? IngameCamera->GetTransform() : moveParent->GetTransform();
            // Speed scales the smoothing time, so a larger value makes the camera trail more
            // slowly: 30 at a frame of 1/60 s gives 0.5 s. Unscaled time is used here, while the
            // damping step itself advances by dt.
            const float smoothTime = static_cast<float>(quill::Time::UnscaledDeltaTime()) * Speed;
            m_targetSmoothData.Position =
                quill::SmoothDamp(from.Position(), m_targetData.Position, m_moveVelocity, smoothTime, dt);
            // At 1/60 s this turns 0.05 of the remaining way. The clamp keeps a frame longer than
            // a third of a second from overshooting.
            m_targetSmoothData.Rotation = quill::Nlerp(from.Rotation(), m_targetData.Rotation, quill::Clamp01(3.0f * dt));
        }
        m_targetSmoothData.ApplyTo(moveParent->GetTransform());
    }
    const CameraEventSequence* introduction = m_introduction.Get();
    // Checked after the move, so the frame that sees completion still uses the timed blend and
    // damping starts on the next. A destroyed sequence also counts as finished.
    if (m_introduction.WasSet()) LevelIntroduction = introduction && !introduction->HasCompleted;
}

// --- cutscenes -------------------------------------------------------------------------------------------------

void CameraManager::StartCutscene(bool skippable, bool letterbox) {
    m_cutsceneSkippable = skippable;
    m_cutsceneLetterbox = letterbox;
    m_cutsceneSkipped = false;
    m_cutsceneSkipTimer = 0.0f;
    // These helpers steer the rig during play and are switched off so they don't work against the
    // event poses.
    if (auto* look = LookAtPlayer.Get()) look->m_active = false;
    if (auto* interpolator = RotationInterpolator.Get()) interpolator->m_active = false;
    if (auto* rotator = TargetRotator.Get()) rotator->m_active = false;
    IngameUIHooks::StartCutscene.Call(letterbox);
    if (GameManager* gm = GameManager::Get()) gm->StartCutscene();
}

void CameraManager::EndCutscene(CameraSetup* setup) {
    Speed = m_defaultSpeed;
    IngameUIHooks::EndCutscene.Call(m_cutsceneLetterbox);
    if (setup) {
        // Set before the setup is applied, so the type changes even if the rig is missing;
        // otherwise InitializeSetup overwrites it with the type Apply returns. With a null setup
        // the current type stays.
        CurrentCameraType = setup->Type;
        InitializeSetup(*setup);
    }
    const LevelData* data = LevelData::Instance.Get();
    // Undoes the time scale SkipCutscene may have set, returning to the level's own value or to 1
    // without level data.
    quill::Time::SetTimeScale(data ? data->TimeScale : 1.0f);
    if (GameManager* gm = GameManager::Get()) gm->EndCutscene();
}

// Skipping changes the time scale instead of stopping the routine, so the remaining events, the
// end setup and the revive point are still processed in order. The flag is cleared by the next
// StartCutscene.
void CameraManager::SkipCutscene() {
    if (m_cutsceneSkipped) return;
    m_cutsceneSkipped = true;
    quill::Time::SetTimeScale(kSkipTimeScale);
}

// --- setups ----------------------------------------------------------------------------------------------------

void CameraManager::InitializeSetup(CameraSetup& setup) {
    if (!CameraFollower || !RotationInterpolator || !LocalStaticTarget || !CameraMoveParent) {
        quill::Log::Error("CameraManager can't apply the camera setup " + setup.GetGameObject().Path() +
                          ": the camera rig does not exist");
        return;
    }
    CurrentCameraType = setup.Apply(*this);
}

// Works out the resting pose on a temporary child of the anchor, then copies it to
// LocalStaticTarget, which OnUpdate feeds to the camera. The move parent is attached first, in
// case an earlier setup detached it.
void CameraManager::InitializeNewDefault(CameraSetup_NewDefault& setup) {
    FollowTarget* follower = CameraFollower.Get();
    InterpolateRotations* interpolator = RotationInterpolator.Get();
    quill::GameObject* localTarget = LocalStaticTarget.Get();
    if (!follower || !interpolator || !localTarget) return;
    quill::Transform& anchor = follower->GetTransform();
    AttachMoveParent();

    quill::GameObject* dummy = quill::GameObject::Create("CameraDummy", &anchor);
    quill::Transform& d = dummy->GetTransform();
    interpolator->TargetRotation = setup.ParentRotation;
    interpolator->m_active = true;

    // A Distance of 8 shifts the local z by -8, behind the anchor in its current rotation. The
    // height is then overwritten with PosY, which is a world height and not an offset from the
    // player.
    d.SetLocalPosition(d.LocalPosition() - quill::Vec3(0.0f, 0.0f, setup.Distance));
    quill::Vec3 p = d.Position();
    p.y = setup.PosY;
    d.SetPosition(p);

    quill::Vec3 euler = quill::ToEuler(LookAlong(anchor.Position() - d.Position(), d.Rotation()));
    // Looking at the anchor decides the yaw; the pitch is replaced by the setup's own value, so
    // changing PosY does not tilt the view.
    euler.x = setup.CameraLocalRotX;
    d.SetEulerAngles(euler);

    PositionRotationPair::Of(d).ApplyTo(localTarget->GetTransform());
    // The pose has been copied by now, so the helper can go; keeping it would leave one more child
    // on the anchor for each setup applied.
    GetRuntime().Destroy(*dummy);
}

// Does nothing when the parent is already right, so setups can call it freely. DetachMoveParent is
// its counterpart and leaves the move parent without a parent, no longer carried by the anchor.
void CameraManager::AttachMoveParent() {
    quill::GameObject* moveParent = CameraMoveParent.Get();
    FollowTarget* follower = CameraFollower.Get();
    if (moveParent && follower && moveParent->GetTransform().Parent() != &follower->GetTransform())
        moveParent->GetTransform().SetParent(&follower->GetTransform(), true);
}

void CameraManager::DetachMoveParent() {
    if (quill::GameObject* moveParent = CameraMoveParent.Get()) moveParent->GetTransform().SetParent(nullptr, true);
}

// --- other operations ------------------------------------------------------------------------------------------

void CameraManager::Shake(const CameraShakeValues& values) {
    // A request within kShakeInterval of the last accepted one is dropped, not queued. It doesn't
    // reset the timer, so a stream of requests can't hold off the next shake.
    if (m_shakeTimer <= kShakeInterval) return;
    m_shakeTimer = 0.0f;
    if (::game::IngameCamera* ingame = IngameCamera.Get()) ingame->Shake(values);
}

void CameraManager::SetCameraFollowerSpeed(float speed) {
    if (FollowTarget* follower = CameraFollower.Get()) follower->m_speed = speed;
}

// The old target, not the camera's present pose, becomes the start of the blend, and the timer
// returns to 0. The introduction's blend is what reads both; damping ignores them.
void CameraManager::SetTargetData(const PositionRotationPair& data) {
    m_previousTargetData = m_targetData;
    m_targetData = data;
    m_introTimer = 0.0f;
}

void CameraManager::SetCameraEnabled(bool enabled) {
    if (::game::IngameCamera* ingame = IngameCamera.Get()) ingame->SetEnabled(enabled);
}

}  // namespace game
