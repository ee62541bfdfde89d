/*
 * Checks where platform settings come from and which source wins: the environment goes before
 * settings.json in the data folder, and an unusable value counts as not set. Settings and data
 * path are shared by the whole process, so the fixture points them at a temporary folder, reloads
 * after each change of the file and puts things back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/platform/PlatformSettings.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class PlatformSettingsTest : public test::HeadlessFixture {
protected:
    PlatformSettingsTest() {
        folder = fs::temp_directory_path() / ("quill-settings-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        Application::SetPersistentDataPath(folder.string());
        PlatformSettings::Reload();
    }
    ~PlatformSettingsTest() override {
        ::unsetenv("QUILLBROOK_SWITCH_HOST");
        // The variable and the path are undone before the reload, so the reload can't pick up this
        // test's values and hand them to later tests.
        Application::SetPersistentDataPath("");
        PlatformSettings::Reload();
        fs::remove_all(folder);
    }
    void WriteSettings(const std::string& text) {
        // The unnamed stream is closed at the end of the statement, so the file is complete when
        // Reload reads it.
        std::ofstream(folder / "settings.json") << text;
        PlatformSettings::Reload();
    }
    fs::path folder;
};

TEST_F(PlatformSettingsTest, EnvironmentWinsOverTheDataFolderFileAndNoHostIsBuiltIn) {
    EXPECT_FALSE(PlatformSettings::HostAddress("switch_host"));
    WriteSettings(R"({"switch_host":"switch.example.org/","http_timeout":0.2})");
    // A bare host gets https in front and loses its final slash.
    EXPECT_EQ(PlatformSettings::HostAddress("switch_host"), "https://switch.example.org");
    EXPECT_EQ(PlatformSettings::GetNumber("http_timeout"), 0.2);
    ::setenv("QUILLBROOK_SWITCH_HOST", "http://127.0.0.1:8080", 1);
    // No reload is needed for the variable to count, and an address that names its scheme keeps
    // it.
    EXPECT_EQ(PlatformSettings::HostAddress("switch_host"), "http://127.0.0.1:8080");
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(PlatformSettingsTest, ABrokenFileIsReportedAndIgnored) {
    WriteSettings("{\"switch_host\": ");
    EXPECT_FALSE(PlatformSettings::Get("switch_host"));
    EXPECT_TRUE(LoggedContaining("settings.json: settings ignored: not valid JSON"));
    WriteSettings(R"({"switch_host":["a"],"ads":"skip"})");
    // Just the entry with the wrong type is dropped; "ads" next to it is still read.
    EXPECT_FALSE(PlatformSettings::Get("switch_host"));
    EXPECT_EQ(PlatformSettings::Get("ads"), "skip");
    EXPECT_TRUE(LoggedContaining("setting \"switch_host\" ignored"));
}

}  // namespace
}  // namespace quill
