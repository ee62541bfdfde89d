// The two-ring prize wheel: the prize and multiplier tables, the spin sequence of one ring, the prize it works
// out, and the wheel's highlights, dimming, flash, particles and sounds. Expects both rings, the pointer (an
// object with an animation), the highlighters, and SpinnerAudio / SpinnerEffects on the object or below it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace game {

class SpinnerRing;
class SpinnerHighlighter;
class SpinnerAudio;
class SpinnerEffects;

class Spinner : public quill::Component {
public:
    struct Prize {
        int CoinPrize = 0;
    };
    enum class SpinType { Prize = 0, Multiplier = 1 };
    enum class State {
        Initial = 0,
        AfterSpin = 1,
        AfterBonusSpin = 2,
        Spinning = 3,
        WaitingForPrizeSpin = 4,
        WaitingForMultiplierSpin = 5
    };
    enum class Highlight { Prize = 0, Multiplier = 1, Full = 2 };
    enum class Dim { None = 0, Bottom_Full = 1, Bottom_Hole = 2, Top_Full = 3, Top_Hole = 4, All_Full = 5, All_Holes = 6 };

    static constexpr int kSlotCount = 8;

    State CurrentState = State::Initial;  // written by the page
    bool Active = false;                  // the page is open and takes swipes

    quill::Ref<SpinnerRing> m_topRing;
    quill::Ref<SpinnerRing> m_bottomRing;
    quill::Ref<quill::GameObject> m_arrow;
    std::vector<quill::Ref<SpinnerHighlighter>> m_highlighters;

    std::array<Prize, kSlotCount> m_prizes{};
    std::array<int, kSlotCount> m_multipliers{10, 2, 3, 2, 5, 2, 3, 2};
    int m_prize = 0;
    int m_multiplier = 1;

    // Rebuilds the tables, labels and re-initialises both rings with new start angles, shows the pointer.
    void OnPageOpen();
    // Start a spin only while the wheel waits for that ring; otherwise nothing.
    void SpinTop();
    void SpinBottom();
    void SetHighlight(Highlight type);
    void SetDim(Dim dim);
    // Plays the pointer's animation (it invites the next spin).
    void OnBonusSpinEnabled();
    // Whether a spin sequence is running.
    bool IsSpinSequenceRunning() const { return m_spinRoutine.IsRunning(); }

    SpinnerAudio* Audio() const { return m_audio; }
    SpinnerEffects* Effects() const { return m_fx; }

    // The prize table by slot: 100, 5, 15, 5, 50, 5, 15, 5, each cut down to its leading unit.
    static std::array<Prize, kSlotCount> BuildPrizes();
    // Below 1000 unchanged; otherwise down to whole thousands, millions or billions.
    static int CutToLeadingUnit(int amount);

protected:
    void OnCreate() override;

private:
    quill::Routine SpinSequence(SpinnerRing* ring);
    void PlayArrow(bool toFirstFrame);
    void FindParts();

    SpinnerAudio* m_audio = nullptr;
    SpinnerEffects* m_fx = nullptr;
    quill::RoutineSlot m_spinRoutine;
};

// The content name of a state ("AfterSpin"), for traces and logs.
std::string SpinnerStateName(Spinner::State state);

}  // namespace game
