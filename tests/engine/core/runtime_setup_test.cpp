// Run-wide services: each runtime's input, screen, application, clock, random, preferences and content come
// from its setup and stay its own; without a runtime the facades use a stand-in that no runtime shares.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeSetup.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/UtcClock.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// A content folder with one scene, removed with the object.
struct TempContent {
    TempContent() {
        // The process id keeps test programs running at the same time apart, and the counter keeps
        // several objects in one program apart. It is raised before use, so the first folder ends
        // in _1.
        static int counter = 0;
        folder = fs::temp_directory_path() /
                 ("quill_setup_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        fs::create_directories(folder / "scenes");
        // The stream is a temporary, closed and flushed at the end of this statement, so the scene
        // is complete on disk before a library looks for it.
        std::ofstream(folder / "scenes" / "Start.json") << R"({"objects": [{"name": "Marker"}]})";
    }
    ~TempContent() {
        // With an error code remove_all reports a failure instead of throwing. A throw out of a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

class RuntimeSetupTest : public ::testing::Test {
protected:
    // The old echo setting is read in the initializer, before the body turns echo off. The other
    // way round the destructor would restore false.
    RuntimeSetupTest() : m_echo(Log::Echo()) { Log::SetEcho(false); }
    ~RuntimeSetupTest() override { Log::SetEcho(m_echo); }

    static RuntimeSetup Headless() {
        RuntimeSetup setup;
        setup.headless = true;
        return setup;
    }

private:
    bool m_echo;
};

TEST_F(RuntimeSetupTest, EveryServiceStartsFromTheSetup) {
    TempContent content;
    RuntimeSetup setup = Headless();
    setup.screenWidth = 720;
    setup.screenHeight = 1280;
    setup.dpi = 0.0f;
    setup.platform = PlatformKind::Android;
    setup.persistentDataPath = (content.folder / "data").string();
    // TempContent creates just the scenes folder, so the data folder this path names doesn't exist
    // yet when the runtime starts.
    setup.prefsPath = (content.folder / "data" / "prefs.db").string();
    setup.contentFolder = content.folder.string();
    setup.seed = 99;
    setup.utcStart = *ParseIso8601Utc("2030-05-06T07:08:09Z");

    // The expected draw comes from a generator seeded by hand with the same 99. The reference
    // runtime ends with its block, so it is never current together with the one under test.
    uint64_t expectedDraw = 0;
    {
        Runtime reference(Headless());
        Random::Seed(99);
        expectedDraw = Random::NextBits();
    }
    // Declared after the content, so it is destroyed first, while the folder still exists.
    Runtime runtime(setup);
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    EXPECT_EQ(Screen::Dpi(), Screen::kFallbackDpi) << "a setup without a density reads as the fallback";
    EXPECT_EQ(Application::Platform(), PlatformKind::Android);
    EXPECT_TRUE(Application::Headless());
    EXPECT_EQ(Application::PersistentDataPath(), setup.persistentDataPath);
    EXPECT_TRUE(UtcClock::IsSimulated());
    EXPECT_EQ(FormatIso8601(UtcClock::Now()), "2030-05-06T07:08:09.000Z");
    // This has to be the first draw the test takes from the runtime: one more before it and the
    // numbers would no longer line up.
    EXPECT_EQ(Random::NextBits(), expectedDraw) << "seeded from the setup";
    EXPECT_TRUE(Preferences::Current().IsPersistent());
    EXPECT_EQ(Preferences::Current().Path(), setup.prefsPath);
    ASSERT_NE(ContentLibrary::Current(), nullptr);
    EXPECT_EQ(ContentLibrary::Current()->Folder(), content.folder);
    EXPECT_EQ(runtime.GetSceneSource(), ContentLibrary::Current()) << "the setup's library is the scene source";
    ASSERT_TRUE(runtime.LoadSceneNow("Start"));
    EXPECT_NE(runtime.FindObject("Marker"), nullptr);
}

TEST_F(RuntimeSetupTest, DefaultsSuitTestsAndAnUnusableScreenIsRefused) {
    RuntimeSetup bad = Headless();
    bad.screenWidth = 0;
    int errors = 0;
    // The listener stands before the runtime because the error is logged during construction. The
    // comparison adds 1 for an error and 0 for other levels.
    ScopedLogListener listener([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    Runtime runtime(bad);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Screen::Dpi(), 440.0f);
    EXPECT_EQ(Application::Platform(), PlatformKind::Editor);
    EXPECT_FALSE(UtcClock::IsSimulated());
    EXPECT_EQ(ContentLibrary::Current(), nullptr);
    EXPECT_EQ(runtime.GetSceneSource(), nullptr);
    EXPECT_FALSE(Preferences::Current().IsPersistent()) << "no file named: a store in memory";
}

TEST_F(RuntimeSetupTest, RuntimesKeepTheirOwnStateAndTheStandInIsNoneOfThem) {
    Screen::Set(400, 800, 100.0f);  // no runtime: the stand-in
    auto first = std::make_unique<Runtime>(Headless());
    EXPECT_EQ(Screen::Width(), 1080) << "a runtime doesn't start from the stand-in";
    Screen::Set(500, 900, 200.0f);
    Preferences::Current().SetInt("k", 1);
    InputState::Current().Queue(InputEvent::KeyDown("Y"));
    InputState::Current().Sample();
    Random::Seed(5);
    const uint64_t afterSeed = Random::NextBits();

    {
        // Being the newest, this runtime is current until the block ends, so the facades below
        // read its state and not the first one's.
        Runtime second(Headless());
        EXPECT_EQ(Screen::Width(), 1080);
        EXPECT_FALSE(Preferences::Current().HasKey("k"));
        EXPECT_FALSE(InputState::Current().KeyHeld("Y"));
        Random::Seed(5);
        EXPECT_EQ(Random::NextBits(), afterSeed);
        Random::NextBits();  // draws here move only this runtime's generator
    }
    // The first is current again, with everything it had.
    EXPECT_EQ(Screen::Width(), 500);
    EXPECT_EQ(Preferences::Current().GetInt("k"), 1);
    EXPECT_TRUE(InputState::Current().KeyHeld("Y"));
    Random::Seed(5);
    EXPECT_EQ(Random::NextBits(), afterSeed);

    first.reset();
    EXPECT_EQ(Screen::Width(), 400) << "the stand-in kept its own";
    Screen::Set(1080, 1920, 440.0f);
}

TEST_F(RuntimeSetupTest, ALibraryGoingAwayUnsetsItselfWhereverItIsCurrent) {
    TempContent content;
    auto library = std::make_unique<ContentLibrary>(content.folder);
    ContentLibrary::SetCurrent(library.get());  // the stand-in's
    {
        Runtime runtime(Headless());
        ContentLibrary::SetCurrent(library.get());
        library.reset();
        EXPECT_EQ(ContentLibrary::Current(), nullptr);
    }
    EXPECT_EQ(ContentLibrary::Current(), nullptr);
}

class RelaunchTest : public test::HeadlessFixture {};

TEST_F(RelaunchTest, TheNextLaunchKeepsTheStoreAndTheContentAndNothingElse) {
    TempContent content;
    ContentLibrary library(content.folder);
    ContentLibrary::SetCurrent(&library);
    // Nothing of this store is on disk, so finding the name after the relaunch proves the store
    // itself was carried over and not read again.
    Preferences::SetCurrent(Preferences::OpenInMemory());
    Preferences::Current().SetString("name", "kept");
    Screen::Set(300, 600, 100.0f);
    Relaunch();
    EXPECT_EQ(Preferences::Current().GetString("name"), "kept");
    EXPECT_EQ(ContentLibrary::Current(), &library);
    // Keeping the library doesn't make it the scene source: the new runtime loads from the
    // fixture's scenes.
    EXPECT_EQ(runtime->GetSceneSource(), &scenes);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_TRUE(Application::Headless());
}

}  // namespace
}  // namespace quill
