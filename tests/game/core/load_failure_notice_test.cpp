// A scene load that fails tells the player with the shipped notice and leaves them on the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/LoadFailureNotice.h"
#include "game/core/SceneController.h"
#include "support/GameFixture.h"

namespace game {
namespace {

// Makes a level load fail and follows the notice from its appearance to its closing. The boot
// scene creates the notice, so each test loads it before asking for the level that can't be
// loaded. The popup comes from the content library, while the scenes come from the fixture's own
// list. What the player would see is read from the object tree, and how often the popup opened or
// closed is counted in the trace.
class LoadFailureNoticeTest : public test::GameFixture {
protected:
    LoadFailureNoticeTest() : library(QUILL_SOURCE_CONTENT_DIR) {
        quill::ContentLibrary::SetCurrent(&library);
        // The boot scene holds the notice; "Broken" is a level whose scene the source can't give.
        scenes.Add("Boot", [] {
            auto* notice = quill::GameObject::Create("LoadFailureNotice")->AddComponent<LoadFailureNotice>();
            notice->m_popup = quill::TemplateRef("LoadFailedPopup");
        });
        scenes.Add("MainMenu", [] { quill::GameObject::Create("MenuRoot"); });
        quill::Trace::SetSink([this](const std::string& line) { trace.push_back(line); });
    }
    // The sink holds this fixture and the library is one of its members. Both are unhooked here,
    // before the members are destroyed, so nothing global keeps pointing at them.
    ~LoadFailureNoticeTest() override {
        quill::Trace::SetSink({});
        quill::ContentLibrary::SetCurrent(nullptr);
    }
    // A line counts if it names the popup and carries the wanted open flag; each true condition
    // adds 1 to the sum.
    int PopupLines(bool open) const {
        int n = 0;
        for (const std::string& line : trace)
            n += line.find("\"LoadFailedPopup\"") != std::string::npos &&
                 line.find(open ? "\"open\":true" : "\"open\":false") != std::string::npos;
        return n;
    }

    quill::ContentLibrary library;
    std::vector<std::string> trace;
};

TEST_F(LoadFailureNoticeTest, AFailedLevelLoadShowsTheNoticeAndGoesToTheMenuWhereItsButtonClosesIt) {
    // As the boot going straight to a level does: the level's load fails behind the loading screen.
    ASSERT_TRUE(runtime->LoadSceneNow("Boot"));
    SceneController::LoadSceneWithLoadingScreen("Broken");
    // Covers the loading screen, the failed load and the way to the menu.
    Step(90);
    EXPECT_EQ(runtime->ActiveScene().Name(), "MainMenu");
    LoadFailureNotice* notice = LoadFailureNotice::Instance.Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsShown());
    quill::GameObject* popup = runtime->FindObject("LoadFailedPopup");
    ASSERT_NE(popup, nullptr) << "the notice survives the way back to the menu";
    const quill::Text* message = runtime->FindByPath("LoadFailedPopup/Panel/Message")->GetComponent<quill::Text>();
    EXPECT_NE(message->GetText().find("This level couldn't be loaded"), std::string::npos);
    EXPECT_EQ(PopupLines(true), 1);

    quill::Button* ok = runtime->FindByPath("LoadFailedPopup/Panel/OK")->GetComponent<quill::Button>();
    ASSERT_TRUE(ok->Click());
    Step();
    // The notice counts as closed at once, while its object stays until the closing clip ends.
    EXPECT_FALSE(notice->IsShown());
    EXPECT_NE(runtime->FindObject("LoadFailedPopup"), nullptr) << "its panel shrinks away first";
    // The result is left unchecked; what matters is that the trace below still holds a single
    // closing line.
    ok->Click();  // a second tap during the clip closes nothing more
    Step(20);
    EXPECT_EQ(runtime->FindObject("LoadFailedPopup"), nullptr);
    EXPECT_EQ(PopupLines(false), 1);
    EXPECT_EQ(runtime->ActiveScene().Name(), "MainMenu");
}

TEST_F(LoadFailureNoticeTest, AFailedLoadStartedFromTheMenuKeepsTheMenuAndShowsOneNotice) {
    ASSERT_TRUE(runtime->LoadSceneNow("Boot"));
    // The notice made by the boot scene stays alive through this load, so it is there for failures
    // started from the menu.
    ASSERT_TRUE(runtime->LoadSceneNow("MainMenu"));
    // The notice is never closed between the attempts, so the second failure meets one that is
    // already showing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SceneController::LoadSceneWithLoadingScreen("Broken");
        Step(60);
    }
    EXPECT_EQ(runtime->ActiveScene().Name(), "MainMenu");
    EXPECT_NE(runtime->FindObject("MenuRoot"), nullptr) << "the menu was not loaded again";
    EXPECT_TRUE(LoadFailureNotice::Instance->IsShown());
    EXPECT_EQ(PopupLines(true), 1) << "a second failure while the notice shows adds none";
}

}  // namespace
}  // namespace game
