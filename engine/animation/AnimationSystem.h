// The per-runtime list of animation players (clip players and state machines) and the frame stage that
// advances them with scaled time (or real time, for players that ask), after routines. Players add themselves;
// destroyed ones drop out.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace quill {

class Runtime;

// What the animation stage advances once per frame.
class AnimatedComponent {
public:
    virtual ~AnimatedComponent() = default;
    virtual void AdvanceAnimation(float dt) = 0;
    // True for players that go on at real time whatever the time scale (pages shown while the game is paused).
    virtual bool UsesUnscaledTime() const { return false; }
};

class AnimationSystem {
public:
    // The runtime's system (installed into every runtime by the animation module).
    static AnimationSystem* Of(Runtime& runtime);

    void Add(Component& component, AnimatedComponent& animated);
    // Advances every active and enabled player, in the order they were added, by `dt` scaled seconds, or by
    // `unscaledDt` real seconds for those that use unscaled time.
    void Advance(float dt, float unscaledDt);
    size_t Count() const { return m_players.size(); }

private:
    struct Player {
        Ref<Component> component;
        AnimatedComponent* animated;
    };
    std::vector<Player> m_players;
};

}  // namespace quill
