// The executable refuses bad command lines with exit status 2 and a message naming the option, before anything
// runs; --level is refused until the level catalogue exists.
#include <gtest/gtest.h>

#include "RunQuillbrook.h"

namespace quill::e2e {
namespace {

// Runs the executable once for each bad command line in a table and checks its exit status and
// message, then runs accepted ones as the counterpart. Most command lines come from Base, which
// starts from a run that works, so that the option added is what gets it refused. The fixture
// supplies the small scene that run needs and an input script with a mistake on its second line.
class RunnerArgumentsTest : public ::testing::Test {
protected:
    RunnerArgumentsTest() {
        WriteScene(content, "Tiny", R"([{"name": "A"}])");
        WriteFile(tmp.Path() / "bad.jsonl", "{\"t\":0,\"pointer\":\"down\",\"x\":1,\"y\":2}\n{\"t\":0.5,\"key\":\"Y\"}\n");
    }
    // A valid short headless run of the tiny scene, plus `extra`.
    std::vector<std::string> Base(std::vector<std::string> extra, std::string scene = "Tiny") const {
        // `extra` comes after these options, so a test can also give one of them a second time:
        // Base({"--frames", "2"}) has a good value and is refused for the repetition.
        std::vector<std::string> args{"--headless", "--frames", "1", "--scene", scene, "--content", content.string(),
                                      "--prefs", tmp / "prefs.db"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // Has to be declared before `content`, whose initial value is built from it.
    TempDir tmp;
    fs::path content = tmp.Path() / "content";
};

TEST_F(RunnerArgumentsTest, BadArgumentsExitWithTwoAndNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        // A bare option name is enough where the wording does not matter. A longer text pins the
        // reason, for example that --seed wants a whole number.
        std::string message;  // a part of stderr
    };
    // The seed 18446744073709551616 is 2^64, one more than 64 bits can hold. The case with
    // 100000001 frames is written out in full because Base already gives --frames. The two --speed
    // cases leave out --headless, since that option belongs to a window run: the first lacks
    // --input and --bot, the second has --bot but a speed that is refused. --level meets the
    // --scene that Base gives, hence "excludes". A screenshot is given as a frame, a colon and a
    // path, and the cases break each part in turn.
    const std::vector<Case> cases = {
        {{"--headless", "--scene", "Tiny", "--content", content.string()}, "--headless needs a run length"},
        {Base({"--frames", "ten"}), "--frames"},
        {Base({"--frames", "-3"}), "--frames"},
        {Base({"--seconds", "soon"}), "--seconds"},
        {Base({"--dt", "0"}), "--dt"},
        {Base({"--dt", "2"}), "--dt"},
        {Base({"--seed", "minus"}), "--seed"},
        {Base({"--seed", "-1"}), "--seed: expected a whole number"},
        {Base({"--seed", "18446744073709551616"}), "--seed: expected a whole number"},
        {Base({"--seed", "1e23"}), "--seed: expected a whole number"},
        {Base({"--seed", ""}), "--seed"},
        {{"--headless", "--frames", "100000001", "--scene", "Tiny", "--content", content.string()},
         "--frames: expected a number of frames from 0"},
        {Base({"--seconds", "1e300"}), "--seconds: expected a number of seconds from 0"},
        {Base({"--seconds", "inf"}), "--seconds"},
        {Base({"--dt", "1e-300"}), "--dt: expected a frame time"},
        {Base({"--dt", "nan"}), "--dt"},
        {Base({"--bogus"}), "--bogus"},
        {Base({"stray"}), "stray"},
        {Base({"--screen", "1080"}), "--screen"},
        {Base({"--screen", "0x1920"}), "--screen"},
        {Base({"--dpi", "-1"}), "--dpi"},
        {Base({"--platform", "console"}), "--platform"},
        {Base({"--utc-start", "yesterday"}), "--utc-start"},
        {Base({"--screenshot", "later.png"}), "--screenshot"},
        {Base({"--screenshot", "-1:later.png"}), "--screenshot"},
        {Base({"--screenshot", "1:"}), "--screenshot"},
        {Base({"--screenshot", "1:" + tmp / "no/such/folder/shot.png"}), "there is no folder"},
        {Base({"--screenshot", "1:" + tmp.Path().string()}), "exists and is not a regular file"},
        {Base({"--screenshot", "1:/dev/null"}), "--screenshot: \"/dev/null\" exists and is not a regular file"},
        {Base({"--trace", tmp.Path().string()}), "--trace: \"" + tmp.Path().string() + "\" exists and is not a regular file"},
        {Base({"--trace", "/dev/null"}), "--trace: \"/dev/null\" exists and is not a regular file"},
        {Base({"--ads", "sometimes"}), "--ads"},
        {Base({"--paused"}), "--paused: only in a window run of --input or --bot"},
        {{"--scene", "Tiny", "--content", content.string(), "--speed", "2"}, "--speed: only in a window run"},
        {{"--scene", "Tiny", "--content", content.string(), "--bot", "--speed", "16"}, "--speed: expected a speed"},
        {Base({"--content", (tmp.Path() / "nowhere").string()}), "--content"},
        {Base({}, "../secrets"), "--scene: \"../secrets\" is not a scene name"},
        {Base({}, "Missing"), "--scene: there is no scene \"Missing\""},
        {Base({"--frames", "2"}), "--frames"},
        {Base({"--level", "Ep001Level001"}), "excludes"},
        {Base({"--input", tmp / "none.jsonl"}), "--input"},
        {Base({"--input", tmp / "bad.jsonl"}), "bad.jsonl:2: a key line needs \"action\""},
        {Base({"--input", tmp.Path().string()}), "--input: " + tmp.Path().string() + ": not a regular file"},
        {Base({"--input", "/dev/zero"}), "--input: /dev/zero: not a regular file"},
        {Base({"--trace", tmp / "no/such/folder/trace.jsonl"}), "--trace"},
    };
    for (const Case& c : cases) {
        // The command line joined for the failure messages, as the table's rows have no names.
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        RunResult r = RunQuillbrook(c.args);
        EXPECT_EQ(r.exitCode, 2) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\nstderr: " << r.err;
        // The C++ runtime prints this text when an exception is not caught. Its absence shows that
        // the refusal was an ordinary exit and not an abort.
        EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << line;
    }
}

TEST_F(RunnerArgumentsTest, GoodOptionsAreAcceptedAndHelpExitsWithZero) {
    // Base has already given --frames 1, so this also shows that --frames and --seconds may stand
    // together. In the screenshot's value the slash binds tighter than the plus, so the path is
    // joined first and "0:" is then put in front of it.
    RunResult r = RunQuillbrook(Base({"--seconds", "0.05", "--dt", "0.01", "--seed", "7", "--screen", "720x1280", "--dpi",
                            "320", "--platform", "android", "--utc-start", "2026-12-23T08:05:03Z", "--screenshot",
                            "0:" + tmp / "shot.png", "--ads", "complete"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // An exit status of zero alone would not show that a headless run really wrote the picture.
    EXPECT_TRUE(fs::exists(tmp.Path() / "shot.png"));
    // The ends of the seed's range are seeds like any other.
    for (const char* seed : {"0", "18446744073709551615"}) {
        // The upper end is 2^64 - 1; the next number up is among the refused seeds of the test
        // before.
        RunResult edge = RunQuillbrook(Base({"--seed", seed}));
        EXPECT_EQ(edge.exitCode, 0) << seed << "\n" << edge.err;
    }
    // Help needs no scene, content or run length, and its text is looked for on standard output,
    // not on stderr.
    RunResult help = RunQuillbrook({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace quill::e2e
