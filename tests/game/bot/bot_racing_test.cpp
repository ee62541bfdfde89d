// The autoplay bot in a race on the smallest shipped track: it starts with one tap, laps through the two
// steering pads only and wins, and gives up naming the gate it could not reach when a wall closes the track.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Layers.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "game/bot/BotPlayer.h"
#include "game/bot/BotRoute.h"
#include "game/character/ImageInput.h"
#include "engine/ui/RectTransform.h"
#include "game/racing/PlayerCar.h"
#include "game/racing/RacingHUD.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

constexpr double kDt = 1.0 / 60.0;

class BotRacingTest : public GameFixture {
protected:
    BotRacingTest() : m_content(std::make_unique<quill::ContentLibrary>(QUILL_SOURCE_CONTENT_DIR)) {
        quill::ContentLibrary::SetCurrent(m_content.get());
        runtime->SetSceneSource(m_content.get());
        quill::Screen::Set(1080, 1920, 160.0f);
        m_input.SetTraced(false);
        quill::InputState::SetCurrent(&m_input);
    }
    ~BotRacingTest() override {
        bot.reset();
        runtime.reset();
        quill::Layers::Reset();
    }

    void LoadRace() {
        ASSERT_TRUE(runtime->LoadSceneNow("Racing003"));
        bot = std::make_unique<BotPlayer>(*runtime);
    }
    void RunUntilFinished(double limit) {
        for (int i = 0; i < static_cast<int>(limit / kDt) && !bot->Finished(); ++i) Step(1, kDt);
    }
    // The screen centres of the two steering pads.
    std::vector<std::pair<int, int>> PadCentres() const {
        std::vector<std::pair<int, int>> out;
        for (const ImageInput* pad : runtime->FindAll<ImageInput>(true))
            if (const auto frame = quill::RectTransform::FrameOf(pad->GetGameObject())) {
                const quill::Vec2 c = frame->WorldRect().Center();
                out.emplace_back(static_cast<int>(std::round(c.x)), static_cast<int>(std::round(c.y)));
            }
        return out;
    }

    std::unique_ptr<BotPlayer> bot;

private:
    std::unique_ptr<quill::ContentLibrary> m_content;
    quill::InputState m_input;
};

TEST_F(BotRacingTest, StartsWithOneTapAndLapsThroughThePadsOnly) {
    LoadRace();
    RunUntilFinished(120.0);
    ASSERT_TRUE(bot->Finished());
    EXPECT_TRUE(bot->GetOutcome().completed) << bot->GetOutcome().report;
    EXPECT_NE(bot->GetOutcome().report.find("finishing first"), std::string::npos) << bot->GetOutcome().report;

    const std::vector<std::pair<int, int>> pads = PadCentres();
    ASSERT_EQ(pads.size(), 2u);
    std::istringstream script(bot->Script());
    int centreDowns = 0, padDowns = 0, other = 0;
    for (std::string line; std::getline(script, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        const std::pair<int, int> at{j["x"].get<int>(), j["y"].get<int>()};
        const bool onPad = at == pads[0] || at == pads[1];
        if (at == std::pair{540, 960}) centreDowns += j["pointer"] == "down";
        else if (onPad) padDowns += j["pointer"] == "down";
        else ++other;
    }
    EXPECT_EQ(centreDowns, 1) << "one tap starts the race; none during the countdown";
    EXPECT_GT(padDowns, 4);
    EXPECT_EQ(other, 0) << "every other touch is on a steering pad";

    // The race display ends on the last lap and hides its groups at the finish.
    const RacingHUD* hud = runtime->FindFirst<RacingHUD>(true);
    ASSERT_NE(hud, nullptr);
    ASSERT_FALSE(hud->m_lapTexts.empty());
    EXPECT_EQ(hud->m_lapTexts[0]->text, "3/3");
    EXPECT_EQ(hud->m_rankTexts[0]->text, "1st");
    EXPECT_FALSE(hud->m_contentLaps->ActiveSelf());
    EXPECT_FALSE(hud->m_contentTimer->ActiveSelf());
}

TEST_F(BotRacingTest, AWallAcrossTheTrackGivesUpNamingTheGate) {
    LoadRace();
    // Across the track's east side, between the start gate and the east gate.
    quill::GameObject* wall = quill::GameObject::Create("Wall");
    wall->GetTransform().SetPosition(quill::Vec3(18.0f, 1.0f, -11.0f));
    wall->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(16.0f, 2.0f, 1.0f);
    RunUntilFinished(120.0);
    ASSERT_TRUE(bot->Finished());
    EXPECT_FALSE(bot->GetOutcome().completed);
    EXPECT_NE(bot->GetOutcome().report.find("gate 1 \"East\""), std::string::npos) << bot->GetOutcome().report;
}

}  // namespace
}  // namespace game::test
