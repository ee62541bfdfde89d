/*
 * Turns content references into named states of a ClipMixer and passes the calls for playing,
 * fading, stopping and sampling on to it. EnsureClips loads the designer's clips once, at the
 * first hook or public call that needs them, so Play works even before OnCreate has run. Join
 * enters the component in the runtime's AnimationSystem, and AdvanceAnimation carries the time
 * step to the mixer. The default clip is kept as a state name, which is empty until a clip was
 * registered for it.
 */
#include "engine/animation/Animation.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<Animation>("Animation", [](auto& t) {
    t.Field("clip", &Animation::clip);
    t.Field("clips", &Animation::clips);
    t.Field("playAutomatically", &Animation::playAutomatically);
    t.Field("unscaledTime", &Animation::unscaledTime);
    // Play, Stop and Rewind are overloaded, so the casts choose the member function meant; without
    // them the address would be ambiguous.
    t.Operation("Play", static_cast<bool (Animation::*)()>(&Animation::Play));
    t.Operation("PlayClip", static_cast<bool (Animation::*)(std::string_view)>(&Animation::Play));
    t.Operation("PlayRestart", &Animation::PlayRestart);
    t.Operation("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
    t.Operation("StopClip", static_cast<bool (Animation::*)(std::string_view)>(&Animation::Stop));
    t.Operation("Rewind", static_cast<void (Animation::*)()>(&Animation::Rewind));
    t.Operation("SetSpeed", &Animation::SetSpeed);
});
}  // namespace

Animation::Animation() : m_mixer(*this, "Animation") {}

void Animation::Join() {
    // m_joined prevents a second entry in the system. It stays false when the runtime has no
    // system yet, so the next OnEnable tries again.
    if (m_joined) return;
    if (AnimationSystem* system = AnimationSystem::Of(GetRuntime())) {
        system->Add(*this, *this);
        m_joined = true;
    }
}

void Animation::EnsureClips() {
    if (m_clipsLoaded) return;
    // Set before the loop because AddClip calls EnsureClips itself; setting it afterwards would
    // recurse without end.
    m_clipsLoaded = true;
    for (const ClipRef& ref : clips)
        if (!ref.Empty()) AddClip(ref);
    if (!clip.Empty()) {
        // A default that is also listed in `clips` isn't added again, which would load it twice
        // and replace its state's clip. The second lookup leaves m_default empty when registration
        // failed.
        if (!m_mixer.Find(clip.Name())) AddClip(clip);
        if (m_mixer.Find(clip.Name())) m_default = clip.Name();
    }
}

void Animation::OnCreate() {
    EnsureClips();
    Join();
}

void Animation::OnEnable() {
    Join();
    EnsureClips();
    // The IsPlaying test lets a clip started earlier, for example by a script before the component
    // was enabled, go on instead of being replaced by the default.
    if (playAutomatically && !m_default.empty() && !m_mixer.IsPlaying()) m_mixer.Play(m_default, false);
}

void Animation::AdvanceAnimation(float dt) { m_mixer.Advance(dt); }

bool Animation::Play() {
    EnsureClips();
    if (m_default.empty()) {
        Log::Error("Animation on \"" + GetGameObject().Path() + "\" has no default clip to play");
        return false;
    }
    return m_mixer.Play(m_default, false);
}

bool Animation::Play(std::string_view name) {
    EnsureClips();
    return m_mixer.Play(name, false);
}

bool Animation::PlayRestart(std::string_view name) {
    EnsureClips();
    return m_mixer.Play(name, true);
}

bool Animation::CrossFade(std::string_view name, float duration) {
    EnsureClips();
    return m_mixer.CrossFade(name, duration);
}

bool Animation::Play(ClipState& state) {
    EnsureClips();
    return m_mixer.Play(state, false);
}

bool Animation::CrossFade(ClipState& state, float duration) {
    EnsureClips();
    return m_mixer.CrossFade(state, duration);
}

// Doesn't load clips, unlike Stop(name), which needs the states to be there to look the name up.
void Animation::Stop() { m_mixer.Stop(); }

bool Animation::Stop(std::string_view name) {
    EnsureClips();
    return m_mixer.Stop(name);
}

bool Animation::IsPlaying() const { return m_mixer.IsPlaying(); }

bool Animation::IsPlaying(std::string_view name) const { return m_mixer.IsPlaying(name); }

void Animation::Rewind() {
    EnsureClips();
    // Moves the time only; a state that plays goes on playing from 0.
    for (const auto& s : m_mixer.States()) s->SetTime(0.0f);
}

bool Animation::Rewind(std::string_view name) {
    EnsureClips();
    ClipState* s = m_mixer.Find(name);
    if (!s) return m_mixer.Stop(name);  // logs the unknown name
    s->SetTime(0.0f);
    return true;
}

bool Animation::Sample(std::string_view name, float time) {
    EnsureClips();
    return m_mixer.Sample(name, time);
}

bool Animation::PlayClip(const std::string& name, bool stopOthers) {
    EnsureClips();
    return m_mixer.Play(name, false, stopOthers);
}

bool Animation::AddClip(const ClipRef& clipRef) { return AddClip(clipRef.Name(), clipRef); }

bool Animation::AddClip(std::string name, const ClipRef& clipRef) {
    if (clipRef.Empty()) {
        Log::Error("Animation on \"" + GetGameObject().Path() + "\": an empty clip can't be added as \"" + name + "\"");
        return false;
    }
    return AddClip(std::move(name), AnimationClip::Load(clipRef.Name()));
}

bool Animation::AddClip(std::string name, std::shared_ptr<const AnimationClip> clipData) {
    // Without this, a clip added from code before loading could be replaced by a content clip of
    // the same name. During loading the flag is already set and the call returns at once.
    EnsureClips();  // the content's clips come first
    return m_mixer.Add(std::move(name), std::move(clipData)) != nullptr;
}

bool Animation::SetDefaultClip(const ClipRef& clipRef) {
    EnsureClips();
    // A clip that can't be registered leaves both `clip` and m_default unchanged.
    if (!m_mixer.Find(clipRef.Name()) && !AddClip(clipRef)) return false;
    clip = clipRef;
    m_default = clipRef.Name();
    return true;
}

bool Animation::SetDefaultClip(std::string_view name) {
    EnsureClips();
    if (!m_mixer.Find(name)) {
        Log::Error("Animation on \"" + GetGameObject().Path() + "\" has no clip named \"" + std::string(name) +
                   "\" to make its default");
        return false;
    }
    // Only the state name changes here; the `clip` field keeps its reference, since a state may be
    // registered under a name other than its clip's.
    m_default = std::string(name);
    return true;
}

ClipState* Animation::State(std::string_view name) {
    EnsureClips();
    return m_mixer.Find(name);
}

const std::vector<std::unique_ptr<ClipState>>& Animation::States() {
    EnsureClips();
    return m_mixer.States();
}

void Animation::SetSpeed(float speed) {
    EnsureClips();
    // Reaches the states that exist now; a clip added later isn't touched by this call.
    for (const auto& s : m_mixer.States()) s->SetSpeed(speed);
}

}  // namespace quill
