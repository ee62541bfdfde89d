/*
 * Advances the registered animated components in the Animation stage of a frame. Install creates
 * the service and hooks Advance to that stage; Add supplies the entries, and Advance drops those
 * whose component is gone.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"

namespace quill {

AnimationSystem* AnimationSystem::Of(Runtime& runtime) { return runtime.Service<AnimationSystem>(); }

void AnimationSystem::Add(Component& component, AnimatedComponent& animated) {
    // The raw pointer is used only after the Ref resolves. Duplicates aren't filtered: a component
    // added twice advances twice per frame.
    m_players.push_back({Ref<Component>(&component), &animated});
}

void AnimationSystem::Advance(float dt, float unscaledDt) {
    // Players added while this runs (by keyframe events) start next frame.
    const size_t count = m_players.size();
    bool dead = false;
    for (size_t i = 0; i < count; ++i) {
        Component* c = m_players[i].component.Get();
        if (!c) {
            dead = true;
            continue;
        }
        if (!c->IsActiveAndEnabled() || c->IsDestroyPending()) continue;
        // Copied out first, because the call may add players and reallocate m_players.
        AnimatedComponent* animated = m_players[i].animated;
        animated->AdvanceAnimation(animated->UsesUnscaledTime() ? unscaledDt : dt);
    }
    // Erasing waits until the loop is done, so its indexes stay valid.
    if (dead)
        m_players.erase(std::remove_if(m_players.begin(), m_players.end(), [](const Player& p) { return !p.component; }),
                        m_players.end());
}

namespace {
void Install(Runtime& runtime) {
    AnimationSystem& system = runtime.AddService(std::make_unique<AnimationSystem>());
    Runtime* r = &runtime;
    runtime.AddStageHook(FrameStage::Animation,
                         [&system, r] {
        const TimeState& time = r->GetTime();
        system.Advance(static_cast<float>(time.deltaTime), static_cast<float>(time.unscaledDeltaTime));
    });
}
const bool kInstalled = RuntimeModule::Register("animation", 300, Install);
}  // namespace

}  // namespace quill
