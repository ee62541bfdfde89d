// Headless runs of the executable read through their trace: a scene run of the length asked, input script lines
// applied at the right frames, the UTC clock and app notifications, content checks, and the default data folder.
#include <gtest/gtest.h>

#include <functional>

#include "RunQuillbrook.h"

namespace quill::e2e {
namespace {

using nlohmann::json;

// Runs the executable on small content folders written by the fixture and judges it by its exit
// status, its stderr and its trace. Headless supplies the options common to the runs, and the
// tests add the scene, the length and what they are about. With "--trace -" the trace comes back
// on standard output, where Events picks lines of one kind from it. Two tests start the executable
// through another program, to limit its file size or to send it a signal.
class RunnerRunTest : public ::testing::Test {
protected:
    RunnerRunTest() {
        WriteScene(content, "Tiny", R"([{"name": "Level", "children": [{"name": "Goal"}]}, {"name": "Off", "active": false}])");
    }
    // Gives no scene and no run length, so a test has to pass a length itself; without --scene the
    // run begins with the boot scene.
    std::vector<std::string> Headless(std::vector<std::string> extra) const {
        std::vector<std::string> args{"--headless", "--content", content.string(), "--prefs", tmp / "prefs.db"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // Hides the function of the same name from the enclosing namespace: inside this fixture Events
    // takes a whole RunResult and not a parsed trace. Lines without an "event" are passed over.
    static std::vector<json> Events(const RunResult& r, const std::string& kind) {
        std::vector<json> out;
        for (const json& j : r.Trace())
            if (j.value("event", "") == kind) out.push_back(j);
        return out;
    }
    // Declared before `content`, which is built from it.
    TempDir tmp;
    fs::path content = tmp.Path() / "content";
};

TEST_F(RunnerRunTest, SceneRunTracesTheSceneAndRunsTheFramesAsked) {
    RunResult r = RunQuillbrook(Headless({"--scene", "Tiny", "--frames", "120", "--trace", "-", "--seed", "5"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto scenes = Events(r, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "Tiny");
    EXPECT_EQ(scenes[0]["frame"], 0) << "loaded before the first frame";
    auto runs = Events(r, "run");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["seed"], 5);
    EXPECT_EQ(runs[0]["platform"], "editor") << "headless defaults to the developer's platform";
    auto ends = Events(r, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["frames"], 120);
    // Frame 0 stands for the time before the first frame, so the frames count from 1 and the last
    // of 120 is number 120.
    EXPECT_EQ(ends[0]["frame"], 120);
    for (const json& j : r.Trace()) {
        EXPECT_TRUE(j.contains("frame") && j.contains("t") && j.contains("event")) << j.dump();
    }
}

TEST_F(RunnerRunTest, SecondsRunSimulatedTimeAndTheTraceCanGoToAFile) {
    std::string tracePath = tmp / "trace.jsonl";
    RunResult r = RunQuillbrook(Headless({"--scene", "Tiny", "--seconds", "2", "--dt", "0.1", "--trace", tracePath}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Events reads a trace from a RunResult, so the file's text is put into the output of an empty
    // one.
    RunResult fromFile;
    fromFile.out = ReadFile(tracePath);
    auto ends = Events(fromFile, "end");
    ASSERT_EQ(ends.size(), 1u) << fromFile.out;
    // 2 s in steps of 0.1 s make 20 frames. The twentieth starts after 19 steps, which gives the
    // 1.9 below.
    EXPECT_EQ(ends[0]["frames"], 20);
    EXPECT_DOUBLE_EQ(ends[0]["t"].get<double>(), 1.9) << "the last frame's start";
}

TEST_F(RunnerRunTest, InputLinesApplyAtTheFirstFrameStartingAtTheirTime) {
    // Frames of 0.1 s: frame n starts at (n - 1) / 10.
    WriteFile(tmp.Path() / "play.jsonl",
              "{\"t\":0.3,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
              "{\"t\":0.3,\"pointer\":\"up\",\"x\":540,\"y\":960}\n"   // same frame: seen the frame after
              "{\"t\":0.45,\"key\":\"Y\",\"action\":\"down\"}\n"       // between frame starts: the next frame
              "{\"t\":0.6,\"app\":\"suspend\"}\n"
              "{\"t\":0.7,\"app\":\"resume\",\"away\":14400}\n"
              "{\"t\":0.7,\"native\":\"{\\\"cmd\\\":\\\"8\\\"}\"}\n"
              "{\"t\":0.8,\"native\":\"{}\"}\n"
              "{\"t\":0.8,\"tap\":\"Canvas/Play\"}\n");
    // With steps of 0.1 s the line at 0.3 falls on the start of frame 4. The one at 0.45 lies
    // between frame 5 at 0.4 and frame 6 at 0.5, so it waits for frame 6. The lines at 0.6, 0.7
    // and 0.8 belong to frames 7, 8 and 9.
    RunResult r = RunQuillbrook(Headless({"--scene", "Tiny", "--frames", "10", "--dt", "0.1", "--trace", "-", "--input",
                                tmp / "play.jsonl", "--utc-start", "2026-01-01T00:00:00Z"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Flattens the trace to short texts that begin with the frame number, so that one comparison
    // checks the frames, the order and that nothing else came in between.
    std::vector<std::string> seen;
    for (const json& j : r.Trace()) {
        std::string e = j["event"];
        std::string at = std::to_string(j["frame"].get<int>()) + " ";
        if (e == "input" && j.contains("pointer")) seen.push_back(at + "pointer " + j["pointer"].get<std::string>());
        if (e == "input" && j.contains("key")) seen.push_back(at + "key " + j["key"].get<std::string>());
        if (e == "app") seen.push_back(at + "app " + j["app"].get<std::string>());
        if (e == "native_in") seen.push_back(at + "native_in " + j["message"].get<std::string>());
        // Log lines of level info are left out. A warning or an error that the list does not
        // expect makes the comparison fail.
        if (e == "log" && j["level"] != "info") seen.push_back(at + j["level"].get<std::string>() + " " + j["text"].get<std::string>());
    }
    // Within a frame the order need not be that of the script: at 0.8 the native message is
    // written before the tap, but the tap's error is traced first. No object called Canvas/Play
    // exists in Tiny, and the run still exits with 0.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "4 pointer down",
                        "5 pointer up",
                        "6 key Y",
                        "7 app suspend",
                        "8 app resume",
                        "8 native_in {\"cmd\":\"8\"}",
                        "9 error Tap: there is no active object \"Canvas/Play\" in the loaded scenes",
                        "9 native_in {}",
                    }));
    auto runs = Events(r, "run");
    ASSERT_EQ(runs.size(), 1u);
    // The start time was given in whole seconds; the trace writes it with milliseconds.
    EXPECT_EQ(runs[0]["utc_start"], "2026-01-01T00:00:00.000Z");
}

TEST_F(RunnerRunTest, SceneWithContentErrorsExitsWithThree) {
    // The text ends before its array and its outer object are closed. Status 3 stands for content
    // errors, as opposed to 2 for a bad command line.
    WriteFile(content / "scenes" / "Broken.json", "{\"objects\": [{\"name\": \"A\", \"position\": [1, 2]}");
    RunResult r = RunQuillbrook(Headless({"--scene", "Broken", "--frames", "5"}));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("Broken.json"), std::string::npos) << r.err;
}

TEST_F(RunnerRunTest, BootSceneMissingIsAContentError) {
    // Without --scene the run starts at the boot scene Init, which the fixture does not write.
    RunResult r = RunQuillbrook(Headless({"--frames", "5"}));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("Init"), std::string::npos) << r.err;
}

TEST_F(RunnerRunTest, CheckContentPassesGoodContentAndReportsEveryErrorOfBadContent) {
    // The check insists on a boot scene, so the fixture's Tiny alone would not pass.
    WriteScene(content, "Init", R"([{"name": "Boot"}])");
    RunResult good = RunQuillbrook({"--check-content", "--content", content.string()});
    EXPECT_EQ(good.exitCode, 0) << good.err;

    // Two broken files in different folders: both names must appear, which shows that the check
    // goes on after the first error.
    WriteFile(content / "scenes" / "Broken.json", "{\"objects\": [");
    WriteFile(content / "templates" / "Prop.json", "not json");
    RunResult bad = RunQuillbrook({"--check-content", "--content", content.string()});
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_NE(bad.err.find("Broken.json"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("Prop.json"), std::string::npos) << bad.err;
}

// What would only fail in a run is found by the check: each case one error naming its file, exit 3, no crash.
TEST_F(RunnerRunTest, CheckContentFindsWhatARunWouldMeet) {
    struct Case {
        const char* name;
        // Called with the case's own folder once a valid boot scene is in it, so the damage is the
        // one thing wrong there.
        std::function<void(const fs::path&)> damage;
        // The entries for Boom.wav and Cut.wav end after the colon: the file must be named, but
        // the reason given for it is left open.
        const char* error;  // a line of the report
    };
    // The truncated sound passes its length of 16 explicitly because the text contains zero bytes,
    // at the first of which a plain C string would end. It stops right after the "fmt " tag,
    // before any format data.
    const Case cases[] = {
        {"NoBootScene", [](const fs::path& c) { fs::remove(c / "scenes" / "Init.json"); },
         "scenes/Init.json: the boot scene is missing"},
        {"GarbageSound", [](const fs::path& c) { WriteFile(c / "sounds" / "Boom.wav", "not a sound at all"); },
         "sounds/Boom.wav: "},
        {"TruncatedSound",
         [](const fs::path& c) { WriteFile(c / "sounds" / "Cut.wav", std::string("RIFF\x24\x08\0\0WAVEfmt ", 16)); },
         "sounds/Cut.wav: "},
        {"FolderForASound", [](const fs::path& c) { fs::create_directories(c / "sounds" / "Dir.wav"); },
         "sounds/Dir.wav: not a regular file"},
        {"FolderForLayers", [](const fs::path& c) { fs::create_directories(c / "layers.json"); },
         "layers.json: not a regular file"},
        {"DeepScene",
         [](const fs::path& c) {
             // The brackets balance, so the depth of 60,000 is what is wrong here. A reader that
             // recursed without a limit could run out of stack on it.
             WriteFile(c / "scenes" / "Deep.json", std::string(60'000, '[') + std::string(60'000, ']'));
         },
         "scenes/Deep.json: nested deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps one case's damage out of the next one's report, which the
        // count of one error below relies on.
        const fs::path folder = tmp.Path() / c.name;
        WriteScene(folder, "Init", R"([{"name": "Boot"}])");
        c.damage(folder);
        RunResult r = RunQuillbrook({"--check-content", "--content", folder.string()});
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("1 content error(s)"), std::string::npos) << r.err;
    }
}

// A trace that cannot be written to the end fails the run with a message. Here the disk "fills" at 24 KiB, a
// file-size limit that the store (12 KiB) stays under and the trace of 600 native messages (about 50 KiB)
// does not.
TEST_F(RunnerRunTest, ATraceThatCannotBeWrittenFailsTheRun) {
    std::string lines;
    // The line break is a separate ordinary literal, since a raw string would keep the backslash
    // and the n as two characters.
    for (int i = 0; i < 600; ++i) lines += R"({"t":0,"native":"{\"cmd\":\"8\"}"})" "\n";
    WriteFile(tmp.Path() / "many.jsonl", lines);
    const std::string trace = tmp / "trace.jsonl";
    // Going over the limit normally kills a process with SIGXFSZ. The empty trap ignores that
    // signal, and an ignored signal stays ignored across exec, so the write fails with an error
    // the program can report. The "-" fills $0, which leaves the executable and its options to
    // "$@". Because of exec the status seen is the program's own.
    std::vector<std::string> command{"bash", "-c", "trap '' XFSZ; ulimit -f 24; exec \"$@\"", "-", QUILL_EXECUTABLE};
    for (const std::string& a :
         Headless({"--scene", "Tiny", "--frames", "5", "--input", tmp / "many.jsonl", "--trace", trace}))
        command.push_back(a);
    RunResult r = RunProgram(command);
    EXPECT_EQ(r.exitCode, 5) << r.err;
    EXPECT_NE(r.err.find("--trace: writing to \"" + trace + "\" failed"), std::string::npos) << r.err;
}

// SIGTERM and SIGINT end a run cleanly (its trace closed with its end line) with the status a shell expects.
TEST_F(RunnerRunTest, ASignalEndsTheRunCleanlyWithItsStatus) {
    // A shell reports a process ended by a signal as 128 plus the signal's number: 128 + 15 = 143
    // for TERM and 128 + 2 = 130 for INT.
    for (const auto& [signal, status] : {std::pair{"TERM", 143}, std::pair{"INT", 130}}) {
        SCOPED_TRACE(signal);
        // The run is far longer than the time-out, which only decides when the signal comes (late enough for a
        // slow start, as in a sanitizer build, to have set up its handlers).
        std::vector<std::string> command{"timeout", "--preserve-status", "-s", signal, "2", QUILL_EXECUTABLE};
        // By itself timeout would report 124 once the time is up; --preserve-status passes on the
        // status of the run, which is what is tested here.
        for (const std::string& a : Headless({"--scene", "Tiny", "--seconds", "1e6", "--trace", "-"}))
            command.push_back(a);
        RunResult r = RunProgram(command);
        EXPECT_EQ(r.exitCode, status) << r.err;
        EXPECT_NE(r.err.find("interrupted after"), std::string::npos) << r.err;
        // The end line must be there exactly once even though the run was cut off, so a reader of
        // the trace can still tell where it stopped.
        EXPECT_EQ(Events(r, "end").size(), 1u);
    }
}

TEST_F(RunnerRunTest, PreferencesDefaultToTheUsersDataFolder) {
    struct Case {
        std::map<std::string, std::string> env;
        fs::path expected;
    };
    // In the first case both variables are set and XDG_DATA_HOME wins. In the second it is set but
    // empty, which counts as not set, so the path is built under HOME.
    const std::vector<Case> cases = {
        {{{"XDG_DATA_HOME", tmp / "xdg"}, {"HOME", tmp / "home1"}}, tmp.Path() / "xdg" / "quillbrook" / "prefs.db"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", tmp / "home2"}},
         tmp.Path() / "home2" / ".local" / "share" / "quillbrook" / "prefs.db"},
    };
    for (const Case& c : cases) {
        // Leaves out --prefs, unlike the runs made through Headless, so that the default location
        // is used. The changed environment keeps the store inside the temporary folder.
        RunResult r = RunQuillbrook({"--headless", "--frames", "1", "--scene", "Tiny", "--content", content.string()}, c.env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The test creates none of these folders, so finding the file also shows that the run made
        // the folders leading to it.
        EXPECT_TRUE(fs::exists(c.expected)) << c.expected;
    }
}

TEST_F(RunnerRunTest, WithoutHeadlessOrDisplayItSaysSoAndRunsInRealTime) {
    // Both display variables are emptied, so the outcome does not depend on whether the machine
    // running the tests has a screen.
    RunResult r = RunQuillbrook({"--frames", "3", "--scene", "Tiny", "--content", content.string(), "--prefs", tmp / "prefs.db",
                       "--trace", "-"},
                      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    auto runs = Events(r, "run");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["platform"], "desktop") << "a window run defaults to the player's platform";
    auto ends = Events(r, "end");
    ASSERT_EQ(ends.size(), 1u);
    // The missing display is reported on stderr but does not stop the run, which still plays its
    // three frames.
    EXPECT_EQ(ends[0]["frames"], 3);
}

}  // namespace
}  // namespace quill::e2e
