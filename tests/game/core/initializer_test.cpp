// The boot flow: version wipe, the 0.2 s wait with its log line, then the main menu.
#include <gtest/gtest.h>

#include "game/core/Initializer.h"
#include "support/GameFixture.h"

namespace game {
namespace {

// Boots the game from a scene holding only an Initializer and follows it to the menu, frame by
// frame in one test and launch by launch in the other. The menu scene is registered in the
// constructor because the boot opens it by name. Saved preferences carry over from one Launch to
// the next, which is what makes the wipe observable.
class InitializerTest : public test::GameFixture {
protected:
    InitializerTest() { scenes.Add("MainMenu", [] { quill::GameObject::Create("Menu"); }); }

    // One launch of a build with data version `version`, run until the menu is up.
    void Launch(int version) {
        Relaunch();
        scenes.Add("Init", [version] {
            quill::GameObject::Create("Initializer")->AddComponent<Initializer>()->m_version = version;
        });
        runtime->LoadSceneNow("Init");
        // More than enough: the menu is up after 14 frames in the test below.
        Step(20);
    }
};

TEST_F(InitializerTest, BootLogsAfterTwoTenthsOfASecondAndOpensTheMenu) {
    scenes.Add("Init", [] { quill::GameObject::Create("Initializer")->AddComponent<Initializer>(); });
    runtime->LoadSceneNow("Init");
    // Negative means not logged yet.
    double loggedAt = -1;
    quill::ScopedLogListener l([&](quill::LogLevel, std::string_view text) {
        if (text == "进入游戏-------------") loggedAt = quill::Time::FrameStartTime();
    });
    // Twelve frames fall just short; the thirteenth starts at 0.2 s and writes the line, and the
    // menu takes one more.
    Step(12);
    EXPECT_LT(loggedAt, 0) << "not before 0.2 s";
    Step();
    EXPECT_NEAR(loggedAt, 0.2, 1e-9);
    EXPECT_EQ(runtime->ActiveScene().Name(), "Init");
    Step();
    EXPECT_EQ(runtime->ActiveScene().Name(), "MainMenu");
    EXPECT_EQ(runtime->TargetFrameRate(), 60);
}

TEST_F(InitializerTest, ANewDataVersionWipesEverythingOnce) {
    Prefs().SetInt("SCAmount", 500);
    Launch(3);
    EXPECT_FALSE(Prefs().HasKey("SCAmount")) << "first launch of version 3 starts from nothing";
    // The default of 1 differs from the stored 0, so a missing key would fail here.
    EXPECT_EQ(Prefs().GetInt("IsNewVersion3", 1), 0);
    Prefs().SetInt("SCAmount", 420);
    Launch(3);
    EXPECT_EQ(Prefs().GetInt("SCAmount"), 420) << "later launches of the same version keep progress";
    Launch(4);
    EXPECT_FALSE(Prefs().HasKey("SCAmount")) << "a build with version 4 wipes once";
    // The wipe also takes the marker of the older version with it.
    EXPECT_FALSE(Prefs().HasKey("IsNewVersion3"));
    Prefs().SetInt("SCAmount", 7);
    Launch(4);
    EXPECT_EQ(Prefs().GetInt("SCAmount"), 7);
}

}  // namespace
}  // namespace game
