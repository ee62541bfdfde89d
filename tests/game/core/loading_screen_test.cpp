// The loading-screen sequence: colour and hint, optional clips, the delay, the load and the overlay's end.
#include <gtest/gtest.h>

#include "engine/animation/ClipPlayback.h"
#include "engine/content/ContentLibrary.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SceneController.h"
#include "support/GameFixture.h"

namespace game {
namespace {

// Plays any clip for a fixed number of frames.
class FramesClipPlayer : public quill::Component, public quill::ClipPlayback {
public:
    // Counted in updates, not seconds, which keeps the clip length independent of the frame time.
    int framesPerClip = 3;
    std::vector<std::string> played;
    // Accepts any name and restarts the count even if a clip is still running; the names are kept
    // so a test can check their order.
    bool PlayClip(const std::string& name, bool) override {
        played.push_back(name);
        m_left = framesPerClip;
        return true;
    }
    bool IsPlaying() const override { return m_left > 0; }

protected:
    // With three frames per clip, IsPlaying turns false in the third update after the start.
    void OnUpdate() override {
        if (m_left > 0) --m_left;
    }

private:
    int m_left = 0;
};

// Builds a loading screen by hand over a loaded menu scene, so that there is a scene to leave. The
// tests tell the end of the load from the active scene's name, and the end of the overlay from the
// reference to its root.
class LoadingScreenTest : public test::GameFixture {
protected:
    LoadingScreenTest() {
        scenes.Add("Level", [] { quill::GameObject::Create("LevelRoot"); });
        scenes.Add("Menu", [] { quill::GameObject::Create("MenuRoot"); });
        runtime->LoadSceneNow("Menu");
    }

    // Only assembles the screen; the caller starts the load. Without clips the animator and both
    // clip references stay unset, which is the case where the delay applies.
    LoadingScreen& MakeScreen(std::vector<quill::Color> colors, bool clips) {
        auto* root = quill::GameObject::Create("LoadingScreen");
        auto* bg = quill::GameObject::Create("Background", &root->GetTransform())->AddComponent<quill::Image>();
        auto* tip = quill::GameObject::Create("Tip", &root->GetTransform())->AddComponent<quill::Text>();
        auto* screen = root->AddComponent<LoadingScreen>();
        screen->m_bg = bg;
        screen->m_tipText = tip;
        screen->m_bgColors = std::move(colors);
        screen->m_delayBeforeLoad = 0.1f;
        if (clips) {
            player = root->AddComponent<FramesClipPlayer>();
            screen->m_animator = player;
            screen->m_appearAnimation = quill::ClipRef("Appear");
            screen->m_disappearAnimation = quill::ClipRef("Disappear");
        }
        overlay = root;
        return *screen;
    }

    // A Ref turns false once its object is destroyed, so a test can ask whether the overlay is
    // gone. The plain player pointer below can't tell and is valid only as long as the overlay
    // lives.
    quill::Ref<quill::GameObject> overlay;
    FramesClipPlayer* player = nullptr;
};

TEST_F(LoadingScreenTest, WithoutClipsTheOverlayEndsInTheStepThatAsksForTheLoad) {
    LoadingScreen& screen = MakeScreen({{0.1f, 0.2f, 0.3f, 1.0f}}, false);
    screen.StartLoad("Level");
    // With a single colour in the list the choice is fixed. Colour and hint are set inside
    // StartLoad, before a frame runs.
    EXPECT_EQ(screen.m_bg->color, (quill::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(screen.m_tipText->text.rfind("提示: ", 0), 0u);
    Step(5);
    EXPECT_FALSE(runtime->HasPendingLoad()) << "the delay of 0.1 s has not passed";
    // Stops in the very frame in which the load is asked for, so the overlay can be checked before
    // the load itself is carried out in the next step.
    for (int i = 0; i < 5 && !runtime->HasPendingLoad(); ++i) Step();
    ASSERT_TRUE(runtime->HasPendingLoad()) << "the delay has passed, the load is asked for";
    EXPECT_FALSE(overlay) << "and the overlay is gone at the end of that same frame";
    Step();
    EXPECT_EQ(runtime->ActiveScene().Name(), "Level");
}

TEST_F(LoadingScreenTest, ClipsPlayAroundTheLoadAndTheOverlaySurvivesIt) {
    MakeScreen({{1, 0, 0, 1}, {0, 1, 0, 1}}, true).StartLoad("Level");
    // The first clip starts inside StartLoad; the second name must not appear before the load.
    EXPECT_EQ(player->played, (std::vector<std::string>{"Appear"}));
    int frames = 0;
    // The limit turns a load that never comes into a failed check instead of an endless loop.
    while (runtime->ActiveScene().Name() != "Level" && frames < 100) {
        Step();
        ++frames;
    }
    ASSERT_EQ(runtime->ActiveScene().Name(), "Level");
    ASSERT_TRUE(overlay) << "the overlay persists across the load it made";
    EXPECT_EQ(player->played.back(), "Disappear");
    // The closing clip lasts three frames, so five leave room for the overlay's removal.
    Step(5);
    EXPECT_FALSE(overlay);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(LoadingScreenTest, NoBackgroundColoursIsLoggedAndTheLoadStillHappens) {
    LoadingScreen& screen = MakeScreen({}, false);
    // Kept because an empty colour list must leave the image as it was.
    quill::Color before = screen.m_bg->color;
    screen.StartLoad("Level");
    EXPECT_EQ(screen.m_bg->color, before);
    EXPECT_TRUE(LoggedContaining("no background colours"));
    Step(10);
    EXPECT_EQ(runtime->ActiveScene().Name(), "Level");
}

TEST_F(LoadingScreenTest, TheShippedTemplateTakesTheGameFromSceneToScene) {
    quill::ContentLibrary library(QUILL_SOURCE_CONTENT_DIR);
    quill::ContentLibrary::SetCurrent(&library);
    runtime->SetSceneSource(&library);
    // Any value other than 1 would do; it makes the reset visible.
    quill::Time::SetTimeScale(0.25);
    SceneController::LoadSceneWithLoadingScreen("MainMenu");
    EXPECT_EQ(quill::Time::TimeScale(), 1.0) << "every load resets the time scale";
    auto* screen = runtime->FindFirst<LoadingScreen>();
    ASSERT_NE(screen, nullptr);
    Step(30);
    EXPECT_EQ(runtime->ActiveScene().Name(), "MainMenu") << "the fade-in takes the place of the delay";
    // The overlay has to be gone after this, or it would go on covering the menu.
    Step(30);  // the fade-out over the new scene
    EXPECT_EQ(runtime->FindFirst<LoadingScreen>(), nullptr);
    EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace game
