/*
 * Checks sharing and the game service without a device. Headless sharing is observed through the
 * trace sink. Otherwise the request is kept by ShareSheet, and OpenLast hands its file to the
 * configured opener. Sink, last request and opener are static state shared between tests, so the
 * fixture's destructor resets them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/GameService.h"
#include "engine/platform/ShareSheet.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

class ShareSheetTest : public test::HeadlessFixture {
protected:
    ~ShareSheetTest() override {
        // The sink a test installs captures a local vector by reference, so it must not stay in
        // place for later tests.
        Trace::SetSink({});
        ShareSheet::ClearLast();
        ShareSheet::SetOpener("");
    }
};

TEST_F(ShareSheetTest, HeadlessShareIsATraceLine) {
    std::vector<std::string> lines;
    Trace::SetSink([&](const std::string& line) { lines.push_back(line); });
    ShareSheet::Share({"My score", "/data/Screenshot.png", "image/png", "", "", ""});
    ASSERT_FALSE(lines.empty());
    nlohmann::json j = nlohmann::json::parse(lines.back());
    EXPECT_EQ(j["event"], "share");
    EXPECT_EQ(j["text"], "My score");
    EXPECT_EQ(j["file"], "/data/Screenshot.png");
    EXPECT_EQ(j["mime"], "image/png");
}

TEST_F(ShareSheetTest, DesktopKeepsTheRequestAndOpensOnlyAnExistingFile) {
    Application::SetHeadless(false);
    EXPECT_FALSE(ShareSheet::OpenLast());  // nothing shared yet
    // The space, semicolon and $() would be split or run if a shell ever saw the path; the process
    // id keeps parallel runs apart.
    auto file = std::filesystem::temp_directory_path() / ("quill share; $(touch x) " + std::to_string(::getpid()) + ".png");
    std::ofstream(file) << "png";
    ShareSheet::Share({"t", file.string(), "image/png", "", "", ""});
    ASSERT_TRUE(ShareSheet::Last());
    EXPECT_EQ(ShareSheet::Last()->filePath, file.string());
    // "true" stands in for the opener: it is started with the path as one argument, no shell reads it.
    ShareSheet::SetOpener("true");
    EXPECT_TRUE(ShareSheet::OpenLast());
    ShareSheet::SetOpener("quill-no-such-opener");
    EXPECT_FALSE(ShareSheet::OpenLast());
    std::filesystem::remove(file);
    // With a working opener back in place, only the missing file can make the next call fail.
    ShareSheet::SetOpener("true");
    EXPECT_FALSE(ShareSheet::OpenLast());  // the file is gone
    EXPECT_EQ(ErrorCount(), 3);  // nothing shared, no opener, no file
}

TEST_F(ShareSheetTest, GameServiceOnlyLogs) {
    GameService::SetSignedIn(true);
    EXPECT_TRUE(GameService::IsSignedIn());
    GameService::SetSignedIn(false);
    EXPECT_FALSE(GameService::IsSignedIn());
    // Reporting starts after the sign-out, so the score line is logged while signed out.
    GameService::ReportScore("board", 42);
    GameService::ReportAchievementProgress("ach", 100.0);
    GameService::ShowAchievementsUi();
    GameService::ShowLeaderboardUi("board");
    EXPECT_TRUE(LoggedContaining("score 42"));
    EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace quill
