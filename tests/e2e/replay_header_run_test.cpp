// --input of a recorded replay through the executable: its header stands for the options it was made with;
// options (or content) that differ from the recording are named in one warning and the replay still plays; a
// malformed header is refused before anything runs, naming the file and line 1.
#include <gtest/gtest.h>

#include "RunQuillbrook.h"
#include "engine/content/ContentHash.h"

namespace quill::e2e {
namespace {

// Builds two content folders that differ by one scene file, and a three-frame replay whose header
// carries the hash of the first. Play runs the executable on that replay with the options a test
// adds and sends the trace to standard output. The tests then hold the warning on stderr against
// the trace's run and end events: a difference has to be reported, yet may change only what was
// asked for.
class ReplayHeaderRunTest : public ::testing::Test {
protected:
    ReplayHeaderRunTest() {
        for (const fs::path& folder : {content, changed}) {
            WriteScene(folder, "Tiny", R"([{"name": "A"}])");
            WriteScene(folder, "Other", R"([{"name": "B"}])");
        }
        // No case plays this scene. It is there so that the hash of `changed` differs from the
        // recorded one while Tiny and Other stay the same in both folders.
        WriteFile(changed / "scenes" / "Extra.json", "{\"objects\": []}\n");
        std::string error;
        // The hash is taken once the scenes are written and before the header text is put
        // together, because the header embeds it. A file added to `content` later would make the
        // plays without options warn about content.
        hash = FormatContentHash(HashContentFolder(content.string(), error).value_or(0));
        WriteFile(replay, R"({"replay":1,"scene":"Tiny","seed":0,"screen":[1080,1920,440.0],"platform":"editor",)"
                          R"("dt":0.016666666666666666,"frames":3,"content":")" + hash + "\"}\n" +
                          "{\"t\":0.02,\"pointer\":\"down\",\"x\":540,\"y\":960}\n");
    }
    // Gives neither a scene nor a run length, so both come from the replay's header unless `extra`
    // names them.
    RunResult Play(std::vector<std::string> extra, const fs::path& folder) const {
        std::vector<std::string> args{"--headless", "--input", replay, "--content", folder.string(),
                                      "--prefs", tmp / "prefs.db", "--trace", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunQuillbrook(args);
    }
    // Members are initialised in the order they are declared: `tmp` has to stay first, as the
    // paths below are built from it.
    TempDir tmp;
    fs::path content = tmp.Path() / "content";
    fs::path changed = tmp.Path() / "changed";
    std::string replay = tmp / "replay.jsonl";
    std::string hash;
};

// The search goes on one character after the start of the last hit, so overlapping hits count too:
// "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(ReplayHeaderRunTest, PlaysWithTheRecordingsOptionsAndNamesEachOptionGivenOtherwise) {
    struct Case {
        std::vector<std::string> extra;
        std::string warning;  // after "replay ", or "" for none
        // Plays from `changed` instead of `content`, so that the hash in the header no longer
        // fits.
        bool changedContent = false;
    };
    // The second case repeats the recorded values and must stay silent, with 440 matching the
    // header's 440.0. The header keeps the screen size and the dpi in one array, yet they are
    // reported as two differences joined by a semicolon. The content case stops before the second
    // hash, which the fixture does not compute.
    const std::vector<Case> cases{
        {{}, ""},
        {{"--seed", "0", "--scene", "Tiny", "--screen", "1080x1920", "--dpi", "440", "--platform", "editor"}, ""},
        {{"--seed", "7"}, "recorded with --seed 0, playing with --seed 7"},
        {{"--scene", "Other"}, "recorded with --scene Tiny, playing with --scene Other"},
        {{"--screen", "720x1280", "--dpi", "320"},
         "recorded with --screen 1080x1920, playing with --screen 720x1280; recorded with --dpi 440, playing with --dpi 320"},
        {{"--platform", "android"}, "recorded with --platform editor, playing with --platform android"},
        {{"--dt", "0.02"}, "recorded with --dt 0.016666666666666666, playing with --dt 0.02"},
        {{}, "recorded with content " + hash + ", playing with content ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.extra));
        const RunResult run = Play(c.extra, c.changedContent ? changed : content);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        if (c.warning.empty()) {
            EXPECT_EQ(run.err.find("replay recorded"), std::string::npos) << run.err;
        } else {
            // The --screen and --dpi case has two differences, so counting the prefix proves that
            // they share one warning.
            EXPECT_EQ(Count(run.err, "quillbrook: --input"), 1u) << "one warning: " << run.err;
            EXPECT_NE(run.err.find("quillbrook: --input: \"" + replay + "\": replay " + c.warning), std::string::npos)
                << run.err;
        }
        // The replay plays all the same: its scene (or the one asked for), its seed, the frames it recorded.
        const std::vector<nlohmann::json> trace = run.Trace();
        const std::vector<nlohmann::json> start = Events(trace, "run"), end = Events(trace, "end");
        ASSERT_EQ(start.size(), 1u);
        ASSERT_EQ(end.size(), 1u);
        // The whole option list is compared, so the case that repeats the recorded options,
        // --scene and --seed among them, still expects the recorded scene and seed.
        const bool otherScene = c.extra == std::vector<std::string>{"--scene", "Other"};
        const bool otherSeed = c.extra == std::vector<std::string>{"--seed", "7"};
        EXPECT_EQ(start[0]["scene"], otherScene ? "Other" : "Tiny");
        EXPECT_EQ(start[0]["seed"], otherSeed ? 7 : 0);
        EXPECT_EQ(end[0]["frames"], 3);
    }
    // A length given wins over the recorded one.
    const RunResult longer = Play({"--frames", "5"}, content);
    ASSERT_EQ(longer.exitCode, 0) << longer.err;
    EXPECT_EQ(Events(longer.Trace(), "end").at(0)["frames"], 5);
}

TEST_F(ReplayHeaderRunTest, AMalformedHeaderIsRefusedNamingTheFileAndLineOne) {
    // Replaces the fixture's replay. The second line is a complete key line, which leaves the
    // unknown version 9 as the reason to refuse.
    WriteFile(replay, "{\"replay\":9,\"scene\":\"Tiny\"}\n{\"t\":0,\"key\":\"Y\",\"action\":\"down\"}\n");
    const RunResult run = Play({}, content);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--input: " + replay + ":1: replay header version 9 is not known"), std::string::npos)
        << run.err;
    EXPECT_TRUE(run.Trace().empty()) << "nothing ran";
}

}  // namespace
}  // namespace quill::e2e
