// The autoplay bot: plays a walking level through touches and swipes only, the way a player would, following
// the level's BotRoute, and records what it did as an input script. Each frame (at the frame's start, as a
// scripted input would) it predicts where the swinging foot will land, taps when that spot is ground and
// carries the walker towards the next waypoint, waits while no foothold is safe (no ground, or the body would
// touch a live deadly volume or a wall), follows a belt's drift, swipes for dash actions, picks up, delivers and
// waits out cycling hazards, and gives up with a report naming the waypoint when it is stuck, dead or out of
// time. It reads only the walker's public state, the level state, the missions and the engine's physics queries.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/InputEvent.h"

namespace quill {
class Runtime;
}

namespace game {

class BotRoute;
class GameManager;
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

private:
    void OnFrameStart();
    void Play(GameManager& gm, PlayerCharacter& pc, BotRoute& route, double now);
    void Walk(PlayerCharacter& pc, BotRoute& route, double now);
    // Handles the action of a reached waypoint; true when it is done and the route moves on.
    bool DoAction(PlayerCharacter& pc, BotRoute& route, double now);
    void StepTowards(PlayerCharacter& pc, quill::Vec3 target);
    bool Dash(PlayerCharacter& pc, quill::Vec3 towards);
    // Why the walker makes no headway towards `target`, for the report ("; ..."), or "".
    std::string StuckReason(const PlayerCharacter& pc, quill::Vec3 target) const;
    // Takes the revive page's sugar-cube offer while the route allows revives; gives up otherwise.
    void Revive(BotRoute& route);
    void LevelEnded(BotRoute& route, double now);
    void NextWaypoint(double now);

    // How far the moving ground the character rides (a platform it is parented to) moved in the frame that has
    // just run; the walker's feet go with it, so the bot predicts with it as with a belt's drift.
    void TrackRiddenPlatform(const PlayerCharacter& pc);

    void Tap(quill::Vec2 at);
    void Send(const quill::InputEvent& e);
    void Finish(bool completed, const std::string& report);
    std::string Where(const BotRoute& route) const;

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
    quill::Ref<quill::GameObject> m_riddenPlatform;
    quill::Vec3 m_riddenPlatformLast{0.0f};
    quill::Vec3 m_platformStep{0.0f};
};

}  // namespace game
