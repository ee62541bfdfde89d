// The episode map of the shipped menu scene: the fresh install, episodes unlocking by stars and for sugar cubes,
// the offer rule, the saved page, the level detail view, and the return from a level (scroll and unlock).
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnapPager.h"
#include "engine/ui/Text.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/ingame_ui/MissionUIItem.h"
#include "game/menus/LevelButtonStar.h"
#include "game/menus/UnlockBurst.h"
#include "game/progress/ResourceManager.h"
#include "MenuFixture.h"

namespace game::test {
namespace {

// Helpers for tests on the shipped map: which panel an episode page shows, the state of a level
// button, and the look of the unlock effect. The tests set up the save data first and load the
// menu afterwards, since the map takes its state from the save.
class LevelSelectionTest : public MenuFixture {
protected:
    // Which of the page's three panels shows (after the locked panel's short delay).
    enum class Panel { Levels, Offer, Locked };
    Panel Showing(ID id) const {
        const EpisodePage* page = Page(id);
        // The three flags add up to the number of panels shown, so both an empty page and two
        // overlapping panels fail. The expectation doesn't stop the function; Locked is simply
        // what remains when the other two are hidden.
        EXPECT_EQ(Shown(page->m_levelContent) + Shown(page->m_unlockableContent) + Shown(page->m_lockedContent), 1);
        if (Shown(page->m_levelContent)) return Panel::Levels;
        return Shown(page->m_unlockableContent) ? Panel::Offer : Panel::Locked;
    }
    static std::string TextOf(const quill::Ref<quill::Text>& t) { return t ? t->GetText() : "<none>"; }
    bool Interactable(const std::string& scene) const {
        // A missing button reads as not interactable, just like a locked one. Tests that expect a
        // locked level should also make sure that the button exists.
        const LevelButton* b = Button(scene);
        return b && b->m_btn->interactable;
    }
    // The unlock effect just after it began: a few small sparks on the button, none outside the episode panel even
    // when they are sent far, and gone once played. Once it was two dozen discs the size of a button over the screen.
    void ExpectASmallBurstInsideTheEpisodePanel(LevelButton& button) {
        // The effect is expected as the last child of the button, so the button must not gain
        // another child after it. The Ref is kept because it turns false once the burst is
        // destroyed, which the last check uses.
        quill::Ref<UnlockBurst> burst(
            button.GetGameObject().GetTransform().Children().back()->GetGameObject().GetComponent<UnlockBurst>());
        ASSERT_TRUE(burst) << "the unlock effect";
        ASSERT_NE(burst->ClipPanel(), nullptr);
        EXPECT_EQ(burst->ClipPanel()->GetGameObject().Name(), "Card");
        const quill::Rect panel = burst->ClipPanel()->WorldRect();
        const quill::Rect buttonRect = button.GetGameObject().GetComponent<quill::RectTransform>()->WorldRect();
        // Runs twice: first on the burst as the unlock started it, where every spark must show,
        // then on one sent far out, where at least one must be hidden.
        auto check = [&](bool farOut) {
            const std::vector<quill::Image*> sparks = burst->Sparks();
            EXPECT_LE(sparks.size(), 12u);
            int shown = 0;
            for (const quill::Image* spark : sparks) {
                const quill::Rect r = spark->WorldRect();
                // The size is checked before hidden sparks are skipped, so the limit of a fifth of
                // the button's width holds for them too.
                EXPECT_LE(r.Width(), buttonRect.Width() * 0.2f);  // small beside the button
                if (!spark->IsShown()) continue;
                ++shown;
                EXPECT_TRUE(panel.Contains(r.min) && panel.Contains(r.max)) << spark->GetGameObject().Name();
            }
            if (farOut) EXPECT_LT(shown, static_cast<int>(sparks.size()));
            else EXPECT_EQ(shown, static_cast<int>(sparks.size()));
        };
        check(false);
        // Setting both ends of the range to 3000 gives every spark the same long way, leaving
        // nothing to chance.
        burst->m_distanceMin = burst->m_distanceMax = 3000.0f;  // sent past the panel's edges: clipped there
        burst->Play();
        Seconds(0.2);
        check(true);
        // Together with the 0.2 s already waited, this goes past the end of the replay.
        Seconds(burst->m_duration);
        EXPECT_FALSE(burst) << "the burst is gone once played";
    }
};

TEST_F(LevelSelectionTest, FreshInstallOpensOnTheTitlePageWithOnlyTheFirstLevelOpen) {
    LoadMenu();
    EXPECT_EQ(CurrentPage(), 0);
    // Page 0 is the title page, so the episodes take pages 1 to 12 and an episode's page number is
    // one more than its place in the list.
    EXPECT_EQ(Selection()->ScrollSnap->PageCount(), 13);
    EXPECT_FALSE(Shown(Selection()->m_arrowLeft));
    EXPECT_FALSE(Shown(Selection()->m_arrowRight));
    EXPECT_FALSE(Shown(Menu()->MainPage->m_buttonRacing));

    EXPECT_EQ(Showing(ID::KitchenI), Panel::Levels);
    EXPECT_EQ(TextOf(Page(ID::KitchenI)->m_episodeTopics[0]), "厨房探险");
    for (int i = 1; i <= 5; ++i) {
        const std::string scene = "Ep001Level00" + std::to_string(i);
        ASSERT_NE(Button(scene), nullptr) << scene;
        // Level 1 alone is open; the button's existence is asserted first because a missing one
        // would also read as locked.
        EXPECT_EQ(Interactable(scene), i == 1) << scene;
        EXPECT_EQ(TextOf(Button(scene)->m_lvlNumberTexts), std::to_string(i));
    }
    // Gives the locked panel's short delay time to pass; the second and third episodes are
    // examined after it.
    Seconds(0.05);
    EXPECT_EQ(Showing(ID::KitchenII), Panel::Offer);  // the first episode is open: the offer shows
    // No star has been earned and the second episode needs 8, so all 8 are paid for at 25 sugar
    // cubes each: 200.
    EXPECT_EQ(Page(ID::KitchenII)->UnlockPrice(), 8 * 25);
    EXPECT_EQ(Showing(ID::KitchenBoss), Panel::Locked);
    EXPECT_EQ(TextOf(Page(ID::KitchenBoss)->m_requiredStarsText), "20");
    ASSERT_NE(Button("Boss004"), nullptr);  // every page names its buttons, locked ones included
    EXPECT_EQ(Find("MainMenuCanvas/TopBar/Stars/Max")->GetComponent<quill::Text>()->GetText(), "132");
    EXPECT_EQ(Find("MainMenuCanvas/TopBar/Stars/Current")->GetComponent<quill::Text>()->GetText(), "0");
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(LevelSelectionTest, KitchenTwoOpensByStarsAndStaysOpen) {
    struct Case {
        int stars;
        Panel panel;
        int price;
    };
    // The two cases sit on either side of the limit of 8 stars. With 7, one star is missing and
    // costs 25; with 8 the episode opens without payment.
    for (const Case c : {Case{7, Panel::Offer, 25}, Case{8, Panel::Levels, 0}}) {
        SCOPED_TRACE(c.stars);
        // Wiped for each case, since an unlock is stored and would otherwise carry over. The first
        // episode must then be opened again, because an offer needs the previous episode open.
        Prefs().DeleteAll();
        SaveData::SaveEpisodeLocked(Episode(ID::KitchenI), false);
        GiveStars(c.stars);
        LoadMenu();
        Seconds(0.05);
        EXPECT_EQ(Showing(ID::KitchenII), c.panel);
        const bool open = c.panel == Panel::Levels;
        EXPECT_EQ(SaveData::GetEpisodeSaveData(Episode(ID::KitchenII)).Locked, !open);
        EXPECT_EQ(Interactable("Ep002Level001"), open);
        EXPECT_EQ(Interactable("Ep002Level002"), false);
        if (!open) {
            EXPECT_EQ(Page(ID::KitchenII)->UnlockPrice(), c.price);
            EXPECT_EQ(TextOf(Page(ID::KitchenII)->m_priceText), std::to_string(c.price));
            // The literal 7 fits because only the case with 7 stars gets into this branch.
            EXPECT_EQ(TextOf(Page(ID::KitchenII)->m_currentStarsText), "7");
        }
    }
    // Fewer stars later (a wiped mission record) leave the stored unlock in place.
    for (const LevelDefinition* level : LevelDefinitions::GetStoryLevelsAsList())
        for (const MissionDefinition& m : level->Missions) Prefs().DeleteKey(SaveData::MissionKey(*level, m));
    // The mission records are gone but the episode's own lock record is not, so a reload must go
    // by the stored unlock and not count the stars again.
    LoadMenu();
    Seconds(0.05);
    EXPECT_EQ(Showing(ID::KitchenII), Panel::Levels);
}

TEST_F(LevelSelectionTest, EarlyUnlockChargesTheMissingStarsOrOpensTheStoreWhenShort) {
    GiveStars(7);
    // With 7 of 8 stars the price is 25, so 24 is the largest balance that still falls short.
    SaveData::SaveSCAmount(24);
    LoadMenu();
    Seconds(0.05);
    EpisodePage* page = Page(ID::KitchenII);
    page->UnlockViaSC();
    // A refused purchase must change nothing: the balance stays at 24 and the episode stays
    // locked, while the store opens.
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 24);
    EXPECT_TRUE(SaveData::GetEpisodeSaveData(Episode(ID::KitchenII)).Locked);
    ASSERT_NE(CurrencyStorePage::Instance.Get(), nullptr);
    EXPECT_TRUE(CurrencyStorePage::Instance->IsOpen());
    EXPECT_TRUE(Menu()->MainPage->m_bottomButtonsAnimator->IsPlaying("Menu_BottomButtonsDisappear"));
    CurrencyStorePage::Instance->Close();

    SaveData::SaveSCAmount(25);
    // Checked just before the purchase to show that buying the second episode, and nothing else,
    // turns the boss page from locked to offered.
    EXPECT_EQ(Showing(ID::KitchenBoss), Panel::Locked);
    page->UnlockViaSC();
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 0);
    EXPECT_FALSE(SaveData::GetEpisodeSaveData(Episode(ID::KitchenII)).Locked);
    // No frame runs between the purchase and these checks, so the page has to refresh itself
    // within the call.
    EXPECT_EQ(Showing(ID::KitchenII), Panel::Levels);
    EXPECT_TRUE(Interactable("Ep002Level001"));
    // With the second episode bought, the boss episode now offers itself for sugar cubes.
    Seconds(0.05);
    EXPECT_EQ(Showing(ID::KitchenBoss), Panel::Offer);
    // The boss episode needs 20 stars and 7 are there, so 13 are charged: 325 sugar cubes. Buying
    // an episode adds no stars towards the next one.
    EXPECT_EQ(Page(ID::KitchenBoss)->UnlockPrice(), (20 - 7) * 25);
}

TEST_F(LevelSelectionTest, TheOfferNeedsThePreviousEpisodeOpen) {
    GiveStars(10);  // KitchenII opens by stars; KitchenBoss (20) and BackyardI (22) do not
    LoadMenu();
    Seconds(0.05);
    // Too few stars for either episode, but different panels: KitchenBoss follows an open episode
    // and is offered, while BackyardI follows KitchenBoss, which is still locked.
    EXPECT_EQ(Showing(ID::KitchenBoss), Panel::Offer);
    EXPECT_EQ(Showing(ID::BackyardI), Panel::Locked);
    EXPECT_EQ(Showing(ID::DrivewayBoss), Panel::Locked);
}

TEST_F(LevelSelectionTest, TheLastSelectedPageIsRestoredAndPagingSavesTheNewOne) {
    // Bound before the menu loads and held for the whole test. The racing button is expected to
    // show here, while the fresh install, without this handler, expects it hidden.
    const quill::Connection racingHook = MenuSeams::OpenRacingMenuPage.Bind([] {});
    SaveData::SaveLastSelectedEpisode(3);
    LoadMenu();
    EXPECT_EQ(CurrentPage(), 3);
    EXPECT_TRUE(Shown(Selection()->m_arrowLeft));
    EXPECT_TRUE(Shown(Selection()->m_arrowRight));
    EXPECT_TRUE(Shown(Menu()->MainPage->m_buttonRacing));
    EXPECT_TRUE(Page(ID::KitchenBoss)->m_idleAnimator->IsPlaying(EpisodePage::kIdleClipName));
    // The idle animation belongs to the page in view; its neighbour must stand still.
    EXPECT_FALSE(Page(ID::KitchenII)->m_idleAnimator->IsPlaying(EpisodePage::kIdleClipName));

    Selection()->NextPage();
    // Hidden at once, before a frame has run, and the old page's idle animation stops with it.
    // Arrows, saved page and the new idle animation are checked after the scroll has had 0.35 s.
    EXPECT_FALSE(Shown(Selection()->m_arrowLeft));
    EXPECT_FALSE(Page(ID::KitchenBoss)->m_idleAnimator->IsPlaying(EpisodePage::kIdleClipName));
    Seconds(0.35);
    EXPECT_EQ(SaveData::GetLastSelectedEpisode(), 4);
    EXPECT_TRUE(Shown(Selection()->m_arrowLeft));
    EXPECT_TRUE(Page(ID::BackyardI)->m_idleAnimator->IsPlaying(EpisodePage::kIdleClipName));

    // The last page has no right arrow.
    Selection()->ScrollSnap->GoToPage(12, false);
    // The page was set directly, not through NextPage, so the arrows are refreshed by hand before
    // they are checked.
    Selection()->UpdateArrows();
    EXPECT_TRUE(Shown(Selection()->m_arrowLeft));
    EXPECT_FALSE(Shown(Selection()->m_arrowRight));
}

TEST_F(LevelSelectionTest, DraggingTheMapHidesTheArrowsUntilItSettles) {
    SaveData::SaveLastSelectedEpisode(1);
    LoadMenu();
    Input().Queue(quill::InputEvent::PointerDown(900, 1000));
    Step(1, kDt);
    // Steps of 40 give 17 moves, the last at 220, and the release at 200 adds the final 20. The
    // pointer stays down throughout, so the arrow is checked in the middle of a drag.
    for (int x = 860; x >= 200; x -= 40) {
        Input().Queue(quill::InputEvent::PointerMove(static_cast<float>(x), 1000));
        Step(1, kDt);
    }
    EXPECT_FALSE(Shown(Selection()->m_arrowRight));
    Input().Queue(quill::InputEvent::PointerUp(200, 1000));
    Seconds(0.5);
    // However long the drag, the map moves on by one page, from 1 to 2, and saves it once settled.
    EXPECT_EQ(CurrentPage(), 2);
    EXPECT_TRUE(Shown(Selection()->m_arrowRight));
    EXPECT_EQ(SaveData::GetLastSelectedEpisode(), 2);
}

TEST_F(LevelSelectionTest, ALevelTurnsThePageToItsDetailsAndPlayStartsIt) {
    // The second of the three missions is completed, not the first, so that a mission's position
    // and the number of stars can be told apart below.
    SaveData::SaveLevelMissionCompleted(Level("Ep001Level001"), Level("Ep001Level001").Missions[1]);
    SaveData::SaveLastSelectedEpisode(1);
    LoadMenu();
    EpisodePage* page = Page(ID::KitchenI);
    ASSERT_NE(Button("Ep001Level002"), nullptr);
    // Open is called directly, past the button's own interactable flag, so the locked level has to
    // refuse by itself.
    Button("Ep001Level002")->Open();  // locked: nothing
    EXPECT_FALSE(LevelSelection::InPrewarm);

    ASSERT_TRUE(Button("Ep001Level001")->m_btn->Click());
    EXPECT_TRUE(LevelSelection::InPrewarm);
    EXPECT_FALSE(Shown(Selection()->m_arrowLeft));
    // The pager is switched off while the details are open, so a drag can't move the map away
    // beneath them; NextPage has to be refused as well.
    EXPECT_FALSE(Selection()->ScrollSnap->Enabled());
    Selection()->NextPage();  // ignored while the details are open
    // Time for the page to turn over; the contents are swapped by the end of it.
    Seconds(0.15);
    EXPECT_EQ(CurrentPage(), 1);
    EXPECT_TRUE(Shown(page->m_prewarmContent));
    EXPECT_FALSE(Shown(page->m_levelContent));
    EXPECT_EQ(TextOf(page->m_prewarmTopic), "关卡 1 - 任务");
    ASSERT_EQ(page->MissionItems().size(), 3u);
    const char* captions[] = {"营救朋友", "收集", "踢"};
    for (size_t i = 0; i < 3; ++i) {
        MissionUIItem* row = page->MissionItems()[i].Get();
        ASSERT_TRUE(row && !row->m_descText.empty() && row->m_descText[0]);
        EXPECT_EQ(row->m_descText[0]->GetText(), captions[i]);
        // Rows keep the order of the missions, so the tick belongs to the second row.
        EXPECT_EQ(Shown(row->m_contentAchieved), i == 1) << i;
    }
    // One earned star on the button.
    EXPECT_TRUE(Button("Ep001Level001")->m_levelButtonStars[0]->IsEarned());
    // Stars fill from the left by number earned: mission 1 is the completed one, yet it is star 0
    // that lights up and star 1 stays dark.
    EXPECT_FALSE(Button("Ep001Level001")->m_levelButtonStars[1]->IsEarned());

    page->ClosePrewarm();
    Seconds(0.15);
    EXPECT_FALSE(LevelSelection::InPrewarm);
    EXPECT_TRUE(Shown(page->m_levelContent));
    EXPECT_TRUE(Selection()->ScrollSnap->Enabled());
    EXPECT_TRUE(Shown(Selection()->m_arrowLeft));

    Button("Ep001Level001")->Open();
    Seconds(0.15);
    page->Play();
    // Compared by address: the game must hold the very definition from the level table, not an
    // equal copy.
    EXPECT_EQ(GameManager::CurrentLevel, &Level("Ep001Level001"));
    EXPECT_NE(runtime->FindObject("LoadingScreen"), nullptr);
}

// The return from a completed level: where the map ends up and whether the next level's button plays its
// unlock, for the kitchen's last level (next level in the next episode) and the first (same episode).
TEST_F(LevelSelectionTest, ReturningFromACompletedLevelScrollsAndUnlocksAsItShould) {
    // Stars and playedBefore describe the save before the menu loads; pageAfter and unlockPlays
    // are what the return must lead to.
    struct Case {
        const char* completed;
        int stars;           // before the play
        bool playedBefore;   // the next level was unlocked already
        int pageAfter;
        bool unlockPlays;
    };
    const Case cases[] = {
        {"Ep001Level005", 8, false, 2, true},   // KitchenII open: scroll on and unlock Ep002Level001
        {"Ep001Level005", 5, false, 2, false},  // KitchenII still locked: scroll, no unlock
        {"Ep001Level005", 8, true, 2, false},   // a replay: nothing new to unlock
        {"Ep001Level001", 3, false, 1, true},   // same episode: no scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.completed) + " stars " + std::to_string(c.stars));
        Prefs().DeleteAll();
        // Statics such as CurrentLevel and NextLevel outlive a menu load, so they are cleared
        // along with the save before each case.
        ResetGameStatics();
        SaveData::SaveEpisodeLocked(Episode(ID::KitchenI), false);
        GiveStars(c.stars);
        const LevelDefinition& completed = Level(c.completed);
        SaveData::SaveLevelLocked(completed, false);
        // Must come before GetNextLevel, which takes no argument and works from the current level.
        GameManager::CurrentLevel = &completed;
        if (c.playedBefore) SaveData::SaveLevelLocked(*LevelDefinitions::GetNextLevel(), false);
        SaveData::SaveLastSelectedEpisode(1);
        ReturnFromCompletedLevel(c.completed);

        LoadMenu();
        // The map first opens on the page of the level just played, whatever the case; the scroll
        // to the next episode comes afterwards.
        EXPECT_EQ(CurrentPage(), 1);
        const LevelDefinition* next = MainMenu::NextLevel;
        ASSERT_NE(next, nullptr);
        LevelButton* button = Button(next->Scene);
        ASSERT_NE(button, nullptr);
        Seconds(0.1);
        EXPECT_EQ(button->IsUnlockRunning(), c.unlockPlays);
        if (c.unlockPlays) {
            // While the unlock runs, input is blocked and the button still shows its locked look,
            // so the player can't start the level halfway through.
            EXPECT_TRUE(Shown(Menu()->m_inputDisabler));
            EXPECT_TRUE(Shown(button->m_contentLocked));
        }
        // About 0.6 s after loading the scroll must have arrived, and after another 0.5 s the
        // unlock must be over and input free again.
        Seconds(0.5);
        EXPECT_EQ(CurrentPage(), c.pageAfter);
        Seconds(0.5);
        EXPECT_FALSE(button->IsUnlockRunning());
        EXPECT_FALSE(Shown(Menu()->m_inputDisabler));
        if (c.unlockPlays) {
            EXPECT_TRUE(Shown(button->m_contentUnlocked));
            // Called here because the burst destroys itself when played; a longer wait before this
            // point would find nothing to measure.
            ExpectASmallBurstInsideTheEpisodePanel(*button);
        }
        EXPECT_EQ(SaveData::GetLastSelectedEpisode(), c.pageAfter);
        EXPECT_FALSE(LoggedContaining("Didn't find NextLevelButton!"));
    }
}

TEST_F(LevelSelectionTest, NoScrollOrUnlockAfterTheLastLevelOrWhenLeavingALevelEarly) {
    struct Case {
        const char* level;
        bool completed;
    };
    // Two reasons for nothing to happen: Boss004 is the last level, so there is no next one, and
    // Ep001Level003 has a next level but was left without being completed.
    for (const Case c : {Case{"Boss004", true}, Case{"Ep001Level003", false}}) {
        SCOPED_TRACE(c.level);
        ResetGameStatics();
        GameManager::CurrentLevel = &Level(c.level);
        if (c.completed) ReturnFromCompletedLevel(c.level);
        else LevelSelection::ReturningWithoutCompletion = true;
        SaveData::SaveLastSelectedEpisode(c.completed ? 12 : 1);
        // Cleared so that the check for the message at the end of the loop sees this case's lines
        // alone.
        log.clear();
        LoadMenu();
        // Longer than the 1.1 s in which the previous test expects scroll and unlock to be
        // finished, so a late start would be noticed too.
        Seconds(1.5);
        EXPECT_EQ(CurrentPage(), c.completed ? 12 : 1);
        EXPECT_FALSE(Shown(Menu()->m_inputDisabler));
        // Goes through the buttons of every episode page, since an unlock played on the wrong
        // level would be just as much a failure.
        for (const quill::Ref<EpisodePage>& p : Selection()->EpisodePages())
            for (const quill::Ref<LevelButton>& b : p->LevelButtons) EXPECT_FALSE(b->IsUnlockRunning());
        EXPECT_FALSE(LoggedContaining("Didn't find NextLevelButton!"));
    }
}

}  // namespace
}  // namespace game::test
