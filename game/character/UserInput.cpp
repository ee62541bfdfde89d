/*
 * Follows one touch from press to release through a few flags and a timer, and raises an event at
 * each turning point. OnUpdate first measures the drag, then the holding time, and last the
 * release, which clears the state for the next touch.
 */
#include "game/character/UserInput.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/UI.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<UserInput>("UserInput", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &UserInput::m_dontDestroyOnLoad);
    t.Field("m_delayBeforeDelayedDown", &UserInput::m_delayBeforeDelayedDown);
    t.Field("m_swipeThreshold", &UserInput::m_swipeThreshold);
    t.Field("m_currentDPI", &UserInput::m_currentDPI);
    t.Operation("SetInputEnabled", &UserInput::SetInputEnabled);
});
}  // namespace

float UserInput::ScaledSwipeThreshold(float threshold, float dpi, float referenceDpi) {
    if (!(dpi > referenceDpi) || !(referenceDpi > 0.0f)) return threshold;
    // Whole multiples only: 240 dpi against 96 is 2.5, floored to 2, so 30 pixels become 60, while
    // 150 dpi still gives 30.
    return std::max(threshold, threshold * std::floor(dpi / referenceDpi));
}

void UserInput::OnFirstFrame() { m_swipeThreshold = ScaledSwipeThreshold(m_swipeThreshold, quill::Screen::Dpi(), m_currentDPI); }

void UserInput::ClearTouch() {
    m_down = false;
    m_wasDown = false;
    m_wasDelayedDown = false;
    m_swiped = false;
}

void UserInput::OnUpdate() {
    static const quill::KeyCode kPressKey = quill::KeyCode::Of("Space");
    if (!m_inputEnabled) {
        ClearTouch();
        return;
    }

    // The space bar counts only in the frame it goes down, so the timer does not run on while it
    // is held; the release normally ends it as a short touch.
    const bool pressed = quill::Input::PointerHeld() || quill::Input::KeyWentDown(kPressKey);
    m_down = pressed && !quill::UI::IsPointerOverUI();

    if (m_down) {
        const quill::Vec2 pointer = quill::Input::PointerPosition();
        if (!m_wasDown) {
            m_downPos = quill::Vec3(pointer.x, pointer.y, 0.0f);
            m_wasDown = true;
            OnDown.Raise();
            m_downTimer = 0.0f;
        }
        m_downTimer += static_cast<float>(quill::Time::DeltaTime());

        const quill::Vec3 d = m_downPos - quill::Vec3(pointer.x, pointer.y, 0.0f);
        const float length = glm::length(d);
        // A zero threshold would let a zero-length drag through to the division, hence the second
        // test. Without listeners no swipe is recorded, and a long drag can still become a held
        // touch.
        if (length >= m_swipeThreshold && length > 0.0f && !m_swiped && OnSwipe.HasSubscribers()) {
            m_swiped = true;
            OnSwipe.Raise(d / length);
            return;
        }
        if (m_downTimer >= m_delayBeforeDelayedDown && !m_swiped && !m_wasDelayedDown) {
            m_wasDelayedDown = true;
            OnDelayedDown.Raise();
        }
    }

    if (quill::Input::PointerWentUp() || quill::Input::KeyWentUp(kPressKey)) {
        OnForcedUp.Raise();
        if (!m_wasDelayedDown) OnUp.Raise();
        ClearTouch();
    }
}

}  // namespace game
