#include "game/bot/BotPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/BotIntentView.h"
#include "game/bot/BotKillZones.h"
#include "game/bot/BotRoute.h"
#include "game/character/LegPivotPoint.h"
#include "game/character/PlayerCharacter.h"
#include "game/character/UserInput.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/Projectile.h"
#include "game/enemies/ToastShootable.h"
#include "game/ingame_ui/ObjectWithStates.h"
#include "game/ingame_ui/RevivePage.h"
#include "game/level/CarriableObject.h"
#include "game/level/DeathObject.h"
#include "game/level/PushObjectsOnArea.h"
#include "game/level/StaticObject.h"
#include "game/level/TriggerEvent.h"
#include "game/progress/MissionManager.h"
#include "game/racing/CarKiller.h"
#include "game/racing/PlayerCar.h"

namespace game {
namespace {

using Action = BotWaypoint::Action;

// The body volume checked for hazards and obstacles above a foothold: the body turns about the planted foot at
// half the legs' span, so the check reaches that much further.
constexpr float kBodyHeight = 0.7f;
constexpr float kBodyRadius = 0.35f;
// After a start touch, how long before the bot tries again when play hasn't begun.
constexpr double kStartRetry = 1.0;
// How long the revive page is shown before the bot takes the offer, and before it tries again.
constexpr double kReviveDelay = 0.5;
constexpr double kReviveRetry = 2.0;

float Flat(quill::Vec3 a, quill::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

std::string Point(quill::Vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// What a leg planted at `pivot` would stand on: the same probe the walker makes when a leg is planted.
LegPivotPoint::GroundType GroundAt(quill::Vec3 pivot) { return LegPivotPoint::GroundTypeAt(pivot); }

// A deadly volume kills only while its object is active, the component enabled and the volume not disabled.
bool IsDeadly(const DeathObject& death) {
    return death.Enabled() && death.m_active && death.GetGameObject().ActiveInHierarchy();
}

bool IsHazard(const quill::GameObject& object) {
    for (const DeathObject* death : object.GetComponents<DeathObject>())
        if (IsDeadly(*death)) return true;
    return false;
}

bool IsObstacle(const quill::GameObject& object) {
    for (const StaticObject* wall : object.GetComponents<StaticObject>())
        if (wall->Enabled()) return true;
    return false;
}

// A traffic lane calls its car onto whoever walks into it: it kills through the car, not a deadly volume of its
// own, so the lane itself counts as a hazard while it can call.
bool IsTrafficLane(const quill::GameObject& object) {
    for (const CarKiller* lane : object.GetComponents<CarKiller>())
        if (lane->Enabled()) return true;
    return false;
}

constexpr const char* kObstacle = "an obstacle";

// What the body standing on `foothold` would touch: a deadly volume, or a solid obstacle it can't stand in.
const char* BlockerAt(quill::Vec3 foothold, float legSpan) {
    const float reach = kBodyRadius + 0.5f * legSpan;
    for (quill::Collider* c : quill::Physics::OverlapSphere(foothold + quill::Vec3(0, kBodyHeight, 0), reach)) {
        if (!c->Enabled() || !c->GetGameObject().ActiveInHierarchy()) continue;
        if (IsHazard(c->GetGameObject())) return "a hazard";
        if (c->IsTrigger() && IsTrafficLane(c->GetGameObject())) return "a traffic lane";
        if (!c->IsTrigger() && IsObstacle(c->GetGameObject())) return kObstacle;
    }
    return bot::KillZoneAt(foothold, kBodyHeight, reach);
}

// Why a foothold is refused, or nothing when it is safe: no ground under it, or what the body would touch.
std::optional<BotIntent::Refusal> RefusalAt(quill::Vec3 foothold, float legSpan) {
    if (GroundAt(foothold) == LegPivotPoint::GroundType::None) return BotIntent::Refusal::NoGround;
    if (const char* blocker = BlockerAt(foothold, legSpan))
        return blocker == kObstacle ? BotIntent::Refusal::Wall : BotIntent::Refusal::Hazard;
    return std::nullopt;
}

// Whether anything of `object` (itself or below it) is deadly now.
bool HazardIsDeadly(const quill::GameObject& object) {
    for (const DeathObject* death : object.GetComponentsInChildren<DeathObject>(true))
        if (IsDeadly(*death)) return true;
    return false;
}

// A shot counts for WaitShot when first seen deadly this close to its shooter: just fired.
constexpr float kShotSight = 2.5f;

// Whether a deadly volume rides on a projectile or a piece of toast (on it or on one of its parents).
bool IsShot(const quill::GameObject& object) {
    for (const quill::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const quill::GameObject& o = t->GetGameObject();
        if (o.GetComponent<Projectile>() || o.GetComponent<ToastShootable>()) return true;
    }
    return false;
}

// How far the push zones the character stands in move it each frame.
quill::Vec3 DriftPerFrame(const quill::Runtime& runtime, const PlayerCharacter& pc) {
    quill::Vec3 drift(0.0f);
    const quill::GameObject* self = &pc.GetGameObject();
    for (const PushObjectsOnArea* zone : runtime.FindAll<PushObjectsOnArea>())
        if (zone->Enabled())
            for (const quill::Ref<quill::GameObject>& o : zone->m_objectsInArea)
                if (o.Get() == self) drift += zone->m_pushForce * static_cast<float>(quill::Time::DeltaTime());
    return drift;
}

// Heading in degrees of a horizontal direction (0 along +z, 90 along +x).
float HeadingOf(quill::Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

quill::Vec2 ScreenCentre() {
    return quill::Vec2(static_cast<float>(quill::Screen::Width() / 2), static_cast<float>(quill::Screen::Height() / 2));
}

}  // namespace

BotPlayer::BotPlayer(quill::Runtime& runtime) : m_runtime(runtime) {
    m_hook = runtime.AddStageHook(quill::FrameStage::BeginFrame, [this] { OnFrameStart(); });
    m_intentView = std::make_unique<BotIntentView>(runtime, m_intent);
}

BotPlayer::~BotPlayer() { m_runtime.RemoveStageHook(m_hook); }

std::string BotPlayer::Script() const {
    std::string text;
    for (const std::string& line : m_lines) text += line + "\n";
    return text;
}

void BotPlayer::Send(const quill::InputEvent& e) {
    quill::InputState::Current().Queue(e);
    const char* action = e.kind == quill::InputEvent::Kind::PointerDown ? "down"
                         : e.kind == quill::InputEvent::Kind::PointerUp ? "up"
                                                                         : "move";
    // Six decimals meet the frame's start within the script's tolerance, so the replay applies each line in
    // the frame in which the bot sent it.
    char line[160];
    std::snprintf(line, sizeof line, "{\"t\":%.6f,\"pointer\":\"%s\",\"x\":%d,\"y\":%d}", quill::Time::FrameStartTime(),
                  action, static_cast<int>(e.position.x), static_cast<int>(e.position.y));
    m_lines.emplace_back(line);
}

void BotPlayer::Tap(quill::Vec2 at) {
    // Pressed for one frame and released in the next: a short touch.
    m_gesture.push_back({quill::InputEvent::PointerDown(at.x, at.y)});
    m_gesture.push_back({quill::InputEvent::PointerUp(at.x, at.y)});
}

void BotPlayer::Finish(bool completed, const std::string& report) {
    if (m_outcome.finished) return;
    m_outcome = {true, completed, report};
    m_intent.waypoint.reset();
    m_intent.landing.reset();
    quill::Trace::Emit("bot", {{"outcome", completed ? "completed" : "gave_up"}, {"report", report}});
}

std::string BotPlayer::Where(const BotRoute& route) const {
    if (m_waypoint >= route.m_waypoints.size()) return "after the last waypoint";
    return "at waypoint " + route.Describe(m_waypoint) + " " + Point(route.m_waypoints[m_waypoint].Position());
}

void BotPlayer::OnFrameStart() {
    if (m_outcome.finished) return;
    m_intent.Forget(quill::Time::FrameStartTime());
    // What the push zones did to the character in the frame that has just run (their sets are as they were then).
    if (const PlayerCharacter* pc = PlayerCharacter::Instance.Get()) {
        TrackRide(*pc);
        if (m_predictedFoothold) m_driftSincePrediction += m_rideDrift;
    }
    if (const PlayerCharacter* pc = PlayerCharacter::Instance.Get(); pc && m_predictedFoothold)
        m_driftSincePrediction += DriftPerFrame(m_runtime, *pc);
    if (!m_gesture.empty()) {
        for (const quill::InputEvent& e : m_gesture.front()) Send(e);
        m_gesture.erase(m_gesture.begin());
        return;
    }
    const double now = quill::Time::FrameStartTime();
    GameManager* gm = GameManager::Instance.Get();
    PlayerCharacter* pc = PlayerCharacter::Instance.Get();
    BotRoute* route = m_runtime.FindFirstListed<BotRoute>();
    if (PlayerCar* car = PlayerCar::Instance.Get(); car && gm && route) return Race(*gm, *car, *route, now);
    if (!gm || !pc || !route) {
        if (now > kSetupLimit)
            Finish(false, std::string("gave up: after ") + Seconds(now) + " the scene has no " +
                              (!gm ? "GameManager" : !pc ? "PlayerCharacter" : "BotRoute") + " to play with");
        return;
    }
    Play(*gm, *pc, *route, now);
}

void BotPlayer::TrackRide(const PlayerCharacter& pc) {
    const quill::Transform* parent = pc.GetGameObject().GetTransform().Parent();
    quill::GameObject* ground =
        parent && parent->GetGameObject().Tag() == "MovingGround" ? &parent->GetGameObject() : nullptr;
    const quill::Vec3 at = ground ? ground->GetTransform().Position() : quill::Vec3(0.0f);
    // Boarding (or changing boxes) gives no motion yet: it is measured from the next frame on.
    m_rideDrift = ground && ground == m_ridden.Get() ? at - m_riddenLast : quill::Vec3(0.0f);
    m_ridden = ground;
    m_riddenLast = at;
}

void BotPlayer::Play(GameManager& gm, PlayerCharacter& pc, BotRoute& route, double now) {
    if (m_waypoint < route.m_waypoints.size()) m_intent.waypoint = route.m_waypoints[m_waypoint].Position();
    else m_intent.waypoint.reset();
    if (gm.GameState != GameState::Ingame) m_intent.landing.reset();
    const int state = static_cast<int>(gm.GameState);
    if (state != m_lastState) {
        // A revive is seen as the level going from the revive offer back to waiting for a touch.
        if (m_lastState == static_cast<int>(GameState::WaitingForRevive) && gm.GameState == GameState::WaitingForStart)
            ++m_revives;
        m_lastState = state;
        m_stateSince = now;
    }
    if (m_playStart && now - *m_playStart > route.m_timeLimit) {
        Finish(false, "gave up " + Where(route) + ": the route's time limit of " + Seconds(route.m_timeLimit) +
                          " has passed");
        return;
    }
    switch (gm.GameState) {
    case GameState::InCutscene:
        if (!m_playStart && now > kSetupLimit)
            Finish(false, "gave up: the level's introduction still runs after " + Seconds(now));
        return;
    case GameState::WaitingForStart: {
        // The first touch starts play (again after a revive); its release comes before play begins.
        static constexpr double kSettle = 0.1;
        if (now - m_stateSince < kSettle) return;
        if (m_lastStartTap && *m_lastStartTap >= m_stateSince && now - *m_lastStartTap < kStartRetry) return;
        if (!m_playStart) m_playStart = now;
        // Play starts (or, after a revive, starts again from the last safe point): the route is taken up from here.
        m_reviveTapped = false;
        m_bestDistance = 1e9f;
        m_lastProgress = now;
        m_predictedFoothold.reset();
        m_lastStartTap = now;
        Tap(ScreenCentre());
        return;
    }
    case GameState::WaitingForRevive:
        Revive(route);
        return;
    case GameState::LevelEnd:
        LevelEnded(route, now);
        return;
    case GameState::Ingame:
        Walk(pc, route, now);
        return;
    }
}

void BotPlayer::Revive(BotRoute& route) {
    const PlayerCharacter* pc = PlayerCharacter::Instance.Get();
    const std::string where = pc ? Point(pc->GetGameObject().GetTransform().Position()) : std::string("?");
    if (m_revives >= route.m_allowedRevives) {
        Finish(false, "gave up " + Where(route) + ": the character died at " + where +
                          (route.m_allowedRevives > 0 ? " and the route's revives are used up" : ""));
        return;
    }
    const double now = quill::Time::FrameStartTime();
    const RevivePage* page = m_runtime.FindFirst<RevivePage>();
    const ObjectWithStates* offer = page ? page->m_scButton.Get() : nullptr;
    if (!offer || !offer->GetGameObject().ActiveInHierarchy()) {
        if (now - m_stateSince > GameManager::kMaxTries * kReviveRetry)
            Finish(false, "gave up " + Where(route) + ": the character died at " + where +
                              " and no revive offer came up");
        return;
    }
    if (now - m_stateSince < kReviveDelay || (m_reviveTapped && now - m_reviveTapTime < kReviveRetry)) return;
    const auto frame = quill::RectTransform::FrameOf(offer->GetGameObject());
    if (!frame) return;
    const quill::Vec2 centre = frame->WorldRect().Center();
    Tap(quill::Vec2(std::round(centre.x), std::round(centre.y)));
    m_reviveTapped = true;
    m_reviveTapTime = now;
}

void BotPlayer::LevelEnded(BotRoute& route, double now) {
    const MissionManager* missions = MissionManager::Instance.Get();
    std::vector<std::string> missing, done;
    for (MissionType type : route.m_targetMissions) {
        const MissionManager::MissionPair* found = nullptr;
        if (missions)
            for (const MissionManager::MissionPair& pair : missions->CurrentMissions())
                if (pair.InitialMission.Type == type) found = &pair;
        if (!found)
            missing.push_back(MissionTypeName(type) + " (the level has no such mission)");
        else if (!found->Completed)
            missing.push_back(MissionTypeName(type) + " (" + std::to_string(found->CurrentMission.Count) + " of " +
                              std::to_string(found->InitialMission.Count) + ")");
        else
            done.push_back(MissionTypeName(type));
    }
    const double played = m_playStart ? now - *m_playStart : 0.0;
    std::string summary = " in " + Seconds(played) + " of play, " + std::to_string(m_steps) + " steps, " +
                          std::to_string(m_revives) + " revive(s)";
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
        Finish(false, "the level ended" + summary + " without the route's missions " + list);
        return;
    }
    std::string list;
    for (const std::string& m : done) list += (list.empty() ? "" : ", ") + m;
    Finish(true, "completed" + summary + "; missions: " + (list.empty() ? std::string("none targeted") : list));
}

void BotPlayer::NextWaypoint(double now) {
    quill::Trace::Emit("bot", {{"waypoint", m_waypoint}});
    ++m_waypoint;
    m_bestDistance = 1e9f;
    m_lastProgress = now;
    m_actionStarted = false;
    m_dashIssued = false;
    m_carriedHere = false;
    m_sawDeadly = false;
    m_shots.clear();
    m_lastHitpoint.reset();
}

void BotPlayer::Walk(PlayerCharacter& pc, BotRoute& route, double now) {
    if (LegPivotPoint* planted = pc.CurrentLeg(); planted && m_predictedFoothold) {
        // How many frames the walker turns between a touch and its switch depends on the frame's order of
        // updates; the bot learns it from where its feet really land.
        // The push zones have moved the whole character, planted foot included, since the prediction; the turn
        // about the planted foot is what the prediction is judged by.
        const quill::Vec3 landed = planted->GetPivotPoint() - m_driftSincePrediction;
        m_maxFootholdError = std::max(m_maxFootholdError, Flat((*m_predictedFoothold)[m_lag - 1], landed));
        int best = m_lag;
        for (int lag = 1; lag <= kMaxLag; ++lag)
            if (Flat((*m_predictedFoothold)[lag - 1], landed) < Flat((*m_predictedFoothold)[best - 1], landed)) best = lag;
        if (Flat((*m_predictedFoothold)[best - 1], landed) < 0.01f) m_lag = best;
        m_predictedFoothold.reset();
    }
    m_intent.landing.reset();
    if (pc.InSpecial) return;  // a dash runs; nothing to decide until it ends
    if (m_waypoint >= route.m_waypoints.size()) return;  // the goal's sequence takes over from here

    const BotWaypoint& waypoint = route.m_waypoints[m_waypoint];
    // A delivery may be taken by a trigger on the way in, before the waypoint's radius is reached.
    if (waypoint.m_action == Action::Deliver && pc.CarriesObject()) m_carriedHere = true;
    const quill::Vec3 body = pc.GetGameObject().GetTransform().Position();
    const float distance = Flat(body, waypoint.Position());
    if (m_actionStarted || distance <= waypoint.m_radius) {
        if (!m_actionStarted) {
            m_actionStarted = true;
            m_actionSince = now;
        }
        if (DoAction(pc, route, now)) NextWaypoint(now);
        return;
    }

    if (distance < m_bestDistance - kMinProgress) {
        m_bestDistance = distance;
        m_lastProgress = now;
    } else if (now - m_lastProgress > route.m_stuckTime) {
        Finish(false, "gave up " + Where(route) + ": no progress towards it for " + Seconds(route.m_stuckTime) +
                          " from " + Point(body) + StuckReason(pc, waypoint.Position()));
        return;
    }
    StepTowards(pc, waypoint.Position());
}

std::string BotPlayer::StuckReason(const PlayerCharacter& pc, quill::Vec3 target) const {
    const LegPivotPoint* planted = pc.CurrentLeg();
    const LegPivotPoint* swinging = planted == pc.LeftLeg() ? pc.RightLeg() : pc.LeftLeg();
    if (!planted || !swinging) return "";
    const quill::Vec3 pivot = planted->GetPivotPoint();
    quill::Vec3 towards = target - pivot;
    towards.y = 0.0f;
    if (glm::length(towards) < 1e-3f) return "";
    const quill::Vec3 ahead = pivot + glm::normalize(towards) * Flat(pivot, swinging->GetPivotPoint());
    if (GroundAt(ahead) == LegPivotPoint::GroundType::None)
        return "; no ground within a step towards it (the foothold ahead would be " + Point(ahead) + ")";
    if (const char* blocker = BlockerAt(ahead, Flat(pivot, swinging->GetPivotPoint()))) return std::string("; ") + blocker + " stands a step ahead at " + Point(ahead);
    return m_blockedBy.empty() ? "" : "; " + m_blockedBy;
}

bool BotPlayer::DoAction(PlayerCharacter& pc, BotRoute& route, double now) {
    const BotWaypoint& w = route.m_waypoints[m_waypoint];
    const double waited = now - m_actionSince;
    const double patience = w.m_seconds > 0.0f ? w.m_seconds : route.m_stuckTime;
    auto waitFor = [&](bool done, const char* what) {
        if (done) return true;
        if (waited > patience) {
            const quill::GameObject* o = w.m_object.Get();
            Finish(false, "gave up " + Where(route) + ": waited " + Seconds(patience) + " for \"" +
                              (o ? o->Name() : std::string("(missing object)")) + "\" " + what);
        }
        return false;
    };
    switch (w.m_action) {
    case Action::None:
        return true;
    case Action::Dash:
        if (!m_dashIssued) {
            if (!pc.m_canDoSpecial) return false;
            m_dashIssued = Dash(pc, w.m_towards);
            return false;
        }
        return !pc.InSpecial;
    case Action::WaitActive: {
        const quill::GameObject* o = w.m_object.Get();
        return waitFor(o && o->ActiveInHierarchy(), "to become active");
    }
    case Action::WaitInactive: {
        const quill::GameObject* o = w.m_object.Get();
        return waitFor(!o || !o->ActiveInHierarchy(), "to become inactive");
    }
    case Action::WaitTrigger: {
        const quill::GameObject* o = w.m_object.Get();
        const TriggerEvent* trigger = o ? o->GetComponent<TriggerEvent>() : nullptr;
        return waitFor(trigger && trigger->m_activated, "to fire its trigger");
    }
    case Action::StandStill:
        return waited >= w.m_seconds;
    case Action::PickUp: {
        const quill::GameObject* o = w.m_object.Get();
        const CarriableObject* item = o ? o->GetComponent<CarriableObject>() : nullptr;
        return waitFor(item && pc.CarriesObject() && pc.CarryObject.Get() == item, "to be picked up");
    }
    case Action::Deliver:
        if (!m_carriedHere) {
            Finish(false, "gave up " + Where(route) + ": nothing is carried to deliver");
            return false;
        }
        if (!pc.CarriesObject()) return true;
        if (waited > patience)
            Finish(false, "gave up " + Where(route) + ": waited " + Seconds(patience) +
                              " for the carried object to be taken");
        return false;
    case Action::WaitClear: {
        const quill::GameObject* o = w.m_object.Get();
        const std::optional<bool> machine = o ? bot::MachineDeadly(*o) : std::nullopt;
        const bool deadly = machine ? *machine : o && HazardIsDeadly(*o);
        if (deadly) m_sawDeadly = true;
        return waitFor(m_sawDeadly && !deadly, "to turn harmless");
    }
    case Action::WaitShot: {
        const quill::GameObject* o = w.m_object.Get();
        return waitFor(o && ShotLanded(*o), "to fire a shot that turns harmless");
    }
    case Action::WaitHit: {
        const quill::GameObject* o = w.m_object.Get();
        return waitFor(o && EnemyHit(*o), "to lose a hit point");
    }
    case Action::Ride:
        return Ride(pc, route, now);
    case Action::WaitNear: {
        const quill::GameObject* o = w.m_object.Get();
        return waitFor(o && Flat(o->GetTransform().Position(), w.m_towards) <= w.m_distance,
                       "to come near its lure point");
    }
    }
    return false;
}

bool BotPlayer::ShotLanded(const quill::GameObject& shooter) {
    const quill::Vec3 at = shooter.GetTransform().Position();
    for (DeathObject* death : m_runtime.FindAll<DeathObject>()) {
        if (!IsDeadly(*death) || !IsShot(death->GetGameObject())) continue;
        if (glm::distance(death->GetTransform().Position(), at) > kShotSight) continue;
        if (std::none_of(m_shots.begin(), m_shots.end(), [&](const auto& s) { return s.Get() == death; }))
            m_shots.emplace_back(death);
    }
    // A shot's deadly volume is switched off, or removed with the toast, at its first contact.
    return std::any_of(m_shots.begin(), m_shots.end(), [](const auto& s) { return !s.Get() || !IsDeadly(*s.Get()); });
}

bool BotPlayer::EnemyHit(const quill::GameObject& object) {
    const EnemyFollower* enemy = object.GetComponent<EnemyFollower>();
    if (!enemy) return false;
    if (enemy->IsDead()) return true;
    const HitpointData* data = enemy->m_hitpointData.Get();
    const int now = data ? data->CurrentHitpoint() : 0;
    const bool lost = m_lastHitpoint && now < *m_lastHitpoint;
    m_lastHitpoint = now;
    return lost;
}

bool BotPlayer::Ride(PlayerCharacter& pc, BotRoute& route, double now) {
    // The ground carries the walker, feet and all, so footholds on it stay where they were predicted relative to
    // it; over the gap every other foothold is unsafe, so the steps stay on the ground until it has arrived.
    static constexpr float kArrived = 0.05f;
    const BotWaypoint& w = route.m_waypoints[m_waypoint];
    const quill::GameObject* ground = w.m_object.Get();
    if (ground && Flat(ground->GetTransform().Position(), w.m_towards) <= kArrived) return true;
    const double patience = w.m_seconds > 0.0f ? w.m_seconds : route.m_stuckTime;
    if (now - m_actionSince > patience) {
        Finish(false, "gave up " + Where(route) + ": waited " + Seconds(patience) + " for \"" +
                          (ground ? ground->Name() : std::string("(missing object)")) + "\" to carry it to " +
                          Point(w.m_towards));
        return false;
    }
    const bool hasNext = m_waypoint + 1 < route.m_waypoints.size();
    StepTowards(pc, hasNext ? route.m_waypoints[m_waypoint + 1].Position() : w.m_towards);
    return false;
}

bool BotPlayer::Dash(PlayerCharacter& pc, quill::Vec3 towards) {
    const quill::Transform& self = pc.GetGameObject().GetTransform();
    const quill::Vec3 body = self.Position();
    quill::Vec3 direction = towards - body;
    direction.y = 0.0f;
    if (glm::length(direction) < 1e-3f) return true;  // already there: nothing to dash for
    direction = glm::normalize(direction);
    const float heading = HeadingOf(direction);

    // Where the planted leg ends up: the walker turns to the heading about its own origin and slides.
    if (const LegPivotPoint* leg = pc.CurrentLeg()) {
        const quill::Vec3 local = glm::inverse(self.Rotation()) * (leg->GetPivotPoint() - body);
        const quill::Vec3 landing =
            body + direction * pc.m_specialDistance + quill::FromEuler(quill::Vec3(0.0f, heading, 0.0f)) * local;
        const LegPivotPoint* other = leg == pc.LeftLeg() ? pc.RightLeg() : pc.LeftLeg();
        if (!Considered(landing, other ? Flat(leg->GetPivotPoint(), other->GetPivotPoint()) : 0.0f)) {
            const BotRoute* route = m_runtime.FindFirstListed<BotRoute>();
            Finish(false, "gave up " + (route ? Where(*route) : std::string()) + ": the dash towards " +
                              Point(towards) + " would end over nothing at " + Point(landing));
            return false;
        }
    }
    // The swipe's drag points to the heading relative to the camera's yaw; it must pass the swipe threshold.
    const quill::Camera* camera = quill::Camera::Main();
    const float yaw = camera ? camera->GetGameObject().GetTransform().EulerAngles().y : 0.0f;
    const float screenAngle = glm::radians(heading - yaw);
    const UserInput* input = UserInput::Instance.Get();
    const float threshold = input ? input->m_swipeThreshold : 30.0f;
    const float length = std::min(threshold * 1.5f + 10.0f, 0.45f * static_cast<float>(std::min(quill::Screen::Width(), quill::Screen::Height())));
    const quill::Vec2 from = ScreenCentre();
    const quill::Vec2 to(std::round(from.x + std::sin(screenAngle) * length), std::round(from.y + std::cos(screenAngle) * length));
    m_gesture.push_back({quill::InputEvent::PointerDown(from.x, from.y)});
    m_gesture.push_back({quill::InputEvent::PointerMove(to.x, to.y)});
    m_gesture.push_back({quill::InputEvent::PointerUp(to.x, to.y)});
    return true;
}

bool BotPlayer::Considered(quill::Vec3 foothold, float legSpan) {
    const std::optional<BotIntent::Refusal> refusal = RefusalAt(foothold, legSpan);
    if (refusal) m_intent.Refuse(foothold, *refusal, quill::Time::FrameStartTime());
    return !refusal;
}

void BotPlayer::StepTowards(PlayerCharacter& pc, quill::Vec3 target) {
    LegPivotPoint* planted = pc.CurrentLeg();
    LegPivotPoint* swinging = planted == pc.LeftLeg() ? pc.RightLeg() : pc.LeftLeg();
    if (!planted || !swinging) return;
    const quill::Vec3 pivot = planted->GetPivotPoint();
    const quill::Vec3 foot = swinging->GetPivotPoint();
    const float legSpan = Flat(pivot, foot);
    // On the right leg the walker turns clockwise seen from above (a positive yaw), on the left leg the other way.
    const float sign = planted == pc.RightLeg() ? 1.0f : -1.0f;
    // The turn of each coming frame: a quick-tap speed falls back to the base once the last switch is older than
    // the quick-tap interval (checked after each frame's turn).
    const float dt = static_cast<float>(quill::Time::DeltaTime());
    const float current = std::abs(pc.m_currentMaxRotationSpeed);
    const float base = std::abs(pc.m_initialRotationSpeed);
    auto turnOfFrame = [&](int m) {  // m = 1: the frame about to run
        const bool fallenBack = m > 1 && pc.m_tapTimer + static_cast<float>(m - 2) * dt > pc.m_runTapMaxInterval;
        return sign * (fallenBack ? base : current) * dt;
    };
    const float perFrame = turnOfFrame(1);
    const int frames = std::min(240, static_cast<int>(std::ceil(360.0f / std::abs(perFrame))));

    // A touch sent now plants the swinging foot m_lag frames of turning later; a touch sent i frames from now,
    // after i + m_lag frames.
    const int lag = m_lag;
    const quill::Vec3 up(0, 1, 0);
    const int last = frames + lag;
    std::vector<float> turned(last + 1, 0.0f);
    for (int j = 1; j <= last; ++j) turned[j] = turned[j - 1] + turnOfFrame(j);
    // The walker turns about its planted foot while a push zone or the ground it rides carries it all along;
    // the two commute.
    const quill::Vec3 drift = DriftPerFrame(m_runtime, pc) + m_rideDrift;
    auto turnedFoot = [&](int j) { return quill::RotateAround(foot, pivot, up, turned[j]); };
    auto footAfter = [&](int j) { return turnedFoot(j) + drift * static_cast<float>(j); };
    const float from = Flat(pivot, target);
    std::vector<float> progress(last + 1, 0.0f);
    float most = -1e9f;
    for (int j = lag; j <= last; ++j) {
        progress[j] = from - Flat(footAfter(j), target);
        most = std::max(most, progress[j]);
    }
    const float enough = std::min(legSpan * std::sin(glm::radians(kStepHalfAngle)), 0.5f * most);

    auto tap = [&] {
        std::array<quill::Vec3, kMaxLag> landing;
        for (int l = 1; l <= kMaxLag; ++l) landing[l - 1] = turnedFoot(l);
        m_predictedFoothold = landing;
        m_driftSincePrediction = quill::Vec3(0.0f);
        m_blockedBy.clear();
        ++m_steps;
        m_intent.landing = footAfter(lag);
        Tap(ScreenCentre());
    };
    if (progress[lag] >= enough && Considered(footAfter(lag), legSpan)) return tap();
    // A good foothold later in this turn: wait for it.
    for (int j = lag + 1; j <= last; ++j)
        if (progress[j] >= enough && Considered(footAfter(j), legSpan)) {
            m_blockedBy.clear();
            m_intent.landing = footAfter(j);
            return;
        }
    // Otherwise the safe foothold that gets closest, if any gets closer at all.
    int best = 0;
    for (int j = lag; j <= last; ++j)
        if (progress[j] > kMinProgress && (best == 0 || progress[j] > progress[best]) && Considered(footAfter(j), legSpan)) best = j;
    if (best == lag) return tap();
    if (best > 0) m_intent.landing = footAfter(best);
    if (best == 0) {
        const int nearest = static_cast<int>(std::max_element(progress.begin() + lag, progress.end()) - progress.begin());
        m_blockedBy = "no safe foothold brings it closer (the best would be " + Point(footAfter(nearest)) + ")";
    }
}

}  // namespace game
