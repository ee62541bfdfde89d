// A popup that hands out a given amount of sugar cubes: Initialize sets the amount, Open shows it, Collect pays it
// once and closes the popup with its disappear animation. Nothing in the game opens it by itself; it is there to be
// bound to UI events. Expects its content child, a text for the amount and an animation component for the clips.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Hook.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class PimbraRewardUI : public SingletonBehaviour<PimbraRewardUI> {
public:
    // The largest amount one popup hands out; larger (or non-positive) amounts are refused.
    static constexpr int kMaxAmount = 100000;

    // Called when a reward is collected while a main menu exists: the menu plays its currency effect. The menu
    // binds it while it exists.
    static inline quill::Hook<void()> PlayMenuSCParticle;

    quill::Ref<quill::Text> m_sugarAmountText;
    int m_sugarAmount = 0;
    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::Animation> m_animator;
    quill::ClipRef m_appearClip;
    quill::ClipRef m_disappearClip;

    // Stores the amount and shows it; an amount outside 1..kMaxAmount is refused with an error.
    void Initialize(int amount);
    void Open();
    // Pays the amount at most once per Open, then closes.
    void Collect();

    bool IsOpen() const { return m_isOpen; }

protected:
    void OnFirstFrame() override;

private:
    quill::Routine CloseRoutine();
    void Hide();
    void Play(const quill::ClipRef& clip);

    bool m_isOpen = false;
    quill::RoutineSlot m_closing{};
};

}  // namespace game
