// The menu's racing menu in the shipped menu scene: opening it from the title page, the lock rule and the
// sugar-cube offer of its episode pages, the back key, and playing a race.
#include <gtest/gtest.h>

#include "engine/input/InputEvent.h"
#include "game/menus/Popup.h"
#include "game/progress/ResourceManager.h"
#include "game/racing/RacingEpisodePage.h"
#include "game/racing/RacingMenu.h"
#include "../menus/MenuFixture.h"

namespace game::test {
namespace {

// Loads the menu scene and drives the racing menu through its opening seam, its page methods and
// the Escape key. Stars are given before the menu loads, and the menu is opened and stepped before
// any page is read. What a page shows is then compared with the save data and the sugar-cube
// balance, so that display and progress cannot drift apart.
class RacingMenuTest : public MenuFixture {
protected:
    RacingMenu* Racing() const { return RacingMenu::Instance.Get(); }
    RacingEpisodePage* RacingPage(size_t i) const { return Racing()->m_epPages.at(i).Get(); }
    // Press and release each get a frame of their own, so a second call counts as a new press and
    // not as a key still held.
    void PressBack() {
        Input().Queue(quill::InputEvent::KeyDown("Escape"));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::KeyUp("Escape"));
        Step(1, kDt);
    }
};

TEST_F(RacingMenuTest, OpensFromTheTitlePageAndOneBackPressClosesOnlyIt) {
    LoadMenu();
    ASSERT_NE(Racing(), nullptr);
    ASSERT_EQ(Racing()->m_epPages.size(), 3u);
    EXPECT_TRUE(MenuSeams::OpenRacingMenuPage.IsBound());
    ASSERT_TRUE(MenuSeams::OpenRacingMenuPage.Call());
    EXPECT_TRUE(Racing()->IsOpen());
    EXPECT_TRUE(Racing()->m_camera->Enabled());
    Seconds(0.5);
    EXPECT_FALSE(Shown(Racing()->m_arrowLeft));
    EXPECT_TRUE(Shown(Racing()->m_arrowRight));
    Racing()->NextPage();
    Seconds(0.5);
    Racing()->DelayedUpdateArrows();
    Seconds(0.5);
    EXPECT_TRUE(Shown(Racing()->m_arrowLeft));

    // A bare popup stands in as the menu's quit popup, so the test can ask it directly whether a
    // back press got through.
    Popup* quit = nullptr;
    {
        quill::Runtime::BuildScope build(*runtime);
        quill::GameObject* root = quill::GameObject::Create("QuitPopup");
        quit = root->AddComponent<Popup>();
        quit->m_content = quill::GameObject::Create("Content", &root->GetTransform());
    }
    Menu()->quitPopup = quit;
    Step(2, kDt);
    // Without this check the popup could stay hidden merely because it was not ready, and the
    // first back press would prove nothing.
    ASSERT_TRUE(quit->ReadyToOpen());
    PressBack();
    EXPECT_FALSE(Racing()->IsOpen());
    EXPECT_FALSE(Racing()->m_camera->Enabled());
    EXPECT_FALSE(quit->IsShown()) << "one back press closes only the racing menu";
    PressBack();
    EXPECT_TRUE(quit->IsShown());
}

TEST_F(RacingMenuTest, EpisodesUnlockByStarsOrSugarCubes) {
    // Four stars are too few for the first episode, which leaves it on offer for sugar cubes; ten
    // open it in the test below.
    GiveStars(4);
    LoadMenu();
    Racing()->Open();  // the pages start on their first shown frame
    Step(2, kDt);
    RacingEpisodePage* kitchen = RacingPage(0);
    RacingEpisodePage* yard = RacingPage(1);
    EXPECT_EQ(kitchen->m_unlockPrice, 150);
    EXPECT_EQ(kitchen->m_priceText->text, "150");
    Step(3, kDt);
    EXPECT_TRUE(Shown(kitchen->m_unlockableContent));
    EXPECT_TRUE(Shown(yard->m_lockedContent));  // the one before it is still locked

    ResourceManager::AddSC(100);  // 300 in all
    kitchen->UnlockViaSC();
    Step(2, kDt);
    // 300 less the kitchen's price of 150.
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 150);
    EXPECT_TRUE(Shown(kitchen->m_levelContent));
    // Buying the kitchen also moves the yard on, from locked to on offer.
    EXPECT_TRUE(Shown(yard->m_unlockableContent));
    ASSERT_NE(kitchen->m_currentLevelDef, nullptr);
    EXPECT_EQ(kitchen->m_currentLevelDef->Scene, "Racing001");
    EXPECT_EQ(kitchen->m_lvlBtn->GetGameObject().Name(), "LevelButton_Racing001");

    // Not enough for the next one: nothing is taken.
    yard->UnlockViaSC();
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 150);
    EXPECT_TRUE(SaveData::GetEpisodeSaveData(EpisodeDefinitions::GetRacingEpisodeDefinition(
                                                 EpisodeDefinitions::RacingEpisodeID::RacingYard))
                    .Locked);

    kitchen->Play();
    EXPECT_EQ(GameManager::CurrentLevel, kitchen->m_currentLevelDef);
}

TEST_F(RacingMenuTest, EnoughStarsUnlockAnEpisodeForGood) {
    GiveStars(10);
    LoadMenu();
    Racing()->Open();  // the pages start on their first shown frame
    Step(2, kDt);
    EXPECT_TRUE(Shown(RacingPage(0)->m_levelContent));
    // A page without a definition is looked up under a placeholder name, so a null pointer is not
    // dereferenced here.
    EXPECT_FALSE(SaveData::GetEpisodeSaveData(RacingPage(0)->m_epDef ? *RacingPage(0)->m_epDef
                                                                        : EpisodeDefinition("none"))
                     .Locked);
    // The unlock reaches the level's own save entry as well as the episode's.
    EXPECT_FALSE(SaveData::GetLevelSaveData(Level("Racing001")).Locked);
}

}  // namespace
}  // namespace game::test
