// The playback core shared by the clip player (Animation) and the state machine (Animator): named clip states
// with time, speed and weight, fades, the blended pose written onto the object tree, and keyframe events.
// Expects its owner component to outlive it and clips to stay alive while states use them (states share them).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace quill {

class ClipMixer;

// One clip registered on a player under a name: its time (seconds, unwrapped: a looping clip's time keeps
// growing), speed, weight and whether it plays.
class ClipState {
public:
    const std::string& Name() const { return m_name; }
    const AnimationClip& Clip() const { return *m_clip; }
    const std::shared_ptr<const AnimationClip>& ClipPtr() const { return m_clip; }

    bool IsPlaying() const { return m_playing; }
    float Time() const { return static_cast<float>(m_time); }
    // Sets the time; keyframe events at exactly that time fire when playback next advances.
    void SetTime(float seconds);
    float Length() const { return m_clip->Length(); }
    // Time / length (0 for a clip of length 0).
    float NormalizedTime() const;
    void SetNormalizedTime(float normalized);
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    float Weight() const { return m_weight; }
    WrapMode Wrap() const { return m_wrap; }
    void SetWrap(WrapMode wrap) { m_wrap = wrap; }
    // The time inside the clip that the pose is taken from (wrapped by the wrap mode).
    float LocalTime() const { return LocalTimeAt(m_time); }
    float LocalTimeAt(double time) const;
    // Whether this state is one of `mixer`'s (a state handle stays valid as long as its player lives).
    bool BelongsTo(const ClipMixer& mixer) const { return m_mixer == &mixer; }

private:
    friend class ClipMixer;
    struct Bound {
        int channel;
        const AnimationCurve* curve;
    };

    std::string m_name;
    const ClipMixer* m_mixer = nullptr;
    std::shared_ptr<const AnimationClip> m_clip;
    double m_time = 0.0;
    float m_speed = 1.0f;
    float m_weight = 0.0f;
    float m_fadeTarget = 0.0f;
    float m_fadeRate = 0.0f;  // weight per second
    bool m_fading = false;
    bool m_stopWhenFaded = false;
    bool m_playing = false;
    bool m_includeStart = true;  // events at exactly the current time fire on the next advance
    bool m_endsNow = false;
    WrapMode m_wrap = WrapMode::Once;
    unsigned m_generation = 0;  // bumped by stops, restarts and time changes: pending events of older ones drop
    bool m_bound = false;
    std::vector<Bound> m_curves;
    std::vector<bool> m_eventReported;
};

class ClipMixer {
public:
    // `owner`: the component whose object is animated and which names the player in messages ("Animation").
    ClipMixer(Component& owner, std::string kind) : m_owner(owner), m_kind(std::move(kind)) {}
    ClipMixer(const ClipMixer&) = delete;
    ClipMixer& operator=(const ClipMixer&) = delete;

    // Registers `clip` under `name`; an existing state of that name is stopped and takes the new clip.
    ClipState* Add(std::string name, std::shared_ptr<const AnimationClip> clip);
    ClipState* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<ClipState>>& States() const { return m_states; }

    // Plays `name` at full weight and stops the others (when `stopOthers`). A clip that already plays goes on
    // from its time unless `restart`. False (logged) for an unknown name.
    bool Play(std::string_view name, bool restart, bool stopOthers = true);
    // Fades `name` in and every other playing clip out over `duration` seconds (linear weights); the faded-out
    // ones stop. A clip that isn't playing starts at time 0; one that plays goes on.
    bool CrossFade(std::string_view name, float duration);
    // The same for a state found once (Find) and kept: no look-up by name. False (logged) for another's state.
    bool Play(ClipState& target, bool restart, bool stopOthers = true);
    bool CrossFade(ClipState& target, float duration);
    void Stop();                        // every clip: stopped, time 0
    bool Stop(std::string_view name);   // one clip
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Writes the pose of `name` at `time` onto the objects at once, leaving every state as it is.
    bool Sample(std::string_view name, float time);

    // Advances every playing clip by `dt` scaled seconds, writes the blended pose, stops ended once-clips and
    // faded-out ones, then fires the keyframe events passed (each once per pass).
    void Advance(float dt);
    // Forgets which objects and components the curves write to (they are looked up again on next use).
    void Rebind();

private:
    struct Target {
        Ref<GameObject> object;
        Vec3 euler{0.0f};
        Vec3 lastEuler{0.0f};
        Quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasLast = false;
        bool rotationDirty = false;
    };
    struct Channel {
        int target;
        const AnimatableProperty* property;
        void* raw;
        Ref<Component> component;  // set for component channels
        float acc = 0.0f;
        float weight = 0.0f;
        float first = 0.0f;
    };
    struct Contribution {
        ClipState* state;
        float localTime;
        float weight;
    };
    struct PendingEvent {
        ClipState* state;
        unsigned generation;
        size_t index;
    };

    ClipState* Require(std::string_view name) const;  // logs when missing
    bool Owns(const ClipState& state) const;          // logs when not
    void Bind(ClipState& state);
    void StopState(ClipState& state);
    void Apply(const std::vector<Contribution>& contributions);
    void CollectEvents(ClipState& state, double from, double to, bool includeFrom);
    void Fire(const PendingEvent& event);
    std::string Label() const;

    Component& m_owner;
    std::string m_kind;
    std::vector<std::unique_ptr<ClipState>> m_states;
    std::vector<Target> m_targets;
    std::vector<Channel> m_channels;
    std::vector<Contribution> m_contributions;
    std::vector<PendingEvent> m_pending;
    std::vector<std::pair<double, size_t>> m_passes;
};

}  // namespace quill
