// A trigger-driven animation state machine: named states that each play a clip, transitions taken when a named
// trigger is set (cross-fading over their blend time), a default state, and an optional follow-up state when a
// non-looping clip ends. Expects states, transitions and clips as content on the component (see below).
//
//   {"type": "Animator", "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "@clip/Boss/Idle"}, {"name": "Attack", "clip": "@clip/Boss/Attack",
//                "speed": 1.0, "next": "Idle", "nextBlend": 0.2}],
//    "transitions": [{"from": "Idle", "trigger": "BeginAttack", "to": "Attack", "blend": 0.1},
//                    {"from": "*", "trigger": "Squish", "to": "Squished", "blend": 0}]}
//
// "from": "*" (or "") is any state. A trigger stays set until a transition takes it or it is reset; one
// transition is taken per frame, the first that matches in list order.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipMixer.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"

namespace quill {

struct AnimatorState {
    std::string name;
    ClipRef clip;
    float speed = 1.0f;
    std::string next;        // state entered when this state's clip ends (once-clips); "" stays
    float nextBlend = 0.1f;  // seconds
};

struct AnimatorTransition {
    std::string from;  // "*" or "": any state
    std::string trigger;
    std::string to;
    float blend = 0.1f;  // seconds of cross-fade
};

class Animator : public Component, public AnimatedComponent {
public:
    Animator();

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // "" : the first state

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(std::string_view trigger) const { return m_triggers.count(std::string(trigger)) > 0; }

    // The state the machine is in (the one being faded to during a transition); "" before any.
    const std::string& CurrentState() const { return m_current; }
    bool IsInState(std::string_view state) const { return m_current == state; }
    // Enters a state at once (no blend) from its start.
    bool Play(const std::string& state);
    // Cross-fades to a state over `blend` seconds, as a transition would.
    bool CrossFadeTo(std::string_view state, float blend);
    // Whether the current state's clip still plays.
    bool IsPlaying() const { return m_mixer.IsPlaying(); }

    // Sets the playback speed of every state (on top of each state's own speed).
    void SetSpeed(float speed);
    float Speed() const { return m_speed; }

    ClipMixer& Mixer() { return m_mixer; }
    void AdvanceAnimation(float dt) override;

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    void Setup();
    const AnimatorState* FindState(std::string_view name) const;

    ClipMixer m_mixer;
    std::set<std::string, std::less<>> m_triggers;
    std::string m_current;
    ClipState* m_currentClip = nullptr;  // the mixer's state of m_current, so a frame needs no look-up by name
    float m_speed = 1.0f;
    bool m_setup = false;
    bool m_joined = false;
};

}  // namespace quill
