// The level end's screenshot (screen area, waits for drawn frames, the page's picture, the saved PNG replacing the
// old one), sharing it, the service buttons and the service ids read from the settings.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/PixelBuffer.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHooks.h"
#include "game/progress/LevelDefinition.h"
#include "game/services/AchievementID.h"
#include "game/services/ButtonShareToServices.h"
#include "game/services/CaptureScreenshot.h"
#include "game/services/LeaderboardID.h"
#include "game/services/ReportAchievement.h"
#include "game/services/ShareToServices.h"
#include "game/services/SocialButton.h"
#include "game/services/SocialManager.h"
#include "support/GameFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A screen whose every row has its own colour (the row number from the bottom in red and green), so a picture
// shows which rows it was taken from and which way up it is. Records the rectangles read.
class RowColourBackend : public quill::RenderBackend {
public:
    explicit RowColourBackend(std::vector<std::array<int, 4>>* reads) : m_reads(reads) {}
    const char* Name() const override { return "rows"; }
    void BeginFrame(const quill::FrameInfo&) override {}
    void DrawCamera(const quill::Camera&, const std::vector<quill::Renderer*>&, const quill::RenderSettings&) override {}
    bool DrawsUi() const override { return false; }
    void DrawUi(const std::vector<quill::Canvas*>&) override {}
    void EndFrame() override {}
    quill::PixelImage ReadPixels(int x, int y, int width, int height) override {
        m_reads->push_back({x, y, width, height});
        quill::PixelImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                uint8_t* p = &image.rgba[(static_cast<size_t>(row) * width + col) * 4];
                int screenRow = y + row;
                p[0] = static_cast<uint8_t>(screenRow & 0xFF);
                p[1] = static_cast<uint8_t>(screenRow >> 8);
                p[2] = 0;
                p[3] = 255;
            }
        return image;
    }

private:
    std::vector<std::array<int, 4>>* m_reads;
};

int ScreenRowOf(const quill::Color& c) { return static_cast<int>(std::lround(c.r * 255) + 256 * std::lround(c.g * 255)); }

class ScreenshotShareTest : public test::GameFixture {
protected:
    ScreenshotShareTest() {
        folder = fs::temp_directory_path() / ("quill-share-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        quill::Application::SetPersistentDataPath(folder.string());
        quill::Screen::Set(1080, 1920, 440.0f);
        quill::ShareSheet::ClearLast();
        m_screenshotHook =
            IngameUIHooks::SetScreenshot.Bind([this](const quill::PixelBuffer& picture) { shown.push_back(picture); });
        scenes.Add("Level", [this] {
            quill::GameObject* hub = quill::GameObject::Create("LevelUI");
            hub->AddComponent<CaptureScreenshot>();
            share = hub->AddComponent<ShareToServices>();
            share->m_urlAndroid = "https://store.example/quillbrook";
        });
    }
    ~ScreenshotShareTest() override {
        for (const char* name : {"leaderboard_KitchenScore", "leaderboard_None", "achievement_Toasty"})
            quill::PlatformSettings::SetOverride(name, std::nullopt);
        LeaderboardID::Reload();
        AchievementID::Reload();
        quill::ShareSheet::ClearLast();
        runtime.reset();
        fs::remove_all(folder);
    }
    void UseRowColourScreen() {
        quill::RenderSystem::Of(*runtime)->SetBackend(std::make_unique<RowColourBackend>(&reads));
    }
    // The file once the picture's encoding, which runs beside the frames, is done.
    std::optional<quill::PixelBuffer> SavedPicture() const {
        if (runtime)
            if (CaptureScreenshot* capture = runtime->FindFirst<CaptureScreenshot>()) capture->WaitForSave();
        std::ifstream in(folder / "Screenshot.png", std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return quill::PixelBuffer::DecodePng(bytes);
    }

    fs::path folder;
    ShareToServices* share = nullptr;
    std::vector<quill::PixelBuffer> shown;
    quill::Connection m_screenshotHook;
    std::vector<std::array<int, 4>> reads;
};

TEST(CaptureScreenshotArea, SquareAsWideAsTheScreenFromAQuarterUpKeptOnScreen) {
    struct Case {
        int width, height, y, side;
    } cases[] = {
        {1080, 1920, 480, 1080},  // portrait phone: rows 480..1559
        {1920, 1080, 270, 810},   // landscape window: the square would leave the top, so it shrinks to fit
        {1080, 1440, 360, 1080},  // exactly fits
        {1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        CaptureScreenshot::Area area = CaptureScreenshot::SourceArea(c.width, c.height);
        EXPECT_EQ(area.x, 0) << c.width << "x" << c.height;
        EXPECT_EQ(area.y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(area.side, c.side) << c.width << "x" << c.height;
    }
}

TEST_F(ScreenshotShareTest, TakeScreenshotSavesTheRightRowsRightSideUpAndShowsThemOnThePage) {
    UseRowColourScreen();
    runtime->LoadSceneNow("Level");
    Step();  // first frame: the buffer exists at half the screen
    CaptureScreenshot* capture = runtime->FindFirst<CaptureScreenshot>();
    ASSERT_TRUE(capture->Screenshot);
    EXPECT_EQ(capture->Screenshot->Width(), 540);
    EXPECT_EQ(capture->Screenshot->Height(), 960);

    fs::create_directories(folder);
    std::ofstream(folder / "Screenshot.png") << "an old picture";
    ShareToServices::Get()->TakeScreenshot();
    Step();
    EXPECT_TRUE(shown.empty()) << "read back before the next frame was drawn";
    Step();

    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0], (std::array<int, 4>{0, 480, 1080, 1080}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Width(), 1080);
    EXPECT_EQ(ScreenRowOf(shown[0].GetPixel(0, 0)), 480);

    std::optional<quill::PixelBuffer> saved = SavedPicture();
    ASSERT_TRUE(saved) << "the old file was not replaced by a PNG";
    EXPECT_EQ(saved->Width(), 1080);
    EXPECT_EQ(saved->Height(), 1080);
    EXPECT_EQ(ScreenRowOf(saved->GetPixel(0, 0)), 480);        // bottom row of the picture
    EXPECT_EQ(ScreenRowOf(saved->GetPixel(1079, 1079)), 1559);  // top row
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1) << "a temporary file was left";
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ScreenshotShareTest, HeadlessScreenshotHasTheSquareSizeAndACaptureRestartedMidwayRunsOnce) {
    runtime->LoadSceneNow("Level");
    Step();
    share->TakeScreenshot();
    Step();
    share->TakeScreenshot();  // the level failed, then ended again at once: one picture, from the later call
    Step(3);
    ASSERT_EQ(shown.size(), 1u);
    std::optional<quill::PixelBuffer> saved = SavedPicture();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Width(), 1080);
    EXPECT_EQ(saved->Height(), 1080);
}

TEST_F(ScreenshotShareTest, TheRunsEndWaitsForTheFileAndANewCaptureReplacesIt) {
    UseRowColourScreen();
    runtime->LoadSceneNow("Level");
    Step();
    share->TakeScreenshot();
    Step(2);
    ASSERT_EQ(shown.size(), 1u) << "the page has the picture at once";
    share->TakeScreenshot();  // the first file may still be on its way
    Step(2);
    ASSERT_EQ(shown.size(), 2u);
    runtime.reset();  // the level ends with the encoding still running, most likely
    std::optional<quill::PixelBuffer> saved = SavedPicture();
    ASSERT_TRUE(saved) << "the run ended before the file was written";
    EXPECT_EQ(ScreenRowOf(saved->GetPixel(0, 0)), 480);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1) << "a temporary file was left";
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ScreenshotShareTest, ShareOffersTheSavedPictureWithTheGamesText) {
    std::vector<nlohmann::json> trace;
    quill::Trace::SetSink([&](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    runtime->LoadSceneNow("Level");
    share->m_gameName = "Pebble Run";
    share->Share();
    quill::Trace::SetSink({});

    std::optional<quill::ShareRequest> request = quill::ShareSheet::Last();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->text, "我傻傻地走进去 Pebble Run! #愚蠢的人 https://store.example/quillbrook");
    EXPECT_EQ(fs::path(request->filePath), folder / "Screenshot.png");
    EXPECT_EQ(request->mimeType, "image/png");
    EXPECT_EQ(request->subject, "");
    EXPECT_EQ(request->address, "");
    EXPECT_EQ(request->chooserTitle, "");
    bool traced = false;
    for (const auto& line : trace) traced |= line["event"] == "share" && line["text"] == request->text;
    EXPECT_TRUE(traced);

    quill::ShareSheet::ClearLast();
    quill::Application::SetPlatform(quill::PlatformKind::IPhone);
    share->Share();
    EXPECT_FALSE(quill::ShareSheet::Last()) << "iPhone shares nothing";
}

TEST_F(ScreenshotShareTest, ShareButtonHidesItselfAndForwards) {
    quill::GameObject* button = nullptr;
    scenes.Add("Page", [&button] {
        quill::GameObject::Create("Hub")->AddComponent<ShareToServices>();
        button = quill::GameObject::Create("ShareButton");
        button->AddComponent<quill::Button>();
        button->AddComponent<ButtonShareToServices>();
    });
    runtime->LoadSceneNow("Page");
    Step();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->ActiveSelf());
    button->GetComponent<ButtonShareToServices>()->Share();
    ASSERT_TRUE(quill::ShareSheet::Last());
    EXPECT_EQ(quill::ShareSheet::Last()->text, "我傻傻地走进去 Quillbrook! #愚蠢的人 ");
}

TEST_F(ScreenshotShareTest, SocialButtonsOpenTheirServicePage) {
    quill::PlatformSettings::SetOverride("leaderboard_KitchenScore", "board-kitchen");
    quill::PlatformSettings::SetOverride("leaderboard_None", "never-used");
    LeaderboardID::Reload();
    LevelDefinition kitchen(1, nullptr, "RacingKitchen", {}, LeaderboardID::ID::KitchenScore);
    GameManager::CurrentLevel = &kitchen;
    scenes.Add("Menu", [] {
        quill::GameObject::Create("Social")->AddComponent<SocialManager>();
        for (auto type : {SocialButton::Type::Achievements, SocialButton::Type::Leaderboards,
                          SocialButton::Type::SpecificLeaderboard}) {
            quill::GameObject* o = quill::GameObject::Create("Button" + std::to_string(static_cast<int>(type)));
            o->AddComponent<quill::Button>();
            o->AddComponent<SocialButton>()->m_type = type;
        }
    });
    runtime->LoadSceneNow("Menu");
    Step();
    const char* expected[] = {"game service: achievements page (not available)",
                              "game service: leaderboard page \"\" (not available)",
                              "game service: leaderboard page \"board-kitchen\" (not available)"};
    for (int i = 0; i < 3; ++i) {
        log.clear();
        EXPECT_TRUE(runtime->FindObject("Button" + std::to_string(i))->GetComponent<quill::Button>()->Click());
        EXPECT_TRUE(Logged(expected[i])) << i;
    }
    EXPECT_EQ(LeaderboardID::GetPlatformSpecificID(LeaderboardID::ID::None), "");
}

TEST_F(ScreenshotShareTest, ServiceIdsComeFromTheSettingsAndOutOfRangeIdsReadEmpty) {
    quill::PlatformSettings::SetOverride("achievement_Toasty", "ach-toasty");
    AchievementID::Reload();
    EXPECT_EQ(AchievementID::GetPlatformSpecificID(AchievementID::ID::Toasty), "ach-toasty");
    EXPECT_EQ(AchievementID::GetPlatformSpecificID(AchievementID::ID::Splat), "");
    EXPECT_EQ(AchievementID::GetPlatformSpecificID(static_cast<AchievementID::ID>(8)), "");
    EXPECT_EQ(LeaderboardID::GetPlatformSpecificID(static_cast<LeaderboardID::ID>(-1)), "");
    EXPECT_EQ(ErrorCount(), 2);
}

TEST_F(ScreenshotShareTest, AnAchievementReportNamesItsIdOrTheUnsetSettingNeverAnEmptyId) {
    quill::PlatformSettings::SetOverride("achievement_Toasty", "ach-toasty");
    AchievementID::Reload();
    ReportAchievement::DoReport(AchievementID::ID::Toasty);
    ReportAchievement::DoReport(AchievementID::ID::ImFine);
    EXPECT_TRUE(Logged("Achievement Toasty (\"ach-toasty\") reached; not reported: no game service"));
    EXPECT_TRUE(
        Logged("Achievement ImFine (no id: setting achievement_ImFine unset) reached; not reported: no game service"));
}

}  // namespace
}  // namespace game
