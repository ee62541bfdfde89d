/*
 * Runs a state machine on top of a ClipMixer, with states and transitions taken from content.
 * Setup does its work a single time, loading clips into the mixer, and the methods that need those
 * clips call it first, so they also work before OnCreate. SetTrigger just records a name;
 * AdvanceAnimation later matches the recorded names against the transitions, advances the mixer
 * and follows an ended state's `next`. Play and CrossFadeTo change m_current and m_currentClip
 * together, and only once the mixer has accepted the change.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationClip.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quill {
namespace {
const bool kStateRecord = RegisterRecord<AnimatorState>("AnimatorState", [](auto& r) {
    r.Field("name", &AnimatorState::name);
    r.Field("clip", &AnimatorState::clip);
    r.Field("speed", &AnimatorState::speed);
    r.Field("next", &AnimatorState::next);
    r.Field("nextBlend", &AnimatorState::nextBlend);
});
const bool kTransitionRecord = RegisterRecord<AnimatorTransition>("AnimatorTransition", [](auto& r) {
    r.Field("from", &AnimatorTransition::from);
    r.Field("trigger", &AnimatorTransition::trigger);
    r.Field("to", &AnimatorTransition::to);
    r.Field("blend", &AnimatorTransition::blend);
});
const bool kRegistered = TypeRegistry::Register<Animator>("Animator", [](auto& t) {
    t.Field("states", &Animator::states);
    t.Field("transitions", &Animator::transitions);
    t.Field("defaultState", &Animator::defaultState);
    t.Operation("SetTrigger", &Animator::SetTrigger);
    t.Operation("ResetTrigger", &Animator::ResetTrigger);
    t.Operation("Play", &Animator::Play);
    t.Operation("SetSpeed", &Animator::SetSpeed);
});
}  // namespace

Animator::Animator() : m_mixer(*this, "Animator") {}

const AnimatorState* Animator::FindState(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// Content mistakes are logged here and the machine goes on with what is usable. The flag is set
// before the work, so states added to `states` afterwards get no clip loaded.
void Animator::Setup() {
    if (m_setup) return;
    m_setup = true;
    const std::string where = "Animator on \"" + GetGameObject().Path() + "\"";
    std::set<std::string, std::less<>> seen;
    for (const auto& s : states) {
        // Of two states with the same name the first is kept, which is also the one FindState
        // returns.
        if (s.name.empty() || !seen.insert(s.name).second) {
            Log::Error(where + ": a state needs a unique name; \"" + s.name + "\" is skipped");
            continue;
        }
        if (s.clip.Empty()) {
            Log::Error(where + ": the state \"" + s.name + "\" has no clip");
            continue;
        }
        // Add logs a missing clip and returns null. The state then has no counterpart in the
        // mixer, and entering it fails.
        if (ClipState* st = m_mixer.Add(s.name, AnimationClip::Load(s.clip.Name()))) st->SetSpeed(s.speed * m_speed);
        if (!s.next.empty() && !FindState(s.next))
            Log::Error(where + ": the state \"" + s.name + "\" goes on to the unknown state \"" + s.next + "\"");
    }
    for (const auto& t : transitions) {
        if (t.from != "*" && !t.from.empty() && !FindState(t.from))
            Log::Error(where + ": the transition on \"" + t.trigger + "\" starts from the unknown state \"" + t.from + "\"");
        if (!FindState(t.to))
            Log::Error(where + ": the transition on \"" + t.trigger + "\" leads to the unknown state \"" + t.to + "\"");
    }
    if (!defaultState.empty() && !FindState(defaultState))
        Log::Error(where + ": the default state \"" + defaultState + "\" is not one of its states");
}

void Animator::OnCreate() {
    Setup();
    // m_joined is shared with OnEnable, so the component joins the system's list once, whichever
    // callback gets there first.
    if (!m_joined)
        if (AnimationSystem* system = AnimationSystem::Of(GetRuntime())) {
            system->Add(*this, *this);
            m_joined = true;
        }
}

void Animator::OnEnable() {
    Setup();
    if (!m_joined)
        if (AnimationSystem* system = AnimationSystem::Of(GetRuntime())) {
            system->Add(*this, *this);
            m_joined = true;
        }
    // A machine that is enabled again keeps its state. With an empty defaultState and the states
    // Idle and Attack, it starts in Idle; an unknown defaultState starts nothing. Find is asked
    // first because Play would log again what Setup has already reported.
    if (m_current.empty()) {
        std::string start = defaultState.empty() && !states.empty() ? states.front().name : defaultState;
        if (!start.empty() && m_mixer.Find(start)) Play(start);
    }
}

void Animator::SetTrigger(const std::string& trigger) {
    bool used = false;
    for (const auto& t : transitions) used = used || t.trigger == trigger;
    // An unused name is not stored, since no transition could ever consume it.
    if (!used) {
        Log::Warning("Animator on \"" + GetGameObject().Path() + "\" has no transition on the trigger \"" + trigger + "\"");
        return;
    }
    m_triggers.insert(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) { m_triggers.erase(trigger); }

bool Animator::Play(const std::string& state) {
    Setup();
    if (!m_mixer.Play(state, true)) return false;
    m_current = state;
    m_currentClip = m_mixer.Find(state);
    return true;
}

bool Animator::CrossFadeTo(std::string_view state, float blend) {
    Setup();
    // Find stays silent on an unknown name and leaves the logging to CrossFade, so the error
    // appears once.
    ClipState* s = m_mixer.Find(state);
    // A state entered anew starts from its beginning, even when it is still fading out.
    if (s && m_current != state) m_mixer.Stop(state);
    if (!m_mixer.CrossFade(state, blend)) return false;
    m_current = std::string(state);
    m_currentClip = m_mixer.Find(state);
    return true;
}

void Animator::SetSpeed(float speed) {
    Setup();
    m_speed = speed;
    // A state speed of 0.5 and a `speed` of 2 play at 1.0. The product starts from the content
    // value, so repeated calls don't compound.
    for (const auto& s : states)
        if (ClipState* st = m_mixer.Find(s.name)) st->SetSpeed(s.speed * speed);
}

void Animator::AdvanceAnimation(float dt) {
    if (!m_triggers.empty()) {
        for (const auto& t : transitions) {
            if (!(t.from.empty() || t.from == "*" || t.from == m_current)) continue;
            auto set = m_triggers.find(t.trigger);
            if (set == m_triggers.end()) continue;
            // Erased before the fade, so a transition whose target can't be entered isn't retried
            // every frame. After the break, a second set trigger waits for the next frame and is
            // tested against the new m_current.
            m_triggers.erase(set);
            CrossFadeTo(t.to, t.blend);
            break;
        }
    }
    m_mixer.Advance(dt);
    // Comes after the mixer's advance, which is where an ended clip is stopped and where events
    // may already have changed the state. With a blend above 0 the next clip begins at weight 0
    // and shows from the following advance.
    if (m_currentClip && !m_currentClip->IsPlaying())
        if (const AnimatorState* s = FindState(m_current); s && !s->next.empty()) CrossFadeTo(s->next, s->nextBlend);
}

}  // namespace quill
