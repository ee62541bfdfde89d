// The character selection page on the shipped menu scene with the shipped six-character library: opening on
// the saved character, swipes and the release guard, the typewriter, the arrows, buying with sugar cubes, the
// video unlock (completed, declined, or with the carousel moved meanwhile), using a character, the title
// button's model, and a page whose content is incomplete.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <fstream>
#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/NativeAdHost.h"
#include "engine/render/Camera.h"
#include "game/character/Character.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/menus/CharacterDisplay.h"
#include "game/menus/CharacterDisplayList.h"
#include "game/menus/CharacterSelectionActionButton.h"
#include "game/menus/CharacterSelectionButton.h"
#include "game/menus/CharacterSelectionPage.h"
#include "game/progress/ResourceManager.h"
#include "game/services/AdManager.h"
#include "game/services/AdsManagerInfo.h"
#include "MenuFixture.h"

namespace game::test {
namespace {

// Compared as a whole string in VideosSent, so a change in spacing or key order of the sent
// message would make the count zero.
const std::string kVideo = R"({"cmd":"6"})";
constexpr const char* kContent = "Menu_CharacterSelectionPage/CharacterSelectionPage/Canvas/Content";

class CharacterSelectionTest : public MenuFixture {
protected:
    // The scripted layer with no automatic reply leaves a video request open until a test calls
    // Reply. That gap is what lets a test move the carousel between the request and its answer.
    CharacterSelectionTest() {
        quill::NativeAdHost* host = quill::NativeAdHost::Of(*runtime);
        host->SetLayer(quill::NativeAdHost::Layer::Scripted);
        host->SetAutoReply(quill::AdReply::None);
        m_host = host;
    }

    // The boot scene's library, read from the shipped content as the boot scene reads it.
    void AddShippedLibrary() {
        std::ifstream in(std::string(QUILL_SOURCE_CONTENT_DIR) + "/scenes/Init.json");
        const nlohmann::json init = nlohmann::json::parse(in);
        for (const nlohmann::json& object : init["objects"])
            if (object.value("name", "") == "CharacterLibrary") {
                quill::Runtime::BuildScope build(*runtime);
                auto* library = quill::GameObject::Create("CharacterLibrary")->AddComponent<CharacterLibrary>();
                // The field is set through the type registry from the scene's own JSON, so the
                // test follows the shipped entries without copying them. It takes the first
                // component of the object, which must therefore be the library. A failed assertion
                // here leaves this helper only, not the calling test.
                ASSERT_TRUE(quill::TypeRegistry::Find("CharacterLibrary")
                                ->SetField(*library, "Characters", object["components"][0]["Characters"]));
                library->m_dontDestroyOnLoad = true;  // it lives in the boot scene
            }
    }
    void Load() {
        AddShippedLibrary();
        {
            // The inner block ends the build scope before the menu is loaded. The library comes
            // first, then these services, then the scene that relies on them.
            quill::Runtime::BuildScope build(*runtime);
            // The casts give the braced list one common element type, since the three components
            // are of different classes. The objects are marked to outlive a scene load because
            // LoadMenu comes after.
            for (quill::Component* c : {static_cast<quill::Component*>(quill::GameObject::Create("AdsManagerInfo")->AddComponent<AdsManagerInfo>()),
                                        static_cast<quill::Component*>(quill::GameObject::Create("AdManager")->AddComponent<AdManager>()),
                                        static_cast<quill::Component*>(quill::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>())})
                runtime->DontDestroyOnLoad(c->GetGameObject());
        }
        LoadMenu();
        ASSERT_NE(Page(), nullptr);
    }
    // The helpers below follow this pointer without a check, so they may be used only after Load,
    // which asserts that the page exists.
    CharacterSelectionPage* Page() const { return CharacterSelectionPage::Instance.Get(); }
    CharacterSelectionActionButton* ActionButton() const { return Page()->m_actionButton.Get(); }
    quill::ScrollSnapPager* Pager() const { return Page()->m_snapRect.Get(); }
    std::string Name() const { return Page()->m_nameText[0]->GetText(); }
    std::string Part(const std::string& child) const { return std::string(kContent) + "/" + child; }
    // Opens the page from the title button and waits until it is ready and the release guard is over.
    void Open() {
        ASSERT_TRUE(Find("MainMenuCanvas/MainPage/Character")->GetComponent<quill::Button>()->Click());
        Step(2, kDt);
        ASSERT_TRUE(Page()->IsActive());
        // The release guard lasts 0.2 s from the moment the page is ready; 0.3 s leaves a margin,
        // so later releases count.
        Seconds(0.3);
    }
    void Press(const std::string& child) {
        // Click goes straight to the button and queues no pointer events. A press made this way
        // brings no release over the carousel, which matters for the arrows.
        ASSERT_TRUE(Find(Part(child))->GetComponent<quill::Button>()->Click()) << child;
        Step(1, kDt);
    }
    // A leftward (next) or rightward (previous) swipe over the carousel, released; `checkDuring` runs mid-drag.
    void Swipe(bool next, const std::function<void()>& checkDuring = {}) {
        // A swipe covers eight moves of 60, so 480 in all: from 800 down to 320 for the next page,
        // from 280 up to 760 for the previous one. Every move gets its own frame, so the drag is
        // seen as a motion rather than a jump.
        const float from = next ? 800.0f : 280.0f;
        const float step = next ? -60.0f : 60.0f;
        Input().Queue(quill::InputEvent::PointerDown(from, 1100));
        Step(1, kDt);
        for (int i = 1; i <= 8; ++i) {
            Input().Queue(quill::InputEvent::PointerMove(from + step * static_cast<float>(i), 1100));
            Step(1, kDt);
        }
        if (checkDuring) checkDuring();
        // The release is at the position of the last move, so letting go adds no distance.
        Input().Queue(quill::InputEvent::PointerUp(from + step * 8.0f, 1100));
        Step(1, kDt);
    }
    // The shown one of the action button's three contents.
    std::string ButtonContent() const {
        // The names are joined rather than returned at the first hit. Two contents shown together
        // give, say, "UseVideo" and none gives an empty string, and neither equals an expected
        // value.
        std::string shown;
        for (const char* c : {"Use", "Video", "Price"})
            if (Shown(Part(std::string("ActionButton/") + c))) shown += c;
        return shown;
    }
    size_t VideosSent() const {
        size_t n = 0;
        for (const std::string& m : m_host->SentCommands()) n += m == kVideo;
        return n;
    }
    void Reply(const std::string& message) {
        m_host->PostFromNative(message);
        Step(1, kDt);
    }
    // Selects a page without a swipe. ChangePage is called directly instead of waiting for the 0.2
    // s change that a release schedules, so the button's content can be checked on the next line.
    void GoTo(int index) {
        Pager()->GoToPage(index, false);
        Page()->ChangePage();
    }

    quill::NativeAdHost* m_host = nullptr;
};

TEST_F(CharacterSelectionTest, OpeningShowsTheSavedCharacterAtOnceAndClosingGivesTheMenuItsCamerasBack) {
    // The index is saved before the page exists, as after an earlier session. The unlock has to
    // wait until after Load, because it needs the library instance that Load creates.
    SaveData::SetCurrentCharacterIndex(2);
    Load();
    SaveData::UnlockCharacter(*CharacterLibrary::Instance->ItemAt(2));
    EXPECT_TRUE(Shown("MainMenuCanvas/MainPage/Character")) << "the page exists, so its button shows";
    quill::Camera* menuCamera = Menu()->GetGameObject().GetComponent<quill::Camera>();
    ASSERT_FALSE(Page()->m_camera->Enabled());
    ASSERT_TRUE(Find("MainMenuCanvas/MainPage/Character")->GetComponent<quill::Button>()->Click());
    // Checked before a frame has run: the click itself turns the menu camera off, while the page's
    // own camera is checked two frames later.
    EXPECT_FALSE(menuCamera->Enabled());
    // The fallback is the opposite of the expected value, here false and at the end of the test
    // true, so a hook without a handler fails both checks.
    EXPECT_TRUE(MenuHooks::IsCharacterSelectionPageActive.Call().value_or(false));
    Step(2, kDt);
    EXPECT_TRUE(Page()->m_camera->Enabled());
    EXPECT_EQ(Pager()->CurrentPage(), 2);
    EXPECT_EQ(Name(), "水壶小姐") << "the saved name, without the typewriter";
    EXPECT_FALSE(Page()->IsTyping());
    ASSERT_EQ(Page()->m_displayList->m_displays.size(), 6u);
    // Each model stands on its page, on the layer only the page camera draws.
    const CharacterDisplay* display = Page()->m_displayList->m_displays[2].Get();
    ASSERT_NE(display->m_character.Get(), nullptr);
    EXPECT_EQ(display->m_characterObj->Layer(), quill::Layers::NameToLayer("CharacterDisplay"));
    // The two camera checks belong together: the model must be on a layer the page camera draws
    // and the menu camera does not, or it would also appear in the menu's picture.
    EXPECT_TRUE(Page()->m_camera->SeesLayer(display->m_characterObj->Layer()));
    EXPECT_FALSE(menuCamera->SeesLayer(display->m_characterObj->Layer()));
    const quill::Vec3 onScreen = Page()->m_camera->WorldToScreenPoint(display->m_characterObj->GetTransform().Position());
    EXPECT_NEAR(onScreen.x, 540.0f, 2.0f);

    // F17a: a press before any swipe uses the saved character.
    EXPECT_EQ(ButtonContent(), "Use");
    // The page was opened by hand, not through Open, so the wait for the release guard is made
    // here.
    Seconds(0.3);
    Press("ActionButton");
    EXPECT_FALSE(Page()->IsActive());
    EXPECT_FALSE(Shown(kContent));
    EXPECT_FALSE(Page()->m_camera->Enabled());
    EXPECT_TRUE(menuCamera->Enabled());
    EXPECT_EQ(CharacterLibrary::CurrentCharacter.Name(), "Character_Kettle");
    EXPECT_FALSE(MenuHooks::IsCharacterSelectionPageActive.Call().value_or(true));
}

TEST_F(CharacterSelectionTest, SwipesHideTheButtonTypeTheNameAndAQuickReleaseChangesNothing) {
    Load();
    // Open is avoided on purpose: it would wait out the very 0.2 s guard that the next tap has to
    // fall into.
    ASSERT_TRUE(Find("MainMenuCanvas/MainPage/Character")->GetComponent<quill::Button>()->Click());
    Step(2, kDt);
    // A tap released within 0.2 s of the page becoming ready schedules no change.
    Input().Queue(quill::InputEvent::PointerDown(540, 1100));
    Step(1, kDt);
    Input().Queue(quill::InputEvent::PointerUp(540, 1100));
    Step(1, kDt);
    EXPECT_FALSE(Page()->ChangePending());
    Seconds(0.3);

    Swipe(true, [&] { EXPECT_TRUE(ActionButton()->m_hidden) << "dragging hides the button"; });
    EXPECT_TRUE(Page()->ChangePending());
    EXPECT_EQ(Page()->SelectedIndex(), 0) << "the change comes 0.2 s after the release";
    // Just past the 0.2 s delay, so the change has happened but the typewriter has barely begun.
    // That is why at most one character is accepted below.
    Seconds(0.22);
    EXPECT_EQ(Page()->SelectedIndex(), 1);
    EXPECT_FALSE(ActionButton()->m_hidden);
    EXPECT_EQ(ButtonContent(), "Video");
    // The new name is typed one code point per 0.05 s: 拖把先生 has four.
    EXPECT_TRUE(Page()->IsTyping());
    const std::string typed = Name();
    EXPECT_LE(quill::Text::CharacterCount(typed), 1u);
    Step(3, kDt);  // 0.05 s more
    EXPECT_EQ(quill::Text::CharacterCount(Name()), quill::Text::CharacterCount(typed) + 1);
    // Counted and cut by code points, not bytes, because each of these characters takes several
    // bytes in UTF-8.
    EXPECT_EQ(Name(), quill::Text::Prefix("拖把先生", quill::Text::CharacterCount(Name())));
    // Four characters at 0.05 s need 0.2 s, so 0.3 s is enough to finish the name.
    Seconds(0.3);
    EXPECT_EQ(Name(), "拖把先生");
    EXPECT_FALSE(Page()->IsTyping());

    Swipe(true);
    Seconds(0.3);
    EXPECT_EQ(Page()->SelectedIndex(), 2);
    EXPECT_EQ(ButtonContent(), "Price");
    EXPECT_EQ(Find(Part("ActionButton/Price/Amount"))->GetComponent<quill::Text>()->GetText(), "200");
}

TEST_F(CharacterSelectionTest, TheArrowsMoveOnePageAndHideAtTheEnds) {
    SaveData::SetCurrentCharacterIndex(7);  // out of range: reads as the first, the key stays
    Load();
    Open();
    EXPECT_EQ(Page()->SelectedIndex(), 0);
    EXPECT_EQ(Name(), "小刷子");
    // The bad index is tolerated on reading and not corrected in the store: the page shows
    // character 0 while the key still holds 7.
    EXPECT_EQ(Prefs().GetInt(SaveData::m_currentCharacterID), 7);
    EXPECT_FALSE(Shown(Part("ArrowLeft")));
    EXPECT_TRUE(Shown(Part("ArrowRight")));
    // Five presses lead from page 0 to page 5, the last of six. Press sends no pointer events, so
    // the tap queued after it supplies the release that schedules the change.
    for (int page = 1; page <= 5; ++page) {
        Press("ArrowRight");
        Input().Queue(quill::InputEvent::PointerDown(540, 300));  // the tap's release, off the arrow
        Step(1, kDt);
        Input().Queue(quill::InputEvent::PointerUp(540, 300));
        Seconds(0.5);
        EXPECT_EQ(Page()->SelectedIndex(), page) << "the arrow's release schedules the change";
    }
    EXPECT_TRUE(Shown(Part("ArrowLeft")));
    EXPECT_FALSE(Shown(Part("ArrowRight")));
    // Called directly because the right arrow is hidden by now; the page itself has to refuse to
    // go past the end.
    Page()->NextPage();  // nothing after the last
    Seconds(0.5);
    EXPECT_EQ(Pager()->CurrentPage(), 5);
    Press("ArrowLeft");
    // Stands in for the tap used in the loop above: the change is made directly instead of being
    // scheduled by a release.
    Page()->ChangePage();
    Seconds(0.5);
    EXPECT_EQ(Page()->SelectedIndex(), 4);
    EXPECT_TRUE(Shown(Part("ArrowRight")));
}

TEST_F(CharacterSelectionTest, BuyingNeedsTwoHundredSugarCubesAndUnlocksBeforeItCharges) {
    Load();
    Open();
    GoTo(2);
    ASSERT_EQ(ButtonContent(), "Price");
    // Adding the difference brings the balance to exactly 199 whatever the menu started with, one
    // short of the price of 200.
    ResourceManager::AddSC(199 - SaveData::GetSCAmount());
    Press("ActionButton");
    EXPECT_TRUE(CurrencyStorePage::Instance->IsOpen()) << "199 opens the store";
    EXPECT_EQ(SaveData::GetSCAmount(), 199);
    EXPECT_FALSE(SaveData::IsCharacterUnlocked(Page()->Characters()[2]));
    CurrencyStorePage::Instance->Close();
    Step(2, kDt);

    // 199 + 1 = 200 meets the price exactly, so the purchase must succeed and leave 0.
    ResourceManager::AddSC(1);
    Press("ActionButton");
    EXPECT_EQ(SaveData::GetSCAmount(), 0);
    EXPECT_TRUE(SaveData::IsCharacterUnlocked(Page()->Characters()[2]));
    // The stored key is "Character", then the character's object name "Character_Kettle", then
    // "Unlocked", which is why the word appears twice. Renaming that object would lose the
    // players' unlocks.
    EXPECT_TRUE(Prefs().GetInt("CharacterCharacter_KettleUnlocked") == 1);
    EXPECT_EQ(ButtonContent(), "Use");
    // The same button now has another meaning: the first press bought the character and left the
    // page open, the second selects it and closes the page.
    Press("ActionButton");
    EXPECT_EQ(SaveData::GetCurrentCharacterIndex(), 2);
    EXPECT_FALSE(Page()->IsActive());
}

TEST_F(CharacterSelectionTest, AVideoUnlocksTheCharacterItWasWatchedFor) {
    Load();
    Open();
    struct Case {
        const char* name;
        const char* reply;
        int moveTo;  // the carousel's page when the answer comes (-1: unmoved)
        bool unlocked;
        const char* content;  // the button afterwards
    };
    // The cases share one page and one save, so their order matters. The declined video leaves
    // character 1 locked for the second case, which unlocks it.
    const Case cases[] = {
        {"declined", R"({"cmd":"8","flag":"0"})", -1, false, "Video"},
        {"completed", R"({"cmd":"8","flag":"1"})", -1, true, "Use"},
        {"completed after a move to the SC character", R"({"cmd":"8","flag":"1"})", 5, true, "Price"},
    };
    int entry = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third case finds character 1 unlocked and switches to 4, the other character offered
        // for a video.
        if (SaveData::IsCharacterUnlocked(Page()->Characters()[static_cast<size_t>(entry)])) entry = 4;
        GoTo(entry);
        ASSERT_EQ(ButtonContent(), "Video");
        const size_t sent = VideosSent();
        Press("ActionButton");
        EXPECT_EQ(VideosSent(), sent + 1);
        // The move comes between request and answer. The unlock must go to the character the video
        // was asked for, here 4, while the button shows the price of page 5.
        if (c.moveTo >= 0) GoTo(c.moveTo);
        Reply(c.reply);
        Step(2, kDt);
        EXPECT_EQ(SaveData::IsCharacterUnlocked(Page()->Characters()[static_cast<size_t>(entry)]), c.unlocked);
        // Character 5 is the one in view in the last case, so this catches an unlock that follows
        // the carousel instead of the request.
        EXPECT_FALSE(SaveData::IsCharacterUnlocked(Page()->Characters()[5]));
        EXPECT_EQ(ButtonContent(), c.content);
    }
}

TEST_F(CharacterSelectionTest, TheTitleButtonShowsTheCurrentModelAndRenewsItWhenThePageCloses) {
    Load();
    CharacterSelectionButton* button =
        Find("MainMenuCanvas/MainPage/Character")->GetComponent<CharacterSelectionButton>();
    ASSERT_NE(button->m_character.Get(), nullptr);
    EXPECT_EQ(button->m_characterObj->Name(), "Character_Default");
    EXPECT_EQ(button->m_characterObj->Layer(), quill::Layers::NameToLayer("UI"));
    Open();
    GoTo(3);
    Press("ActionButton");
    Step(2, kDt);
    // Looked up again through the button, because closing the page replaces the model object; the
    // button itself is the same one as before.
    ASSERT_NE(button->m_characterObj.Get(), nullptr);
    EXPECT_EQ(button->m_characterObj->Name(), "Character_Sponge");
    // One child proves that the former model was removed and not merely covered by the new one.
    EXPECT_EQ(Find("MainMenuCanvas/MainPage/Character/Model")->GetTransform().ChildCount(), 1u) << "the old model is gone";
}

TEST_F(CharacterSelectionTest, APageWithoutItsCarouselStaysClosedAndTheMenuKeepsWorking) {
    Load();
    // The reference is cleared after loading, so the fault shows only when the title button tries
    // to open the page.
    Page()->m_displayList = nullptr;
    int closed = 0;
    // The connection is kept in a local so that the subscription lasts for the whole test.
    const quill::Connection c = MenuHooks::OnCharacterSelectionPageClosed.Subscribe([&] { ++closed; });
    ASSERT_TRUE(Find("MainMenuCanvas/MainPage/Character")->GetComponent<quill::Button>()->Click());
    Step(3, kDt);
    EXPECT_FALSE(Page()->IsActive());
    EXPECT_FALSE(Shown(kContent));
    // The closed hook must fire once even though the page never became active; the next check is
    // that the menu has its camera on afterwards.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Menu()->GetGameObject().GetComponent<quill::Camera>()->Enabled());
    EXPECT_TRUE(LoggedContaining("no m_displayList"));
}

}  // namespace
}  // namespace game::test
