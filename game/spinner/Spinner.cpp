/*
 * Spins one ring of the prize wheel at a time and works out what the player has won. SpinTop and
 * SpinBottom check CurrentState and start SpinSequence, a coroutine that waits for the ring to
 * stop, reads its slot and stores the prize or the multiplier. The product of the two goes with
 * the next state to SpinnerPage, which drives the wheel's states. OnPageOpen has to run before a
 * spin, as it fills both rings and resets the multiplier.
 */
#include "game/spinner/Spinner.h"

#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Trace.h"
#include "game/spinner/SpinnerAudio.h"
#include "game/spinner/SpinnerEffects.h"
#include "game/spinner/SpinnerHighlighter.h"
#include "game/spinner/SpinnerPage.h"
#include "game/spinner/SpinnerRing.h"

namespace game {
namespace {

const bool kRegistered = [] {
    using S = Spinner::State;
    quill::RegisterEnum<S>({{"Initial", S::Initial},
                            {"AfterSpin", S::AfterSpin},
                            {"AfterBonusSpin", S::AfterBonusSpin},
                            {"Spinning", S::Spinning},
                            {"WaitingForPrizeSpin", S::WaitingForPrizeSpin},
                            {"WaitingForMultiplierSpin", S::WaitingForMultiplierSpin}});
    using D = Spinner::Dim;
    quill::RegisterEnum<D>({{"None", D::None},
                            {"Bottom_Full", D::Bottom_Full},
                            {"Bottom_Hole", D::Bottom_Hole},
                            {"Top_Full", D::Top_Full},
                            {"Top_Hole", D::Top_Hole},
                            {"All_Full", D::All_Full},
                            {"All_Holes", D::All_Holes}});
    return quill::TypeRegistry::Register<Spinner>("Spinner", [](auto& t) {
        t.Field("m_topRing", &Spinner::m_topRing);
        t.Field("m_bottomRing", &Spinner::m_bottomRing);
        t.Field("m_arrow", &Spinner::m_arrow);
        t.Field("m_highlighters", &Spinner::m_highlighters);
        t.Operation("SpinTop", &Spinner::SpinTop);
        t.Operation("SpinBottom", &Spinner::SpinBottom);
        t.Operation("OnBonusSpinEnabled", &Spinner::OnBonusSpinEnabled);
    });
}();

// Only the rings are reported as missing; a missing pointer, highlighter, audio or effects part is
// simply skipped at run time.
const bool kChecked = quill::ContentLibrary::AddComponentCheck<Spinner>(
    [](const Spinner& spinner, const quill::ContentLibrary::ObjectReport& report) {
        if (!spinner.m_topRing.Get()) report("Spinner.m_topRing", "the wheel needs its top (prize) ring");
        if (!spinner.m_bottomRing.Get()) report("Spinner.m_bottomRing", "the wheel needs its bottom (multiplier) ring");
    });

const char* StateName(Spinner::State s) {
    switch (s) {
        case Spinner::State::Initial: return "Initial";
        case Spinner::State::AfterSpin: return "AfterSpin";
        case Spinner::State::AfterBonusSpin: return "AfterBonusSpin";
        case Spinner::State::Spinning: return "Spinning";
        case Spinner::State::WaitingForPrizeSpin: return "WaitingForPrizeSpin";
        case Spinner::State::WaitingForMultiplierSpin: return "WaitingForMultiplierSpin";
    }
    return "?";
}

// Hands a state to the page, which runs its entry actions; without a page the wheel only records it.
void EnterState(Spinner& spinner, Spinner::State state, int prize) {
    // The page must be showing this very wheel; otherwise another wheel's spin would change the
    // page's state.
    if (SpinnerPage* page = SpinnerPage::Instance.Get(); page && page->m_spinner.Get() == &spinner)
        page->InitializeState(state, prize);
    else
        spinner.CurrentState = state;
}

}  // namespace

std::string SpinnerStateName(Spinner::State state) { return StateName(state); }

// Integer division drops the remainder: 12,345 becomes 12,000 and 2,999,999 becomes 2,000,000.
// Negative amounts pass the first test and come back unchanged.
int Spinner::CutToLeadingUnit(int amount) {
    if (amount < 1000) return amount;
    if (amount < 1'000'000) return amount / 1000 * 1000;
    if (amount < 1'000'000'000) return amount / 1'000'000 * 1'000'000;
    return amount / 1'000'000'000 * 1'000'000'000;
}

std::array<Spinner::Prize, Spinner::kSlotCount> Spinner::BuildPrizes() {
    constexpr std::array<int, kSlotCount> kAmounts{100, 5, 15, 5, 50, 5, 15, 5};
    std::array<Prize, kSlotCount> prizes{};
    for (int i = 0; i < kSlotCount; ++i) prizes[i].CoinPrize = CutToLeadingUnit(kAmounts[i]);
    return prizes;
}

void Spinner::OnCreate() {
    FindParts();
    m_prizes = BuildPrizes();
}

// Fills only what is still null, so it can be called again cheaply; opening the page and starting
// a spin both do, which picks up parts that were absent at creation.
void Spinner::FindParts() {
    if (!m_audio) m_audio = GetGameObject().GetComponent<SpinnerAudio>();
    if (!m_fx) m_fx = GetGameObject().GetComponentInChildren<SpinnerEffects>(true);
}

void Spinner::OnPageOpen() {
    FindParts();
    m_prizes = BuildPrizes();
    // Back to 1 so that a multiplier from an earlier visit does not raise the result of the next
    // prize spin.
    m_multiplier = 1;
    if (SpinnerRing* top = m_topRing.Get()) {
        top->Initialize(m_prizes);
        top->RandomizeRotation();
    }
    if (SpinnerRing* bottom = m_bottomRing.Get()) {
        bottom->Initialize(m_multipliers);
        bottom->RandomizeRotation();
    }
    PlayArrow(true);
}

void Spinner::PlayArrow(bool toFirstFrame) {
    quill::GameObject* arrow = m_arrow.Get();
    if (!arrow) return;
    arrow->SetActive(true);
    quill::Animation* anim = arrow->GetComponent<quill::Animation>();
    if (!anim || anim->clip.Empty()) return;
    // Stopping and then sampling time 0 holds the pointer still in its first pose; the other
    // branch plays the clip from the start.
    if (toFirstFrame) {
        anim->Stop();
        anim->Sample(anim->clip.Name(), 0.0f);
    } else {
        anim->PlayRestart(anim->clip.Name());
    }
}

void Spinner::OnBonusSpinEnabled() { PlayArrow(false); }

void Spinner::SpinTop() {
    // The state is the lock: once it is Spinning, further presses on either ring do nothing.
    if (CurrentState != State::WaitingForPrizeSpin || !m_topRing.Get()) return;
    m_spinRoutine.Restart(*this, SpinSequence(m_topRing.Get()));
}

void Spinner::SpinBottom() {
    if (CurrentState != State::WaitingForMultiplierSpin || !m_bottomRing.Get()) return;
    m_spinRoutine.Restart(*this, SpinSequence(m_bottomRing.Get()));
}

void Spinner::SetHighlight(Highlight type) {
    // Highlighters of the given type are shown and the rest hidden, so no earlier highlight stays
    // on.
    for (const quill::Ref<SpinnerHighlighter>& h : m_highlighters)
        if (SpinnerHighlighter* highlighter = h.Get()) highlighter->SetShown(highlighter->m_type == type);
}

void Spinner::SetDim(Dim dim) {
    if (SpinnerRing* top = m_topRing.Get()) top->SetDim(dim);
    if (SpinnerRing* bottom = m_bottomRing.Get()) bottom->SetDim(dim);
}

quill::Routine Spinner::SpinSequence(SpinnerRing* ring) {
    // The ring can disappear while the coroutine is suspended. This reference is tested after each
    // wait, before the plain pointer is used again.
    quill::Ref<SpinnerRing> keep(ring);
    FindParts();
    EnterState(*this, State::Spinning, 0);
    ring->Stop();
    ring->Spin();
    co_await quill::Seconds{0.1};  // the ring has speed before it is tested
    while (keep.Get() && ring->IsSpinning()) {
        if (ring->ValidForTickAudio() && m_audio) m_audio->PlayTick();
        co_await quill::NextFrame{};
    }
    // The loop ends when the ring comes to rest or when it is gone; only the first case goes on to
    // a prize.
    if (!keep.Get()) co_return;
    ring->Stop();
    co_await quill::Seconds{0.5};
    if (!keep.Get()) co_return;

    // Slots count from 1 while the tables count from 0, so k must lie in 1..8: slot 5 of the top
    // ring reads m_prizes[4], which is 50.
    const int k = ring->GetPrizeIndex();
    const bool top = ring->m_type == SpinnerRing::Type::Top;
    if (top) m_prize = m_prizes[k - 1].CoinPrize;
    else m_multiplier = m_multipliers[k - 1];
    // Slot 1 holds the largest value on both rings, 100 coins and times 10.
    const bool bigWin = k == 1;
    // A prize spin on slot 5 gives 50 * 1 = 50. A bonus spin then landing on slot 3 sets the
    // multiplier to 3 and gives 150, because m_prize is kept between the two.
    const int result = m_prize * m_multiplier;

    if (m_fx) {
        m_fx->Flash();
        m_fx->AnimateCoins();
    }
    // The slot has been read by now, so whatever this does to the ring cannot change the win; the
    // angle traced below is the one after it.
    ring->Stabilize();
    if (m_audio) m_audio->PlayWinAudio(bigWin);
    quill::Trace::Emit("spinner", {{"ring", top ? "top" : "bottom"},
                                   {"angle", ring->Angle()},
                                   {"slot", k},
                                   {"prize", m_prize},
                                   {"multiplier", m_multiplier}});
    // Comes last, when prize and multiplier are stored. The next state is taken from the ring
    // itself, which lets one sequence serve both rings.
    EnterState(*this, ring->m_afterState, result);
}

}  // namespace game
