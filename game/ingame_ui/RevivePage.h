// The time-limited offer to continue after a death: pay the try's price in sugar cubes or watch a video within
// five seconds, or skip. Closing without a revive ends the level as failed. Expects the countdown slider, the
// price texts and the two offer buttons (each an ObjectWithStates with a Button on the same object).
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioClipData.h"
#include "game/menus/Popup.h"

namespace game {

class ObjectWithStates;

class RevivePage : public Popup {
public:
    quill::Ref<quill::Slider> m_timer;
    std::vector<quill::Ref<quill::Text>> m_revivePriceTexts;
    int m_revivePrice = 0;
    bool m_revived = false;
    bool m_buttonPressed = false;
    AudioClipData m_audioOnAppear;
    AudioClipData m_audioOnDisappear;
    AudioClipData m_tickTockAudio;
    quill::Ref<quill::AudioSource> m_tickTockSource;
    quill::Ref<ObjectWithStates> m_adButton;
    quill::Ref<ObjectWithStates> m_scButton;

    // The price of the revive offered at `tryCount` (1 for the first death of a level).
    static int PriceForTry(int tryCount);

    void Open() override;
    void Close() override;
    void ReviveWithAd();
    void ReviveWithSC();
    void SkipRevive();
    // Rewarded-video handlers.
    void DoRevive();
    void OnAdFailed();
    // The level was completed while the offer was open: close it without charging and without the fail page.
    void Withdraw();

    bool IsOpen() const { return m_isOpen; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Routine Countdown();
    void RegisterAdHandlers();
    void CloseOffer();
    void StopCountdown() { StopRoutine(m_timerSequence); }

    quill::RoutineHandle m_timerSequence{};
    bool m_isOpen = false;
};

}  // namespace game
