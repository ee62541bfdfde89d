/*
 * Drives the player's car with forces on its Rigidbody and puts it back at the last checkpoint
 * when it is stuck or another caller asks for a respawn. Button events set two flags, which
 * Steering turns into one direction. OnUpdate measures the speed, feeds the wheels and engine
 * sound and watches for a stuck car; OnFixedStep applies the physics with the m_turnSpeed that
 * OnUpdate left. Initialize must come first, as it finds the Car and the Rigidbody. Driving gates
 * physics and respawns, and Respawn clears it until RespawnSequence gives control back.
 */
#include "game/racing/PlayerCar.h"

#include <glm/glm.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/navigation/SplineFollower.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/progress/RacingLevelData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PlayerCar>("PlayerCar", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &PlayerCar::m_dontDestroyOnLoad);
    t.Field("m_player", &PlayerCar::m_player);
    t.Field("m_car", &PlayerCar::m_car);
    t.Field("m_turnSpeed", &PlayerCar::m_turnSpeed);
    t.Field("m_dirLeft", &PlayerCar::m_dirLeft);
    t.Field("m_dirRight", &PlayerCar::m_dirRight);
    t.Field("Speed", &PlayerCar::Speed);
    t.Field("Driving", &PlayerCar::Driving);
    t.Field("Rank", &PlayerCar::Rank);
    t.Field("m_stuckTimer", &PlayerCar::m_stuckTimer);
    t.Field("m_reviveAudio", &PlayerCar::m_reviveAudio);
    t.Operation("Initialize", &PlayerCar::Initialize);
    t.Operation("OnGameStart", &PlayerCar::OnGameStart);
    t.Operation("OnGameOver", &PlayerCar::OnGameOver);
    t.Operation("SetDriving", &PlayerCar::SetDriving);
    t.Operation("Revive", &PlayerCar::Revive);
    t.Operation("MultiplyVelocity", &PlayerCar::MultiplyVelocity);
});

const bool kChecked = quill::ContentLibrary::AddComponentCheck<PlayerCar>(
    [](const PlayerCar& playerCar, const quill::ContentLibrary::ObjectReport& report) {
        const Car* car = playerCar.GetGameObject().GetComponentInChildren<Car>(true);
        if (!car) report("PlayerCar", "a player car needs a Car on its object or a child");
        else if (car->MaxSpeed <= PlayerCar::kStuckSpeed)
            report("Car.MaxSpeed", "a player car's MaxSpeed must be above 10, or the stuck check respawns it all the time");
        if (!playerCar.GetGameObject().GetComponent<quill::Rigidbody>())
            report("PlayerCar", "a player car needs a Rigidbody on its object");
    });

// A level scene (it has the state machine) with a player car is a race: it needs its race data and a track.
const bool kRaceChecked = quill::ContentLibrary::AddComponentCheck<GameManager>(
    [](const GameManager& manager, const quill::ContentLibrary::ObjectReport& report) {
        const PlayerCar* playerCar = manager.GetRuntime().FindFirst<PlayerCar>(true);
        if (!playerCar) return;
        if (!manager.GetRuntime().FindFirst<RacingLevelData>(true))
            report("RacingLevelData", "a racing scene (it has a PlayerCar) needs a RacingLevelData");
        const Car* car = playerCar->GetGameObject().GetComponentInChildren<Car>(true);
        // A missing car, follower or path all lead to the same report, since progress needs the
        // whole chain.
        const quill::SplineFollower* spline = car ? car->m_spline.Get() : nullptr;
        if (!spline || !spline->path.Get())
            report("Car.m_spline", "the player car " + playerCar->GetGameObject().Path() +
                                       " needs a spline follower on the track's SplinePath (m_spline), for its progress");
    });

bool LevelEnded() { return GameManager::CurrentState() == GameState::LevelEnd; }
}  // namespace

void PlayerCar::OnRegistered() {
    // Until a checkpoint is passed, the car comes back where it stands now.
    m_checkpointPosition = GetTransform().Position();
    m_checkpointRotation = GetTransform().Rotation();
}

void PlayerCar::Initialize() {
    PlayerCharacter* player = PlayerCharacter::Instance.Get();
    m_player = player;
    if (player) player->GetTransform().SetParent(&GetTransform(), true);
    m_car = GetGameObject().GetComponentInChildren<Car>();
    if (Car* car = m_car.Get()) {
        car->Initialize();
        m_turnSpeed = car->TurnAcc;
    } else {
        quill::Log::Error("Couldn't find Car on " + GetGameObject().Path());
    }
    m_rb = GetGameObject().GetComponent<quill::Rigidbody>();
    if (!m_rb) quill::Log::Error("Couldn't find Rigidbody on " + GetGameObject().Path());
    // Taken again because the car may have moved since it was registered. m_hasCheckpoint is not
    // set, so Respawn still treats this as a start pose and warns.
    m_checkpointPosition = GetTransform().Position();
    m_checkpointRotation = GetTransform().Rotation();
}

void PlayerCar::OnInputDown(Direction dir) {
    if (dir == Direction::Left) m_dirLeft = true;
    else if (dir == Direction::Right) m_dirRight = true;
}

void PlayerCar::OnInputUp(Direction dir) {
    if (dir == Direction::Left) m_dirLeft = false;
    else if (dir == Direction::Right) m_dirRight = false;
}

void PlayerCar::OnGameStart() {
    // A start that arrives after the level has ended must not set the car moving again.
    if (LevelEnded()) return;
    Driving = true;
}

void PlayerCar::OnGameOver() {
    // OnFixedStep stops setting the drag once Driving is false; a race that ends in mid-air would
    // otherwise leave it at 0 and the car would glide on.
    if (quill::Rigidbody* rb = m_rb.Get()) rb->SetDrag(1.0f);
    Driving = false;
    // A respawn still waiting would otherwise move the finished car back to its checkpoint.
    m_respawn.Stop();
}

Direction PlayerCar::Steering() const {
    // Both buttons held cancel out, the same as none. Each has its own flag, so letting go of one
    // while the other is down steers the other way at once.
    if (m_dirLeft == m_dirRight) return Direction::Straight;
    return m_dirLeft ? Direction::Left : Direction::Right;
}

void PlayerCar::SaveRevivePoint(quill::Transform* point) {
    if (!point) return;
    const quill::Vec3 p = point->Position();
    // Each of the car's colliders enters the volume: only a change of checkpoint is traced.
    const bool changed = !m_hasCheckpoint || p != m_checkpointPosition;
    // The pose is copied, so the checkpoint object need not outlive this call.
    m_checkpointPosition = p;
    m_checkpointRotation = point->Rotation();
    m_hasCheckpoint = true;
    if (changed) quill::Trace::Emit("checkpoint", {{"position", {p.x, p.y, p.z}}});
}

void PlayerCar::MultiplyVelocity(float multiplier) {
    if (quill::Rigidbody* rb = m_rb.Get()) rb->SetVelocity(rb->Velocity() * multiplier);
}

void PlayerCar::OnUpdate() {
    quill::Rigidbody* rb = m_rb.Get();
    // The full length counts, vertical speed included, so a falling car does not pass for a stuck
    // one.
    Speed = rb ? glm::length(rb->Velocity()) : 0.0f;
    Car* car = m_car.Get();
    if (car) Rank = car->Ranking;
    const Direction dir = Steering();
    const float turnAcc = car ? car->TurnAcc : 0.0f;
    // The sign carries the direction, left being negative; OnFixedStep multiplies this by the
    // speed to get the yaw rate.
    m_turnSpeed = dir == Direction::Left ? -turnAcc : dir == Direction::Right ? turnAcc : 0.0f;
    if (car) {
        car->SetDirection(dir);
        car->UpdateWheels(Speed);
        car->EngineAudio(Speed);
    }
    // A car waiting for the start or for the end of a respawn stands still for good reason, so no
    // stuck time is counted then.
    if (GameManager::CurrentState() != GameState::Ingame || !Driving) return;
    if (Speed < kStuckSpeed) {
        // Only unbroken slow time adds up, since one frame at kStuckSpeed or more clears it. A car
        // starting from rest therefore has kStuckTime to get above that speed.
        m_stuckTimer += static_cast<float>(quill::Time::DeltaTime());
        if (m_stuckTimer > kStuckTime) {
            Respawn(RespawnCause::Stuck);
            m_stuckTimer = 0.0f;
        }
    } else {
        m_stuckTimer = 0.0f;
    }
}

void PlayerCar::OnFixedStep() {
    quill::Rigidbody* rb = m_rb.Get();
    Car* car = m_car.Get();
    if (!Driving || !rb || !car) return;
    const float dt = static_cast<float>(quill::Time::DeltaTime());
    const quill::Quat rotation = rb->Rotation();
    const quill::Vec3 right = quill::Right(rotation);
    const quill::Vec3 forward = quill::Forward(rotation);
    const Direction dir = Steering();

    quill::Vec3 velocity = rb->Velocity();
    quill::Vec3 side(0.0f);
    if (dir == Direction::Left) side = -right;
    else if (dir == Direction::Right) side = right;
    else {
        // In the car's own axes x is the sideways slip, so only that part is scaled: (4, 0, 20)
        // becomes (4 * kSideGrip, 0, 20), and forward and vertical speed stay. This runs only
        // without steering; in a turn the slip is left alone.
        quill::Vec3 local = glm::inverse(rotation) * velocity;
        local.x *= kSideGrip;
        velocity = rotation * local;
        rb->SetVelocity(velocity);
    }

    const float speed = glm::length(velocity);
    // Asked once and kept: the call itself renews the car's grace time, and the drive and the drag
    // below must work from the same answer.
    const bool grounded = car->IsGrounded();
    // The drive stops at MaxSpeed, but a car that is already faster is not slowed by this test.
    if (speed < car->MaxSpeed) {
        // The side push grows with speed, so a standing car gets only the forward part.
        const quill::Vec3 push = (quill::NormalizeOr(forward) + side * (speed * kSidePushPerSpeed)) * car->Acceleration;
        rb->AddForce(grounded ? push : push * kAirborneDrive, quill::ForceMode::Acceleration);
    }

    quill::Vec3 spin = rb->AngularVelocity();
    // A faster spin, such as one from a hard hit, is left as it is until it drops below the limit,
    // and steering has no effect on it until then.
    if (glm::length(spin) < car->TurnMaxSpeed) {
        // Yaw follows the speed, so a standing car cannot turn on the spot: a TurnAcc of 0.1 gives
        // 2 at speed 20. Going straight sets it to 0, which ends a turn at once; x and z keep
        // their values.
        spin.y = m_turnSpeed * speed;
        rb->SetAngularVelocity(spin);
    }

    const quill::GameObject* nozzle = car->Nozzle.Get();
    const quill::GameObject* downNode = car->DownForceNode.Get();
    if (grounded) {
        // Drag is switched along with the force: on the ground it slows the car while the nozzle
        // point is lifted, and in the air it is 0 while DownForce presses at its node. Without
        // those nodes the body's own position is used.
        rb->SetDrag(1.0f);
        const quill::Vec3 at = nozzle ? nozzle->GetTransform().Position() : rb->Position();
        rb->AddForceAtPosition(quill::Vec3(0.0f, kLiftForce * dt, 0.0f), at);
    } else {
        rb->SetDrag(0.0f);
        const quill::Vec3 at = downNode ? downNode->GetTransform().Position() : rb->Position();
        rb->AddForceAtPosition(quill::Vec3(0.0f, -car->DownForce * dt, 0.0f), at);
    }

    const float yaw = quill::ToEuler(rotation).y;
    // Keeps the heading and drops pitch and roll, so each step brings the car a little closer to
    // level.
    const quill::Quat upright = quill::AngleAxis(yaw, quill::Vec3(0.0f, 1.0f, 0.0f));
    // The share is capped at 1, so that a long step ends level and does not swing past it.
    rb->MoveRotation(quill::Slerp(rotation, upright, std::min(1.0f, kUprightPerSecond * dt)));
}

void PlayerCar::PlaceAtCheckpoint() {
    if (quill::Rigidbody* rb = m_rb.Get()) {
        // Both velocities are cleared, or the car would leave the checkpoint with the speed and
        // spin it arrived with.
        rb->SetVelocity(quill::Vec3(0.0f));
        rb->SetAngularVelocity(quill::Vec3(0.0f));
        rb->Teleport(m_checkpointPosition, m_checkpointRotation);
    } else {
        GetTransform().SetPositionAndRotation(m_checkpointPosition, m_checkpointRotation);
    }
}

void PlayerCar::Respawn(RespawnCause cause) {
    // Also the guard against repeats: Driving goes false below, so further calls are ignored until
    // control is back, for instance when several of the car's colliders report the same event.
    if (!Driving) return;
    if (!m_hasCheckpoint && !m_warnedNoCheckpoint) {
        quill::Log::Warning("The player car respawns before any checkpoint: back to its start pose");
        m_warnedNoCheckpoint = true;
    }
    Driving = false;
    // Cleared for every cause, so slow time gathered before a fall does not count after it.
    m_stuckTimer = 0.0f;
    PlaceAtCheckpoint();
    if (CameraManager* camera = CameraManager::Instance.Get()) {
        // Holds until RespawnSequence sets the follower speed to 2.6.
        camera->SetCameraFollowerSpeed(5.0f);
        camera->Shake(CameraShakeValues(0.2f, 1.0f));
    }
    if (m_reviveAudio.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_reviveAudio);
    const quill::Vec3 p = m_checkpointPosition;
    quill::Trace::Emit("respawn", {{"cause", cause == RespawnCause::Stuck ? "stuck" : "death_zone"},
                                   {"position", {p.x, p.y, p.z}}});
    m_respawn.Restart(*this, RespawnSequence());
}

quill::Routine PlayerCar::RespawnSequence() {
    co_await quill::Seconds{kRespawnResettle};
    // Physics keeps acting on the body during the wait, so the car is placed a second time to undo
    // drift or a bounce.
    PlaceAtCheckpoint();
    // The constants are times since the respawn and each wait is a difference, so they must stay
    // in rising order: 0.5, 1 and 2 would mean waits of 0.5, 0.5 and 1.
    co_await quill::Seconds{kRespawnCameraBack - kRespawnResettle};
    if (CameraManager* camera = CameraManager::Instance.Get()) camera->SetCameraFollowerSpeed(2.6f);
    co_await quill::Seconds{kRespawnControlBack - kRespawnCameraBack};
    // A race that ended meanwhile stays ended.
    if (!LevelEnded()) Driving = true;
}

}  // namespace game
