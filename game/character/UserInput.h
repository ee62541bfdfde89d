// The walking game's one-finger input: turns the primary pointer (first touch or left mouse button, or the space
// bar) into four events, classifying each touch once: a touch began, a touch held a moment, a short touch ended,
// and a swipe. The walker switches legs once per touch on `OnDelayedDown` or `OnUp`; a swipe is a dash.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class UserInput : public SingletonBehaviour<UserInput> {
public:
    UserInput() { m_dontDestroyOnLoad = false; }

    static inline quill::Event<> OnDown;         // a touch began
    static inline quill::Event<> OnDelayedDown;  // held for m_delayBeforeDelayedDown without a swipe
    static inline quill::Event<> OnUp;           // ended before it was classified as held
    static inline quill::Event<> OnForcedUp;     // any touch ended (raised before OnUp)
    // Unit vector from the pointer back to where the touch began, screen axes (x right, y up, z 0).
    static inline quill::Event<quill::Vec3> OnSwipe;

    static constexpr float kReferenceDpi = 96.0f;

    float m_delayBeforeDelayedDown = 0.075f;
    float m_downTimer = 0.0f;
    bool m_inputEnabled = true;
    bool m_down = false;
    bool m_wasDown = false;
    bool m_wasDelayedDown = false;
    bool m_swiped = false;
    quill::Vec3 m_downPos{0.0f, 0.0f, 0.0f};
    float m_swipeThreshold = 30.0f;  // screen pixels at the reference density
    float m_currentDPI = kReferenceDpi;

    // Off: the current touch is forgotten at once, without events; one still held when input comes back is new.
    void SetInputEnabled(bool enabled) { m_inputEnabled = enabled; }
    bool InputEnabled() const { return m_inputEnabled; }
    // Switches the registered input on or off; a scene without one (a racing level, a scene run) has nothing to
    // switch, which is normal.
    static void SetTouchEnabled(bool enabled) {
        if (UserInput* input = Instance.Get()) input->SetInputEnabled(enabled);
    }

    // The swipe threshold for a screen of `dpi` (dense screens get a proportionally longer swipe).
    static float ScaledSwipeThreshold(float threshold, float dpi, float referenceDpi = kReferenceDpi);

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void ClearTouch();
};

}  // namespace game
