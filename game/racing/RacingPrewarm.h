// The pre-race popup: the track's best time and score while the race waits for the start tap, then the
// three-two-one countdown with its sounds and the fading steering hints. Expects its texts, contents, fades and
// sounds set (each optional); nothing of it may catch a tap at the screen centre (the start tap).
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioClipData.h"
#include "game/menus/Popup.h"

namespace game {

class ColorFadeEffect;

class RacingPrewarm : public Popup {
public:
    static constexpr double kCountdownStep = 1.0;  // seconds between the countdown's steps
    static constexpr float kShakePower = 0.03f;
    static constexpr float kShakeTime = 2.0f;

    quill::Ref<quill::GameObject> m_contentNormal;
    quill::Ref<quill::GameObject> m_buttonLeaderboard;
    quill::Ref<quill::Text> m_bestTimeText;
    quill::Ref<quill::Text> m_bestScoreText;
    quill::Ref<quill::GameObject> m_countdownContent;
    quill::Ref<quill::Text> m_countdown;
    quill::Ref<quill::GameObject> m_tutorialContent;
    quill::Ref<ColorFadeEffect> m_tutorialFade;
    quill::Ref<ColorFadeEffect> m_arrowsFade;
    AudioClipData m_countdownAudio3;
    AudioClipData m_countdownAudio2;
    AudioClipData m_countdownAudio1;
    AudioClipData m_countdownAudioGo;

    // Shows the best result of the current level ("-" without one) and opens the popup.
    void Initialize();
    // The start tap: hides the popup and runs the countdown.
    void StartGame();
    void ShowTutorial();
    bool IsCountingDown() const { return m_countdownRoutine.IsRunning(); }

protected:
    void OnCreate() override;

private:
    quill::Routine Countdown();

    std::vector<quill::Connection> m_hooks;
    quill::RoutineHandle m_countdownRoutine{};
};

}  // namespace game
