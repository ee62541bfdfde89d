// Shows the autoplay bot's intent in the world while a renderer draws debug shapes (a window, or a headless run
// taking screenshots): a ring on the next waypoint and a line to it from the character, a disc on the swinging
// foot's predicted landing spot, and a cross on each foothold lately refused, coloured by the reason (hazard
// red, wall yellow, no ground magenta), fading as it ages. Expects the intent to outlive the view; idle headless.
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "game/bot/BotIntent.h"

namespace quill {
class DebugShapes;
class Runtime;
}

namespace game {

class BotIntentView {
public:
    static constexpr quill::Color kWaypoint{0.2f, 0.85f, 1.0f, 1.0f};
    static constexpr quill::Color kLanding{0.3f, 1.0f, 0.35f, 0.85f};
    static constexpr quill::Color kHazard{1.0f, 0.15f, 0.1f, 1.0f};
    static constexpr quill::Color kWall{1.0f, 0.85f, 0.1f, 1.0f};
    static constexpr quill::Color kNoGround{0.9f, 0.2f, 1.0f, 1.0f};
    // The markers' sizes in metres, and how far above the marked point they float.
    static constexpr float kWaypointRadius = 0.45f;
    static constexpr float kLandingRadius = 0.22f;
    static constexpr float kCrossHalfLength = 0.14f;
    static constexpr float kLift = 0.03f;

    // Draws `intent` each frame after the frame's motion (the animation stage), before the frame is drawn.
    BotIntentView(quill::Runtime& runtime, const BotIntent& intent);
    ~BotIntentView();
    BotIntentView(const BotIntentView&) = delete;
    BotIntentView& operator=(const BotIntentView&) = delete;

    // Adds the markers of `intent` as they look at `now` to `shapes`, the waypoint's line starting at `character`.
    static void Draw(const BotIntent& intent, std::optional<quill::Vec3> character, double now, quill::DebugShapes& shapes);
    static quill::Color ColorOf(BotIntent::Refusal reason);

private:
    quill::Runtime& m_runtime;
    const BotIntent& m_intent;
    int m_hook = 0;
};

}  // namespace game
