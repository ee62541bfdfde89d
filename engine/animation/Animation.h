// The clip player: clips registered under names (from content or added at run time), one default clip, play with
// or without restart, cross-fades, stop, sampling, per-clip time and speed; advanced with scaled time each frame
// (real time with `unscaledTime`, for what must move while the game is paused).
// Expects its clips in content/clips (ClipRef "@clip/Name"); curve paths are relative to this object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipMixer.h"
#include "engine/animation/ClipPlayback.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"

namespace quill {

class Animation : public Component, public ClipPlayback, public AnimatedComponent {
public:
    Animation();

    // Designer fields. Every clip is registered under its own name ("@clip/Goal/Sequence" as "Goal/Sequence");
    // `clip` is the default and is registered too. `playAutomatically` plays the default clip on enable when
    // nothing plays.
    ClipRef clip;
    std::vector<ClipRef> clips;
    bool playAutomatically = true;
    // Advance at real time, ignoring the time scale (a page shown while the level is paused at time scale 0).
    bool unscaledTime = false;

    // The default clip.
    bool Play();
    // Plays `name` and stops every other clip; if it already plays it goes on from its time. False (logged)
    // when there is no clip of that name.
    bool Play(std::string_view name);
    // As Play(name), but from time 0 even if it plays.
    bool PlayRestart(std::string_view name);
    // Fades `name` in and the others out over `duration` seconds; a clip that isn't playing starts at 0.
    bool CrossFade(std::string_view name, float duration = 0.3f);
    // Play(name) and CrossFade(name) for a state taken once from State(): a caller that plays the same clips
    // every frame keeps the handles instead of naming them. False (logged) for a state of another player.
    bool Play(ClipState& state);
    bool CrossFade(ClipState& state, float duration = 0.3f);
    void Stop();                       // every clip (time back to 0)
    bool Stop(std::string_view name);  // one clip
    bool IsPlaying() const override;
    bool IsPlaying(std::string_view name) const;
    // Time back to 0 (every clip / one), playing or not.
    void Rewind();
    bool Rewind(std::string_view name);
    // Writes the pose of `name` at `time` onto the objects now, without stopping or moving what plays.
    bool Sample(std::string_view name, float time);

    // ClipPlayback: Play(name) when stopOthers, else starts it alongside what plays.
    bool PlayClip(const std::string& name, bool stopOthers) override;

    // Clip registration. A name already used takes the new clip (its state stops).
    bool AddClip(const ClipRef& clipRef);                       // under its own name
    bool AddClip(std::string name, const ClipRef& clipRef);
    bool AddClip(std::string name, std::shared_ptr<const AnimationClip> clipData);
    // The default clip: its state name ("" when none), and setting it (registered if it isn't yet).
    const std::string& DefaultClip() const { return m_default; }
    bool SetDefaultClip(const ClipRef& clipRef);
    bool SetDefaultClip(std::string_view name);  // an already registered name

    // Per-clip state: time (get/set), length, speed, normalized time, weight. nullptr when unknown (no log).
    ClipState* State(std::string_view name);
    ClipState* DefaultState() { return State(m_default); }
    const std::vector<std::unique_ptr<ClipState>>& States();
    // Sets the speed of every clip state.
    void SetSpeed(float speed);

    // Looks the curves' objects and components up again (after the animated tree changed).
    void Rebind() { m_mixer.Rebind(); }
    ClipMixer& Mixer() { return m_mixer; }

    void AdvanceAnimation(float dt) override;
    bool UsesUnscaledTime() const override { return unscaledTime; }

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    void EnsureClips();
    void Join();

    ClipMixer m_mixer;
    std::string m_default;
    bool m_clipsLoaded = false;
    bool m_joined = false;
};

}  // namespace quill
