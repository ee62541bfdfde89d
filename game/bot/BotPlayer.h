// The autoplay bot: plays a walking level through touches and swipes only, the way a player would, following
// the level's BotRoute, and records what it did as an input script. Each frame (at the frame's start, as a
// scripted input would) it predicts where the swinging foot will land, taps when that spot is ground and
// carries the walker towards the next waypoint, waits while no foothold is safe (no ground, or the body would
// touch a live deadly volume or a wall), follows a belt's drift and the moving ground it rides, swipes for dash
// actions, picks up, delivers and waits out cycling hazards, shots in flight and an enemy's approach to its next
// hit, and gives up with a report naming the waypoint when it is stuck, dead or out of time. It reads only the
// walker's public state, the level state, the missions, the enemies' hit points and the engine's physics queries.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/InputEvent.h"
#include "game/bot/BotIntent.h"

namespace quill {
class GameObject;
class Runtime;
}

namespace game {

class BotIntentView;
class BotRoute;
class DeathObject;
class GameManager;
class PlayerCar;
class PlayerCharacter;

class BotPlayer {
public:
    struct Outcome {
        bool finished = false;
        bool completed = false;  // the level was completed with every mission the route targets
        std::string report;      // one line: what happened, and where it went wrong
    };

    // How long the level may take to become playable (boot, loading, introduction), in simulated seconds.
    static constexpr double kSetupLimit = 90.0;
    // Half the angle the walker turns between two steps of its gait: smaller means quicker, shorter steps.
    static constexpr float kStepHalfAngle = 25.0f;
    // A foothold closer to the waypoint by less than this is no progress.
    static constexpr float kMinProgress = 0.02f;

    // Starts playing from the next frame of `runtime`, in whatever scene it runs.
    explicit BotPlayer(quill::Runtime& runtime);
    ~BotPlayer();
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    bool Finished() const { return m_outcome.finished; }
    const Outcome& GetOutcome() const { return m_outcome; }
    // The input script of the play so far, one JSON object per line, each ending in '\n'.
    std::string Script() const;
    int Steps() const { return m_steps; }
    // The index of the waypoint being walked to (the route's length once all are reached).
    size_t Waypoint() const { return m_waypoint; }
    // The largest distance between a foothold the bot predicted and where the foot was then planted.
    float MaxFootholdError() const { return m_maxFootholdError; }
    // What it means to do, as decided at this frame's start; drawn in the world while a window shows its play.
    const BotIntent& Intent() const { return m_intent; }

private:
    void OnFrameStart();
    void Play(GameManager& gm, PlayerCharacter& pc, BotRoute& route, double now);
    void Walk(PlayerCharacter& pc, BotRoute& route, double now);
    // Handles the action of a reached waypoint; true when it is done and the route moves on.
    bool DoAction(PlayerCharacter& pc, BotRoute& route, double now);
    void StepTowards(PlayerCharacter& pc, quill::Vec3 target);
    // Whether a foothold is safe; a refused one is noted in the intent with the reason.
    bool Considered(quill::Vec3 foothold, float legSpan);
    bool Dash(PlayerCharacter& pc, quill::Vec3 towards);
    // WaitShot: whether a shot seen deadly as it left `shooter` (since the wait began) has turned harmless.
    bool ShotLanded(const quill::GameObject& shooter);
    // WaitHit: whether the enemy on `object` has lost a hit point since the last frame, or is dead.
    bool EnemyHit(const quill::GameObject& object);
    // Ride: walks on over the moving ground towards the next waypoint until the ground stops at its far end.
    bool Ride(PlayerCharacter& pc, BotRoute& route, double now);
    // Why the walker makes no headway towards `target`, for the report ("; ..."), or "".
    std::string StuckReason(const PlayerCharacter& pc, quill::Vec3 target) const;
    // Takes the revive page's sugar-cube offer while the route allows revives; gives up otherwise.
    void Revive(BotRoute& route);
    void LevelEnded(BotRoute& route, double now);
    void NextWaypoint(double now);

    // The moving ground the walker stands on and how far it moved in the frame that has just run: the walker
    // rides it, planted foot included, as a belt carries it.
    void TrackRide(const PlayerCharacter& pc);

    void Tap(quill::Vec2 at);
    void Send(const quill::InputEvent& e);
    void Finish(bool completed, const std::string& report);
    std::string Where(const BotRoute& route) const;

    // Racing (BotPlayerRacing.cpp): with a player car in the scene the bot taps once to start, then steers
    // through the pads towards a point m_lookAhead ahead along the track, passing the route's gates each lap.
    void Race(GameManager& gm, PlayerCar& car, BotRoute& route, double now);
    void Drive(PlayerCar& car, BotRoute& route, double now);
    // Holds the pad of `pad` (0 left, 1 right) pressed, or none (-1), changing only what differs.
    void HoldPad(int pad);
    void RaceEnded(const PlayerCar& car, const BotRoute& route, double now);
    std::string GateName(const BotRoute& route) const;

    struct RaceState {
        int heldPad = -1;
        size_t gate = 0;        // the next gate to pass
        int gatesPassed = 0;    // over all laps
        int respawns = 0;
        bool wasDriving = false;
        double gateSince = 0.0; // when the last gate was passed (or driving began)
        float bestGateDistance = 1e9f;
    } m_race;

    quill::Runtime& m_runtime;
    int m_hook = 0;
    Outcome m_outcome;
    std::vector<std::string> m_lines;
    // The touch or swipe being made: the events of each of its frames still to send, front first.
    std::vector<std::vector<quill::InputEvent>> m_gesture;

    std::optional<double> m_playStart;  // the first touch of the level
    std::optional<double> m_lastStartTap;
    size_t m_waypoint = 0;
    float m_bestDistance = 1e9f;
    double m_lastProgress = 0.0;
    std::string m_blockedBy;  // why the last frame took no step, when it was for want of a foothold
    bool m_actionStarted = false;
    double m_actionSince = 0.0;
    bool m_dashIssued = false;
    bool m_carriedHere = false;  // Deliver: something was carried on the way to the waypoint
    bool m_sawDeadly = false;    // WaitClear: the hazard has been seen deadly
    std::vector<quill::Ref<DeathObject>> m_shots;  // WaitShot: shots seen deadly near the shooter
    std::optional<int> m_lastHitpoint;             // WaitHit: the enemy's hit point in the last frame
    int m_revives = 0;
    bool m_reviveTapped = false;
    double m_reviveTapTime = 0.0;
    double m_stateSince = 0.0;
    int m_lastState = -1;
    int m_steps = 0;
    // Where the last tap plants the foot, for each possible number of frames between touch and switch.
    static constexpr int kMaxLag = 3;
    int m_lag = 2;
    // Where the foot lands for each lag, as turned about the planted foot, and how far push zones have carried
    // the character since (the foot's planting spot moves with it).
    std::optional<std::array<quill::Vec3, kMaxLag>> m_predictedFoothold;
    quill::Vec3 m_driftSincePrediction{0.0f};
    float m_maxFootholdError = 0.0f;
    quill::Ref<quill::GameObject> m_ridden;
    quill::Vec3 m_riddenLast{0.0f};
    quill::Vec3 m_rideDrift{0.0f};  // per frame

    BotIntent m_intent;
    std::unique_ptr<BotIntentView> m_intentView;
};

}  // namespace game
