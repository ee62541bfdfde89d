/*
 * Plays named clips on one object tree and mixes them into a single pose. Bind resolves a clip's
 * curves into indices of m_channels, which the states share, so clips driving the same property
 * add up in one place. Each Advance moves times and fades, collects the keyframe events passed,
 * writes the pose through Apply, stops what has ended and only then fires the events. Setters and
 * event operations can call back into the mixer, so states live behind stable pointers and carry a
 * generation number that invalidates events queued before a stop or a time change.
 */
#include "engine/animation/ClipMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/content/SendMessage.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace quill {

namespace {
constexpr size_t kMaxPassesPerFrame = 1000;  // a frame never fires one key more often than this

// Three significant digits are kept: 1.25 gives "1.25 s" and 12.345 gives "12.3 s".
std::string SecondsText(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g s", t);
    return buf;
}
}  // namespace

// --- ClipState -----------------------------------------------------------------------------

void ClipState::SetTime(float seconds) {
    // NaN or infinity becomes 0, because neither would leave m_time again through additions. The
    // new generation drops events that were queued for the old position.
    m_time = std::isfinite(seconds) ? seconds : 0.0;
    m_includeStart = true;
    ++m_generation;
}

// The time is unwrapped, so a looping clip of 2 s at time 5 gives 2.5, not a value within 0 to 1.
float ClipState::NormalizedTime() const {
    float length = Length();
    return length > 0.0f ? static_cast<float>(m_time / length) : 0.0f;
}

void ClipState::SetNormalizedTime(float normalized) { SetTime(normalized * Length()); }

float ClipState::LocalTimeAt(double time) const {
    const double length = Length();
    // Also keeps a zero length away from fmod below.
    if (!(length > 0.0)) return 0.0f;
    switch (m_wrap) {
        case WrapMode::Once:
        case WrapMode::Clamp: return static_cast<float>(std::clamp(time, 0.0, length));
        case WrapMode::Loop: {
            // fmod keeps the sign of the time, so negative times are shifted up by one length.
            // With length 2, time 5 gives 1 and time -0.5 gives 1.5; time 2 is already position 0
            // again.
            double r = std::fmod(time, length);
            if (r < 0.0) r += length;
            return static_cast<float>(r);
        }
        case WrapMode::PingPong: {
            // One period is there and back. With length 2, time 3 lies on the way back and gives 4
            // - 3 = 1.
            double r = std::fmod(time, 2.0 * length);
            if (r < 0.0) r += 2.0 * length;
            return static_cast<float>(r > length ? 2.0 * length - r : r);
        }
    }
    return 0.0f;
}

// --- states ----------------------------------------------------------------------------------

std::string ClipMixer::Label() const { return m_kind + " on \"" + m_owner.GetGameObject().Path() + "\""; }

ClipState* ClipMixer::Add(std::string name, std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        Log::Error(Label() + ": the clip for \"" + name + "\" is missing");
        return nullptr;
    }
    // An existing state object is reused, so pointers handed out earlier stay valid and now refer
    // to the new clip. Its speed is kept, while its wrap mode is taken from the new clip.
    ClipState* state = Find(name);
    if (state) {
        StopState(*state);
    } else {
        m_states.push_back(std::make_unique<ClipState>());
        state = m_states.back().get();
        state->m_name = std::move(name);
        state->m_mixer = this;
    }
    state->m_clip = std::move(clip);
    state->m_wrap = state->m_clip->Wrap();
    // The old curves point into the replaced clip, so they are dropped and looked up again by the
    // next Bind.
    state->m_bound = false;
    state->m_curves.clear();
    // One flag per event of this clip; Fire indexes it by event number, so the size must follow
    // the clip.
    state->m_eventReported.assign(state->m_clip->Events().size(), false);
    return state;
}

ClipState* ClipMixer::Find(std::string_view name) const {
    for (const auto& s : m_states)
        if (s->m_name == name) return s.get();
    return nullptr;
}

ClipState* ClipMixer::Require(std::string_view name) const {
    ClipState* s = Find(name);
    if (!s) {
        std::string known;
        for (const auto& st : m_states) known += (known.empty() ? "" : ", ") + st->m_name;
        Log::Error(Label() + " has no clip named \"" + std::string(name) + "\"" +
                   (known.empty() ? " (it has none)" : " (it has: " + known + ")"));
    }
    return s;
}

// Resets playback but writes no pose: the objects keep their last values. Speed and wrap mode
// survive, and the new generation makes Advance skip events still queued for this state.
void ClipMixer::StopState(ClipState& s) {
    s.m_playing = false;
    s.m_weight = 0.0f;
    s.m_fading = false;
    s.m_time = 0.0;
    s.m_includeStart = true;
    s.m_endsNow = false;
    ++s.m_generation;
}

// A state's curves hold indices into its own mixer's channels, so another mixer must not play it.
bool ClipMixer::Owns(const ClipState& state) const {
    if (state.BelongsTo(*this)) return true;
    Log::Error(Label() + ": the clip \"" + state.m_name + "\" given to play belongs to another player");
    return false;
}

bool ClipMixer::Play(std::string_view name, bool restart, bool stopOthers) {
    ClipState* target = Require(name);
    return target && Play(*target, restart, stopOthers);
}

bool ClipMixer::Play(ClipState& state, bool restart, bool stopOthers) {
    if (!Owns(state)) return false;
    ClipState* target = &state;
    if (stopOthers)
        for (auto& s : m_states)
            if (s.get() != target && s->m_playing) StopState(*s);
    // Without a restart, a stopped clip starts from its stored time, which is 0 after a stop
    // unless SetTime has moved it since.
    if (restart) target->SetTime(0.0f);
    if (!target->m_playing) {
        target->m_playing = true;
        target->m_includeStart = true;
        ++target->m_generation;
    }
    target->m_weight = 1.0f;
    target->m_fading = false;
    // Play can be called from a setter callback while Advance is writing the pose. Leaving this
    // flag set would let that same Advance stop the clip just started.
    target->m_endsNow = false;
    Bind(*target);
    return true;
}

bool ClipMixer::CrossFade(std::string_view name, float duration) {
    ClipState* target = Require(name);
    return target && CrossFade(*target, duration);
}

bool ClipMixer::CrossFade(ClipState& state, float duration) {
    if (!Owns(state)) return false;
    ClipState* target = &state;
    // Zero, negative and NaN durations switch at once, which also avoids dividing by them in the
    // fade rate.
    if (!(duration > 0.0f)) {
        if (!target->m_playing) target->SetTime(0.0f);
        return Play(*target, false);
    }
    if (!target->m_playing) {
        target->SetTime(0.0f);
        target->m_playing = true;
        target->m_weight = 0.0f;
    }
    target->m_endsNow = false;
    auto fade = [duration](ClipState& s, float to, bool stop) {
        s.m_fadeTarget = to;
        // The rate is derived from the present weight, so clips reach their targets together after
        // `duration`: going from 0.25 to 1 in 0.5 s takes 1.5 per second, from 1 to 0 takes 2.
        s.m_fadeRate = std::abs(to - s.m_weight) / duration;
        s.m_fading = s.m_weight != to;
        s.m_stopWhenFaded = stop;
    };
    fade(*target, 1.0f, false);
    for (auto& s : m_states)
        if (s.get() != target && s->m_playing) {
            fade(*s, 0.0f, true);
            // A clip already at weight 0 has no fade to run, so Advance would never reach the
            // point that stops it.
            if (!s->m_fading) StopState(*s);
        }
    Bind(*target);
    return true;
}

void ClipMixer::Stop() {
    for (auto& s : m_states) StopState(*s);
}

bool ClipMixer::Stop(std::string_view name) {
    ClipState* s = Require(name);
    if (!s) return false;
    StopState(*s);
    return true;
}

bool ClipMixer::IsPlaying() const {
    for (const auto& s : m_states)
        if (s->m_playing) return true;
    return false;
}

bool ClipMixer::IsPlaying(std::string_view name) const {
    ClipState* s = Find(name);
    return s && s->m_playing;
}

bool ClipMixer::Sample(std::string_view name, float time) {
    ClipState* s = Require(name);
    if (!s) return false;
    Bind(*s);
    // A lone contribution of weight 1 replaces the present values instead of mixing with them.
    // Time, weight and generation stay untouched, and no events are collected.
    std::vector<Contribution> one{{s, s->LocalTimeAt(time), 1.0f}};
    Apply(one);
    return true;
}

// --- binding ---------------------------------------------------------------------------------

void ClipMixer::Rebind() {
    // Bound curves are indices into m_channels, so they have to be cleared together with the two
    // lists.
    for (auto& s : m_states) {
        s->m_bound = false;
        s->m_curves.clear();
    }
    m_targets.clear();
    m_channels.clear();
}

void ClipMixer::Bind(ClipState& state) {
    if (state.m_bound) return;
    // Set before the look-ups, so a curve whose object or component is missing is reported once
    // and not searched for every frame. It is tried again after Rebind or a new Add.
    state.m_bound = true;
    state.m_curves.clear();
    GameObject& owner = m_owner.GetGameObject();
    const AnimationClip& clip = *state.m_clip;
    for (const ClipCurve& curve : clip.Curves()) {
        Transform* at = curve.path.empty() ? &owner.GetTransform() : owner.GetTransform().Find(curve.path);
        if (!at) {
            Log::Error(clip.File() + ": " + curve.where + ": no object \"" + curve.path + "\" under \"" +
                       owner.Path() + "\" (" + m_kind + "); this curve is skipped");
            continue;
        }
        GameObject& object = at->GetGameObject();
        void* raw = curve.channel->Find(object);
        if (!raw) {
            Log::Error(clip.File() + ": " + curve.where + ": \"" + object.Path() + "\" has no " +
                       curve.channel->TypeName() + " component; this curve is skipped");
            continue;
        }
        // Curves on the same object share one target, which lets Apply gather its rotation axes
        // into one set of angles.
        int target = -1;
        for (size_t i = 0; i < m_targets.size(); ++i)
            if (m_targets[i].object.Get() == &object) target = static_cast<int>(i);
        if (target < 0) {
            m_targets.push_back({Ref<GameObject>(&object)});
            target = static_cast<int>(m_targets.size()) - 1;
        }
        // Clips that drive the same property of the same object must end up in one channel, or the
        // later one would overwrite the earlier instead of blending.
        int channel = -1;
        for (size_t i = 0; i < m_channels.size(); ++i)
            if (m_channels[i].target == target && m_channels[i].property == curve.channel && m_channels[i].raw == raw)
                channel = static_cast<int>(i);
        if (channel < 0) {
            Channel c{target, curve.channel, raw, {}};
            // The raw pointer can't tell whether its component still exists; this reference lets
            // Apply check before using it.
            if (curve.channel->TargetIsComponent()) c.component = Ref<Component>(static_cast<Component*>(raw));
            m_channels.push_back(std::move(c));
            channel = static_cast<int>(m_channels.size()) - 1;
        }
        state.m_curves.push_back({channel, &curve.curve});
    }
}

// --- evaluation ------------------------------------------------------------------------------

void ClipMixer::Apply(const std::vector<Contribution>& contributions) {
    // Sums start from zero on each call, so nothing carries over from an earlier pose or from
    // Sample.
    for (Channel& c : m_channels) c.acc = c.weight = 0.0f;
    bool any = false;
    for (const Contribution& k : contributions) {
        if (!(k.weight > 0.0f)) continue;
        for (const ClipState::Bound& b : k.state->m_curves) {
            Channel& c = m_channels[b.channel];
            float v = b.curve->Evaluate(k.localTime);
            if (c.property->GetKind() == AnimatableProperty::Kind::RotationAxis) {
                // The first value is the reference for the others. For 350 and 10 at equal
                // weights, the second becomes 370 and the average is 360; plain averaging would
                // give 180, the opposite direction.
                if (c.weight == 0.0f)
                    c.first = v;
                else
                    v = c.first + DeltaAngle(c.first, v);  // blend along the shorter way
            }
            c.acc += k.weight * v;
            c.weight += k.weight;
            any = true;
        }
    }
    if (!any) return;
    // By index: a setter (the active flag) runs enable callbacks, which may play clips here and add channels.
    for (size_t i = 0; i < m_channels.size(); ++i) {
        Channel& c = m_channels[i];
        if (!(c.weight > 0.0f)) continue;
        Target& t = m_targets[c.target];
        GameObject* object = t.object.Get();
        if (!object || (c.property->TargetIsComponent() && !c.component)) continue;
        // Dividing by the total keeps weights that sum to more than 1 from overshooting: values 0
        // and 3 at weights 1 and 0.5 give 1. A total below 1 is mixed with the present value
        // further down.
        const float blended = c.acc / c.weight;
        const bool full = c.weight >= 0.9999f;
        if (c.property->GetKind() == AnimatableProperty::Kind::RotationAxis) {
            // The angles are read once per object and call. Axes without a curve keep the value
            // read here when the rotation is written back.
            if (!t.rotationDirty) {
                Quat now = object->GetTransform().LocalRotation();
                // Our own last write reads back as the Euler angles we wrote (no re-folding of pitch > 90).
                t.euler = t.hasLast && std::abs(glm::dot(now, t.lastRotation)) > 0.999999f ? t.lastEuler : ToEuler(now);
                t.rotationDirty = true;
            }
            float& axis = t.euler[c.property->Axis()];
            if (full) {
                axis = blended;
            } else {
                // The present angle is first moved to the turn nearest the blended one. With
                // blended 350, axis 10 and weight 0.5, it becomes 370 and the result is 360.
                float current = blended + DeltaAngle(blended, axis);
                axis = current + (blended - current) * c.weight;
            }
            // Rotation is not written yet, so that the axes of an object go out in one write in
            // the last loop.
            continue;
        }
        float value = blended;
        if (!full) {
            float current = c.property->Get(c.raw);
            // With a present value of 10, a blended value of 20 and weight 0.25, this gives 12.5.
            value = current + (blended - current) * c.weight;
        }
        // Cleared before the setter runs, because a callback that binds another clip can grow
        // m_channels and leave `c` dangling.
        c.weight = 0.0f;
        c.property->Set(c.raw, value);  // the last use of `c`
    }
    for (Target& t : m_targets) {
        if (!t.rotationDirty) continue;
        t.rotationDirty = false;
        GameObject* object = t.object.Get();
        if (!object) continue;
        object->GetTransform().SetLocalRotation(FromEuler(t.euler));
        // Read back from the transform, so the next call compares against what it really holds and
        // can tell its own write from a rotation set elsewhere.
        t.lastRotation = object->GetTransform().LocalRotation();
        t.lastEuler = t.euler;
        t.hasLast = true;
    }
}

// Queues the events whose keys lie between two unwrapped times, in the order playback meets them.
// It fires nothing itself.
void ClipMixer::CollectEvents(ClipState& state, double from, double to, bool includeFrom) {
    const auto& events = state.m_clip->Events();
    if (events.empty()) return;
    if (from == to && !includeFrom) return;
    const double length = state.Length();
    const bool forward = to >= from;
    // A clip without length is handled as Once, since a period of 0 would be divided by below.
    const WrapMode wrap = length > 0.0 ? state.m_wrap : WrapMode::Once;
    if (wrap == WrapMode::Once || wrap == WrapMode::Clamp) {
        // Once a clamped clip has run past its end, both times clamp to the length and the step is
        // empty, so a key at the end doesn't fire every frame.
        from = std::clamp(from, 0.0, length);
        to = std::clamp(to, 0.0, length);
        if (from == to && !includeFrom) return;
    }
    // Whether playback passing from `from` to `to` crosses position p (the start counts only when asked).
    auto inside = [&](double p) {
        // The start is left out and the end counted, so a key on a frame boundary fires once: 0.5
        // belongs to the step 0.4 to 0.5, not to 0.5 to 0.6.
        if (forward) return (p > from || (includeFrom && p == from)) && p <= to;
        return (p < from || (includeFrom && p == from)) && p >= to;
    };
    const double lo = std::min(from, to), hi = std::max(from, to);
    m_passes.clear();
    for (size_t i = 0; i < events.size(); ++i) {
        const double k = events[i].time;
        if (wrap == WrapMode::Once || wrap == WrapMode::Clamp) {
            if (inside(k)) m_passes.push_back({k, i});
            continue;
        }
        // Positions of this key along unwrapped time: k + n * period (and the way back for ping-pong).
        double period = wrap == WrapMode::Loop ? length : 2.0 * length;
        double offsets[2] = {k, 2.0 * length - k};
        // Ping-pong passes an inner key twice per period: with length 2, a key at 0.5 comes at
        // 0.5, 3.5, 4.5 and 7.5. Keys at either turning point are met once per period, so a second
        // offset would fire them double.
        int count = (wrap == WrapMode::PingPong && k > 0.0 && k < length) ? 2 : 1;
        for (int o = 0; o < count; ++o) {
            // A key's first pass is at its own time (a key at the end of a loop doesn't fire at the start).
            double first = std::ceil((lo - offsets[o]) / period) - 1.0;
            if (lo >= 0.0) first = std::max(first, 0.0);
            // The range is one period wider on both sides than the division suggests, so rounding
            // can't lose a pass; inside() makes the final choice. For a loop of length 2 and a
            // step from 1.9 to 2.1, a key at 0 is found at n = 1, position 2.
            double last = std::floor((hi - offsets[o]) / period) + 1.0;
            size_t passes = 0;
            for (double n = first; n <= last && passes < kMaxPassesPerFrame; n += 1.0) {
                double p = offsets[o] + n * period;
                if (inside(p)) {
                    m_passes.push_back({p, i});
                    ++passes;
                }
            }
        }
    }
    // The sort is stable, so keys at the same position keep the order they have in the clip.
    std::stable_sort(m_passes.begin(), m_passes.end(), [forward](const auto& a, const auto& b) {
        return forward ? a.first < b.first : a.first > b.first;
    });
    for (const auto& [p, i] : m_passes) m_pending.push_back({&state, state.m_generation, i});
}

void ClipMixer::Advance(float dt) {
    if (m_states.empty()) return;
    m_contributions.clear();
    m_pending.clear();
    bool anyPlaying = false;
    for (auto& sp : m_states) {
        ClipState& s = *sp;
        if (!s.m_playing) continue;
        anyPlaying = true;
        Bind(s);
        if (s.m_fading && dt != 0.0f) {
            // The magnitude of dt is used, so fades progress even when time runs backwards.
            float step = s.m_fadeRate * std::abs(dt);
            if (s.m_weight < s.m_fadeTarget)
                s.m_weight = std::min(s.m_fadeTarget, s.m_weight + step);
            else
                s.m_weight = std::max(s.m_fadeTarget, s.m_weight - step);
            // The min and max above land exactly on the target, which makes this equality test
            // dependable.
            if (s.m_weight == s.m_fadeTarget) {
                s.m_fading = false;
                if (s.m_fadeTarget == 0.0f && s.m_stopWhenFaded) s.m_endsNow = true;
            }
        }
        const double before = s.m_time;
        s.m_time += static_cast<double>(dt) * s.m_speed;
        const double length = s.Length();
        // Played backwards, a once-clip ends at 0 instead of at its length. The time is clamped so
        // that the final pose is taken exactly at the end, and it is still written in this frame
        // before the stop.
        if (s.m_wrap == WrapMode::Once &&
            ((s.m_speed >= 0.0f && s.m_time >= length) || (s.m_speed < 0.0f && s.m_time <= 0.0))) {
            s.m_time = std::clamp(s.m_time, 0.0, length);
            s.m_endsNow = true;
        }
        // With dt 0 the start flag is kept, so events at the start time wait for the first advance
        // that moves time.
        if (s.m_time != before || (s.m_includeStart && dt != 0.0f)) {
            CollectEvents(s, before, s.m_time, s.m_includeStart);
            s.m_includeStart = false;
        }
        if (s.m_weight > 0.0f) m_contributions.push_back({&s, s.LocalTime(), s.m_weight});
    }
    if (!anyPlaying) return;
    Apply(m_contributions);
    for (auto& s : m_states) {
        if (!s->m_endsNow) continue;
        // StopState raises the generation, which would drop the events just collected, so they are
        // moved to the new number. Events fire after the stop, so their operations already see an
        // ended clip as stopped and at time 0.
        const unsigned ended = s->m_generation;
        StopState(*s);
        // The events of the pass that just ended still fire.
        for (PendingEvent& e : m_pending)
            if (e.state == s.get() && e.generation == ended) e.generation = s->m_generation;
    }
    if (m_pending.empty()) return;
    std::vector<PendingEvent> pending;
    // Moved to a local list, because an operation fired below may call back into this mixer and
    // m_pending is cleared by Advance.
    pending.swap(m_pending);
    for (const PendingEvent& e : pending) {
        if (e.state->m_generation != e.generation) continue;  // stopped, restarted or rewound by an earlier event
        Fire(e);
    }
}

// Looks for the operation on the owner's object and calls it on every receiver found. A failure is
// logged once per event until the clip is registered again, so a looping clip doesn't flood the
// log.
void ClipMixer::Fire(const PendingEvent& e) {
    const ClipEvent& event = e.state->m_clip->Events()[e.index];
    GameObject& object = m_owner.GetGameObject();
    std::vector<MessageReceiver> receivers = FindMessageReceivers(object, event.operation);
    const AnimationClip& clip = *e.state->m_clip;
    if (receivers.empty()) {
        if (!e.state->m_eventReported[e.index]) {
            e.state->m_eventReported[e.index] = true;
            Log::Error(clip.File() + ": the event at " + SecondsText(event.time) + " calls \"" + event.operation +
                       "\", but no component of \"" + object.Path() + "\" has that operation");
        }
        return;
    }
    for (const MessageReceiver& r : receivers) {
        LiveContentReader reader;
        OperationArgument argument;
        // The argument is converted separately for each receiver's operation, and one that can't
        // take it doesn't keep the others from being called.
        if (!r.operation->Convert(event.argument, reader, argument)) {
            if (!e.state->m_eventReported[e.index]) {
                e.state->m_eventReported[e.index] = true;
                Log::Error(clip.File() + ": the event at " + SecondsText(event.time) + " couldn't call " +
                           r.operation->FullName() + " on \"" + object.Path() + "\": " + reader.ErrorText());
            }
            continue;
        }
        // An earlier receiver's operation may have destroyed this component, so the reference is
        // checked right before the call.
        if (Component* c = r.component.Get()) r.operation->Invoke(*c, argument);
    }
}

}  // namespace quill
