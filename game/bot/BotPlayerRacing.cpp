// The bot's racing half: drives the player car through the two steering pads as a player's thumbs would.
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/navigation/SplineFollower.h"
#include "engine/navigation/SplinePath.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/BotPlayer.h"
#include "game/bot/BotRoute.h"
#include "game/character/ImageInput.h"
#include "game/core/GameManager.h"
#include "game/racing/Car.h"
#include "game/racing/PlayerCar.h"

namespace game {
namespace {

// Bearings to the aim point within this many degrees of straight ahead take no steering.
constexpr float kDeadBand = 4.0f;
// After the start tap, how long before the bot taps again when the countdown hasn't begun.
constexpr double kStartRetry = 1.0;

// Ignores height, so a gate counts as reached however far the car is above or below its waypoint.
float FlatDistance(quill::Vec3 a, quill::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Formats a position for the give-up reports; snprintf cuts off a text longer than the buffer
// instead of overrunning it.
std::string At(quill::Vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

// Signed degrees from heading `from` to `to` (both horizontal), positive clockwise seen from above.
float Bearing(quill::Vec3 from, quill::Vec3 to) {
    // atan2(x, z) measures from +z towards +x, and the difference of two such angles can lie
    // outside a half turn. The loops bring it back: from 170 to -170 degrees gives -340, which
    // becomes 20, a short turn clockwise.
    float d = glm::degrees(std::atan2(to.x, to.z) - std::atan2(from.x, from.z));
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

// The screen centre of the steering pad for `pad` (0 left, 1 right), if the level shows one.
std::optional<quill::Vec2> PadCentre(quill::Runtime& runtime, int pad) {
    // Looked up anew at each press and release, so the touch lands where the pad is at that
    // moment. Pads inactive in the hierarchy are skipped, and without a match the caller gets
    // nullopt.
    const Direction wanted = pad == 0 ? Direction::Left : Direction::Right;
    for (const ImageInput* input : runtime.FindAll<ImageInput>())
        if (input->m_direction == wanted && input->GetGameObject().ActiveInHierarchy())
            if (const auto frame = quill::RectTransform::FrameOf(input->GetGameObject())) {
                const quill::Vec2 c = frame->WorldRect().Center();
                return quill::Vec2(std::round(c.x), std::round(c.y));
            }
    return std::nullopt;
}

}  // namespace

std::string BotPlayer::GateName(const BotRoute& route) const {
    // Keeps an out-of-range gate index from reaching the waypoint list.
    if (m_race.gate >= route.m_waypoints.size()) return "none";
    return route.Describe(m_race.gate) + " " + At(route.m_waypoints[m_race.gate].Position());
}

// Runs one frame of the race by game state: waits out the introduction, taps to start, drives,
// then reports the result. States not listed do nothing. The empty route is refused first because
// Drive takes gate indices modulo the gate count.
void BotPlayer::Race(GameManager& gm, PlayerCar& car, BotRoute& route, double now) {
    if (route.m_waypoints.empty()) {
        Finish(false, "gave up: the race's route has no gates");
        return;
    }
    switch (gm.GameState) {
    case GameState::InCutscene:
        // Applies only before the first start tap; a cutscene after it no longer ends the play
        // here.
        if (!m_playStart && now > kSetupLimit)
            Finish(false, "gave up: the level's introduction still runs after " + std::to_string(now) + " s");
        return;
    case GameState::WaitingForStart: {
        // One tap starts the countdown; none while it runs.
        if (gm.GameStarted) return;
        if (m_lastStartTap && now - *m_lastStartTap < kStartRetry) return;
        static const double kSettle = 0.1;
        // The first frame in this state only records the time below; the tap follows once the
        // state has lasted kSettle.
        if (now - m_stateSince < kSettle && m_lastState == static_cast<int>(gm.GameState)) return;
        if (m_lastState != static_cast<int>(gm.GameState)) {
            m_lastState = static_cast<int>(gm.GameState);
            m_stateSince = now;
            return;
        }
        // Set by the first tap only, so retried taps don't restart the clock behind the time limit
        // and the reported time.
        if (!m_playStart) m_playStart = now;
        m_lastStartTap = now;
        Tap(quill::Vec2(static_cast<float>(quill::Screen::Width() / 2), static_cast<float>(quill::Screen::Height() / 2)));
        return;
    }
    case GameState::LevelEnd:
        HoldPad(-1);
        // HoldPad may just have queued the release of a held pad; the result waits until the queue
        // is empty so that the release is sent before the play finishes.
        if (m_gesture.empty()) RaceEnded(car, route, now);
        return;
    case GameState::Ingame:
        Drive(car, route, now);
        return;
    default:
        return;
    }
}

void BotPlayer::Drive(PlayerCar& car, BotRoute& route, double now) {
    if (m_playStart && now - *m_playStart > route.m_timeLimit) {
        Finish(false, "gave up before gate " + GateName(route) + ": the route's time limit of " +
                          std::to_string(route.m_timeLimit) + " s has passed");
        return;
    }
    // A respawn takes the controls away for a while: it counts against the route's revives.
    if (m_race.wasDriving && !car.Driving) {
        // Counted once per loss of control, on the change from driving to not driving. With 2
        // revives allowed, the third respawn ends the play; with 0, the first does.
        ++m_race.respawns;
        quill::Trace::Emit("bot", {{"respawn", m_race.respawns}, {"gate", m_race.gate}});
        if (m_race.respawns > route.m_allowedRevives) {
            Finish(false, "gave up before gate " + GateName(route) + ": the car was put back " +
                              std::to_string(m_race.respawns) + " time(s) at " +
                              At(car.GetTransform().Position()) + ", the route allows " +
                              std::to_string(route.m_allowedRevives));
            return;
        }
    }
    // Restarts the stuck timer whenever control is gained, so neither the countdown nor a respawn
    // counts as time without a gate.
    if (!m_race.wasDriving && car.Driving) m_race.gateSince = now;
    m_race.wasDriving = car.Driving;
    if (!car.Driving) {
        HoldPad(-1);
        return;
    }

    const quill::Vec3 position = car.GetTransform().Position();
    // Gates are passed in order, lap after lap; reaching the one after the next means the next was missed.
    const size_t count = route.m_waypoints.size();
    const BotWaypoint& gate = route.m_waypoints[m_race.gate];
    const BotWaypoint& after = route.m_waypoints[(m_race.gate + 1) % count];
    if (FlatDistance(position, gate.Position()) <= gate.m_radius) {
        quill::Trace::Emit("bot", {{"waypoint", m_race.gate}});
        // Wraps to the first gate for the next lap: with 5 gates, gate 4 is followed by gate 0.
        m_race.gate = (m_race.gate + 1) % count;
        ++m_race.gatesPassed;
        m_race.gateSince = now;
    } else if (count > 2 && FlatDistance(position, after.Position()) <= after.m_radius) {
        // Needs more than two gates: with two, the one after the next is the one just passed, and
        // the car, still within its radius, would be reported as having missed a gate.
        Finish(false, "gave up: the car missed gate " + GateName(route) + " and reached the next one at " +
                          At(position));
        return;
    } else if (now - m_race.gateSince > route.m_stuckTime) {
        Finish(false, "gave up before gate " + GateName(route) + ": no gate passed for " +
                          std::to_string(route.m_stuckTime) + " s, the car is at " + At(position));
        return;
    }

    const Car* body = car.m_car.Get();
    const quill::SplineFollower* follower = body ? body->m_spline.Get() : nullptr;
    const quill::SplinePath* track = follower ? follower->path.Get() : nullptr;
    if (!track || !(track->Length() > 0.0f)) {
        Finish(false, "gave up: the player car has no track spline to follow");
        return;
    }
    // Turns the fraction into a distance along the track, so that the look-ahead can be added to
    // it.
    const float along = track->NearestFraction(position) * track->Length();
    const quill::Vec3 aim = track->PointAtDistance(along + route.m_lookAhead);
    const float bearing = Bearing(car.GetTransform().Forward(), aim - position);
    // A pad is either fully held or not, so small bearings release both instead of switching sides
    // constantly: 3 degrees holds none, 10 the right pad, -10 the left.
    HoldPad(std::abs(bearing) <= kDeadBand ? -1 : bearing > 0.0f ? 1 : 0);
}

void BotPlayer::HoldPad(int pad) {
    // A request made while events are still queued is dropped, not stored; it takes effect because
    // the callers ask again every frame.
    if (pad == m_race.heldPad || !m_gesture.empty()) return;
    // Changing sides queues two frames, the release first and the new press after it, so the two
    // pads are never down together.
    if (m_race.heldPad >= 0)
        if (const auto at = PadCentre(m_runtime, m_race.heldPad)) m_gesture.push_back({quill::InputEvent::PointerUp(at->x, at->y)});
    m_race.heldPad = -1;
    if (pad < 0) return;
    const auto at = PadCentre(m_runtime, pad);
    if (!at) {
        Finish(false, std::string("gave up: the level shows no ") + (pad == 0 ? "left" : "right") + " steering pad");
        return;
    }
    m_gesture.push_back({quill::InputEvent::PointerDown(at->x, at->y)});
    // Records the pad as held once its press is queued, which may be before it is sent.
    m_race.heldPad = pad;
}

void BotPlayer::RaceEnded(const PlayerCar& car, const BotRoute& route, double now) {
    const double played = m_playStart ? now - *m_playStart : 0.0;
    char summary[160];
    std::snprintf(summary, sizeof summary, " in %.2f s from the start tap, %d gate(s), %d respawn(s)", played,
                  m_race.gatesPassed, m_race.respawns);
    (void)route;
    // Rank counts from 0, so 0 is first place and a Rank of 2 is reported as place 3. Only a win
    // counts as completed.
    if (car.Rank != 0) {
        Finish(false, "the race ended" + std::string(summary) + " in place " + std::to_string(car.Rank + 1));
        return;
    }
    Finish(true, "completed" + std::string(summary) + ", finishing first");
}

}  // namespace game
