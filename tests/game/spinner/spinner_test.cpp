// The prize wheel: slots of an angle, ticks, dimming, the spin sequence on real ring bodies, the page's states,
// swipes, videos and the free-spin countdown across suspensions and relaunches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/UtcClock.h"
#include "game/progress/ResourceManager.h"
#include "game/services/AdManager.h"
#include "game/spinner/SpinnerFixture.h"

namespace game::test {
namespace {

// Checks the wheel from its pure arithmetic up to whole visits to the page. The first two tests
// need no scene; the others call BuildScene and drive ring, wheel and page directly. A visit
// starts with the countdown, set before Open: at zero the page waits for the prize spin, with time
// left it stays in Initial. A top spin then leads to AfterSpin, a bonus video to the wait for the
// multiplier, and a bottom spin to AfterBonusSpin. Tests that need a known result park the ring
// first.
TEST(SpinnerSlotsTest, AnAngleGivesItsSlotWithBoundariesBelongingToTheLowerSlot) {
    struct Case {
        float angle;
        int slot;
    };
    // Slots are 45 degrees wide and centred on multiples of 45, so slot 1 reaches from -22.5 to
    // 22.5 and slot 8 ends at 337.5. Angles outside one turn wrap first: -45 is 315, slot 8; 720 +
    // 180 is 180, slot 5.
    for (const Case& c : {Case{0.0f, 1}, Case{10.0f, 1}, Case{22.5f, 1}, Case{22.6f, 2}, Case{30.0f, 2},
                          Case{337.4f, 8}, Case{337.5f, 8}, Case{337.6f, 1}, Case{359.99f, 1}, Case{360.0f, 1},
                          Case{-0.01f, 1}, Case{-45.0f, 8}, Case{720.0f + 180.0f, 5}})
        EXPECT_EQ(SpinnerRing::SlotOfAngle(c.angle), c.slot) << c.angle;
}

TEST(SpinnerSlotsTest, PrizesAreCutToTheirLeadingUnit) {
    EXPECT_EQ(Spinner::CutToLeadingUnit(999), 999);
    // Keeps whole thousands, millions or billions and drops the rest: 12'345 is 12 thousands and a
    // remainder of 345. Below 1000 nothing is cut. The last case lies close to the top of a 32-bit
    // int.
    EXPECT_EQ(Spinner::CutToLeadingUnit(12'345), 12'000);
    EXPECT_EQ(Spinner::CutToLeadingUnit(7'654'321), 7'000'000);
    EXPECT_EQ(Spinner::CutToLeadingUnit(2'100'000'000), 2'000'000'000);
    std::array<int, 8> amounts{};
    for (int i = 0; i < 8; ++i) amounts[i] = Spinner::BuildPrizes()[i].CoinPrize;
    EXPECT_EQ(amounts, (std::array<int, 8>{100, 5, 15, 5, 50, 5, 15, 5}));
}

class SpinnerTest : public SpinnerFixture {};

TEST_F(SpinnerTest, OneTickPerBoundaryBelowOneSlotPerFrameAndOnePerFrameAbove) {
    BuildScene();
    quill::Rigidbody* body = top->Body();
    auto ticksTurning = [&](float step, int frames) {
        int ticks = 0;
        for (int i = 1; i <= frames; ++i) {
            // Sets an absolute angle counted from 0 rather than adding to the last one, which is
            // why the ring is put back to no rotation before each run.
            body->Teleport(body->Position(), quill::AngleAxis(step * static_cast<float>(i), quill::Vec3(0, 0, 1)));
            Step();
            if (top->ValidForTickAudio()) ++ticks;
        }
        return ticks;
    };
    body->Teleport(body->Position(), quill::Quat(1, 0, 0, 0));
    // The boundaries lie at 22.5, 67.5 and so on up to 337.5. The first is crossed in the third
    // frame, at 30 degrees, the last in the 34th, at 340.
    EXPECT_EQ(ticksTurning(10.0f, 36), 8) << "a full turn in 10-degree frames crosses 8 boundaries";
    body->Teleport(body->Position(), quill::Quat(1, 0, 0, 0));
    Step();
    // The answer is dropped on purpose: it uses up a tick that the jump back may have caused, so
    // the next count starts clean.
    top->ValidForTickAudio();
    // The first frame alone passes two boundaries, 22.5 and 67.5, and still counts once.
    EXPECT_EQ(ticksTurning(100.0f, 10), 10) << "faster than a slot per frame: one tick per frame";
}

TEST_F(SpinnerTest, DimTableShowsEachRingsOverlay) {
    BuildScene();
    using D = Spinner::Dim;
    struct Case {
        D dim;
        bool topFull, topHole, bottomFull, bottomHole;
    };
    // All rows run on the same wheel with no reset between them, and each checks all four
    // overlays, so one left on by the row before would show up.
    for (const Case& c : {Case{D::None, false, false, false, false}, Case{D::Bottom_Full, false, false, true, false},
                          Case{D::Bottom_Hole, false, false, false, true}, Case{D::Top_Full, true, false, false, false},
                          Case{D::Top_Hole, false, true, false, false}, Case{D::All_Full, true, false, true, false},
                          Case{D::All_Holes, false, true, false, true}}) {
        spinner->SetDim(c.dim);
        EXPECT_EQ(Shown(top->m_dimFull), c.topFull) << static_cast<int>(c.dim);
        EXPECT_EQ(Shown(top->m_dimHole), c.topHole) << static_cast<int>(c.dim);
        EXPECT_EQ(Shown(bottom->m_dimFull), c.bottomFull) << static_cast<int>(c.dim);
        EXPECT_EQ(Shown(bottom->m_dimHole), c.bottomHole) << static_cast<int>(c.dim);
    }
}

TEST_F(SpinnerTest, TheLargestKickIsUnclippedAndTheRingComesToRestOnTheSlotItReported) {
    BuildScene();
    SpinnerTimer::SetTimerToZero();
    page->Open();
    Step(10);
    ASSERT_EQ(State(), Spinner::State::WaitingForPrizeSpin);
    // Half the kick first: the full one then turns the ring twice as fast, beyond the default limit of 50 rad/s.
    auto speedAfterKick = [&](float kick) {
        // Equal ends make the kick exact. Stop clears the speed of an earlier kick. Spin is called
        // on the ring, not the wheel, so the wheel goes on waiting and can still take SpinTop
        // below.
        top->m_forceMinMax = quill::Vec2(kick, kick);
        top->Stop();
        top->Spin();
        Step();
        return glm::length(top->Body()->AngularVelocity());
    };
    const float half = speedAfterKick(45.0f);
    top->m_forceMinMax = quill::Vec2(90.0f, 90.0f);
    spinner->SpinTop();
    EXPECT_EQ(State(), Spinner::State::Spinning);
    Step();
    const float full = glm::length(top->Body()->AngularVelocity());
    EXPECT_GT(full, quill::Rigidbody::kDefaultMaxAngularVelocity);
    // Compares with the measured half kick, so no formula for kick or drag is needed. Speed left
    // over from the half kick would give about three times `half`, a clipped one less than twice.
    EXPECT_NEAR(full, 2.0f * half, 0.02f * full);
    ASSERT_TRUE(StepUntil(Spinner::State::AfterSpin, 60.0));
    // Taken as soon as the state is reached, before the ring turns to the centre; that turn must
    // not carry it into a neighbouring slot.
    const int slot = top->GetPrizeIndex();
    EXPECT_EQ(spinner->m_prize, Spinner::BuildPrizes()[slot - 1].CoinPrize);
    EXPECT_EQ(page->m_buttonCollect->m_prizeAmount, spinner->m_prize) << "a top spin alone pays the prize x 1";
    // 90 frames are one and a half seconds, which leaves a margin over the turn.
    Step(90);  // the one-second turn to the slot's centre
    EXPECT_EQ(top->GetPrizeIndex(), slot);
    const float centre = std::fmod(45.0f * static_cast<float>(slot - 1), 360.0f);
    // Folds the difference into -180 to 180, so that both sides of 0 count as near. At 359.5 with
    // centre 0: 539.5 modulo 360 is 179.5, minus 180 is -0.5.
    const float off = std::fmod(std::abs(top->Angle() - centre) + 180.0f, 360.0f) - 180.0f;
    EXPECT_LT(std::abs(off), 1.0f);
    EXPECT_FALSE(top->IsSpinning());
}

TEST_F(SpinnerTest, ARingThatFellAsleepHasStoppedWhateverSpeedItKept) {
    BuildScene();
    top->Body()->SetAngularDrag(0.0001f);  // barely slows: only sleeping ends the turn
    top->Initialize();
    top->Stop();  // as a spin does: no idle drift keeps it awake
    top->Body()->SetAngularVelocity(quill::Vec3(0.0f, 0.0f, 0.04f));
    Step();
    EXPECT_TRUE(top->IsSpinning());
    // Over three seconds this drag takes about 0.03 percent off the speed, so slowing down cannot
    // explain the stop.
    Step(60 * 3);
    EXPECT_FALSE(top->IsSpinning());
}

TEST_F(SpinnerTest, PrizeTimesMultiplierAfterTheBonusSpinAndGuardsByState) {
    BuildScene();
    SpinnerTimer::SetTimerToZero();
    page->Open();
    Step(10);
    spinner->SpinBottom();  // waiting for the prize ring: ignored
    EXPECT_EQ(State(), Spinner::State::WaitingForPrizeSpin);
    // 180 / 45 + 1 is slot 5, the fifth entry of the prize table.
    Park(top, 180.0f);  // slot 5: 50
    spinner->SpinTop();
    ASSERT_TRUE(StepUntil(Spinner::State::AfterSpin));
    EXPECT_EQ(page->m_buttonCollect->m_prizeAmount, 50);
    EXPECT_FALSE(Shown(page->m_buttonClose)) << "after a spin the page is left by collecting";
    spinner->SpinTop();  // AfterSpin: ignored
    EXPECT_EQ(State(), Spinner::State::AfterSpin);

    // What a success grants depends on the state: after a top spin it is the multiplier spin, not
    // another prize spin.
    page->OnVideoSuccess();  // as the bonus video would
    EXPECT_EQ(State(), Spinner::State::WaitingForMultiplierSpin);
    // 90 / 45 + 1 is slot 3, labelled 3X, so the collect button must offer 50 x 3 = 150.
    Park(bottom, 90.0f);  // slot 3: x3
    // A swipe to the left turns the bottom ring; the top one takes swipes to the right.
    page->Swipe(SpinnerPage::SwipeDirection::Left);
    ASSERT_TRUE(StepUntil(Spinner::State::AfterBonusSpin));
    EXPECT_EQ(page->m_buttonCollect->m_prizeAmount, 150);

    const int before = ResourceManager::CurrentSCAmount();
    page->m_buttonCollect->Collect();
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), before + 150);
    EXPECT_FALSE(spinner->Active);
}

TEST_F(SpinnerTest, SwipesNeedTheThresholdOncePerPressAndHorizontally) {
    BuildScene();
    struct Case {
        float dx, dy;
        bool spins;
    };
    // One short of the threshold, exactly on it, far enough but vertical, and far enough but to
    // the left, which does not turn the waiting top ring.
    for (const Case& c : {Case{39.0f, 0.0f, false}, Case{40.0f, 0.0f, true}, Case{0.0f, 60.0f, false},
                          Case{-60.0f, 0.0f, false}}) {
        // Repeated for each row, because a row that spins uses up the free spin and the next one
        // would open in Initial.
        SpinnerTimer::SetTimerToZero();
        page->Open();
        Step(5);
        // With no kick, the row that does spin ends quickly on slot 1.
        Park(top, 0.0f);
        Press(100.0f, 100.0f);
        Move(100.0f + c.dx, 100.0f + c.dy);
        EXPECT_EQ(State() == Spinner::State::Spinning, c.spins) << c.dx << "," << c.dy;
        Release(100.0f + c.dx, 100.0f + c.dy);
        // The result is ignored: rows without a spin never get there and simply run through the
        // 120 frames.
        StepUntil(Spinner::State::AfterSpin, 2.0);
        page->Close();
        Step(2);
    }
    // A second swipe in the same press does nothing: a vertical swipe used the press up.
    SpinnerTimer::SetTimerToZero();
    page->Open();
    Step(5);
    Press(100.0f, 100.0f);
    Move(100.0f, 160.0f);
    // 100 to the right, which would be plenty in a fresh press.
    Move(200.0f, 160.0f);
    EXPECT_EQ(State(), Spinner::State::WaitingForPrizeSpin);
}

TEST_F(SpinnerTest, AVideoSpinDoesNothingWhileSpinningAndAFailureKeepsThePrize) {
    BuildScene();
    SpinnerTimer::SetTimerToZero();
    page->Open();
    Step(5);
    spinner->SpinTop();
    Step(2);
    page->ActivateSpinThroughVideo();
    // An empty callback shows that no request was made at all, not merely that none has been
    // answered.
    EXPECT_FALSE(static_cast<bool>(AdManager::OnRewardedAdFinished)) << "no video while a ring turns";
    ASSERT_TRUE(StepUntil(Spinner::State::AfterSpin, 60.0));
    const int prize = page->m_buttonCollect->m_prizeAmount;

    page->ActivateSpinThroughVideo();  // no bridge: the failure comes at once
    EXPECT_TRUE(Shown(page->m_adFailedPopup));
    // The popup takes the place of the collect button, so the prize cannot be collected until the
    // popup is closed; closing must bring back the button with the amount unchanged.
    EXPECT_FALSE(CollectShown());
    page->CloseAdResult();
    EXPECT_FALSE(Shown(page->m_adFailedPopup));
    EXPECT_EQ(State(), Spinner::State::AfterSpin);
    EXPECT_TRUE(CollectShown());
    EXPECT_EQ(page->m_buttonCollect->m_prizeAmount, prize);
}

TEST_F(SpinnerTest, AnUnansweredVideoOffersTheFailedPopupAfterAResumeAndALateSuccessStillGrants) {
    BuildScene(Spinner::kSlotCount, true);
    // No free spin is left, so a video is the way to a prize spin here.
    SpinnerTimer::TimeLeftForSpinInSeconds = 500.0f;
    page->Open();
    Step(2);
    ASSERT_EQ(State(), Spinner::State::Initial);
    page->ActivateSpinThroughVideo();  // the bridge takes it and never answers
    ASSERT_TRUE(AdManager::IsRequestPending());
    runtime->QueueAppSuspend();
    Step();
    runtime->QueueAppResume();
    // After 60 frames, about a second, the popup must still be away; by 130 it must be up. The
    // wait after a resume therefore ends between one and a little over two seconds.
    Step(60);
    EXPECT_FALSE(Shown(page->m_adFailedPopup)) << "within the wait";
    Step(70);
    EXPECT_TRUE(Shown(page->m_adFailedPopup));
    // Giving up the wait does not drop the request: the success still closes the popup and grants
    // the spin.
    AdManager::HandleShowResult();  // the late success
    EXPECT_FALSE(Shown(page->m_adFailedPopup));
    EXPECT_EQ(State(), Spinner::State::WaitingForPrizeSpin);
}

TEST_F(SpinnerTest, TimerTextsAndTheFreeSpinArrivingOnTheOpenPage) {
    BuildScene();
    // 11107 seconds. Hours stand as they are, while minutes and seconds are padded with a space to
    // two characters.
    timer->SetTime(3 * 3600 + 5 * 60 + 7);
    EXPECT_EQ(timer->m_hours->GetText(), "3");
    EXPECT_EQ(timer->m_minutes->GetText(), " 5");
    EXPECT_EQ(timer->m_seconds->GetText(), " 7");

    SpinnerTimer::TimeLeftForSpinInSeconds = 100.0f;
    page->Open();
    Step();
    EXPECT_EQ(State(), Spinner::State::Initial);
    EXPECT_TRUE(Shown(timer->m_content));
    // With the frame before it, this leaves a little under one second, so the page must still be
    // waiting. The 120 frames after it cross zero, and the open page has to change by itself, with
    // no second Open.
    Step(99 * 60);
    EXPECT_EQ(State(), Spinner::State::Initial);
    Step(2 * 60);
    EXPECT_EQ(State(), Spinner::State::WaitingForPrizeSpin);
    EXPECT_FALSE(Shown(timer->m_content));
}

}  // namespace
}  // namespace game::test
