// What the autoplay bot means to do, as it decided at its last frame's start: the waypoint it makes for, where it
// expects the swinging foot to land, and the footholds it lately refused with the reason. Expects to be only read
// by whoever shows the bot's play: nothing the bot decides reads it back.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct BotIntent {
    enum class Refusal { Hazard, Wall, NoGround };
    struct Refused {
        quill::Vec3 position{0.0f};
        Refusal reason = Refusal::NoGround;
        double time = 0.0;  // when it was last refused (a frame's start, simulated seconds)
    };
    // How long a refused foothold is kept after it was last refused, so a watcher sees it.
    static constexpr double kKeepSeconds = 1.0;
    // A refusal this close to one kept for the same reason renews that one (the candidates of one turn lie
    // close together along its arc).
    static constexpr float kMergeDistance = 0.1f;
    // The most refusals kept: the oldest go first.
    static constexpr size_t kMaxRefused = 64;

    std::optional<quill::Vec3> waypoint;  // the next waypoint (none before play or past the last)
    std::optional<quill::Vec3> landing;   // the swinging foot's predicted landing spot (none while it makes no step)
    std::vector<Refused> refused;         // oldest refusal first

    void Refuse(quill::Vec3 at, Refusal reason, double now);
    // Drops the refusals last made more than kKeepSeconds before `now`.
    void Forget(double now);
};

}  // namespace game
