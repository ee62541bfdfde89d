// Replay headers: line 1 of a recorded script, read with the script (its errors name the file and line 1) and
// never played; written and read back unchanged; and compared with a playback, naming each option that differs.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/input/InputScript.h"
#include "engine/input/ReplayHeader.h"

namespace quill {
namespace {

const std::string kTap = "{\"t\":0.5,\"pointer\":\"down\",\"x\":540,\"y\":960}\n";

std::optional<InputScript> ParseText(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return InputScript::Parse(in, "play.jsonl", error);
}

// Leaves scene empty because a header that gives both a level and a scene is refused. Seed 0 is a
// real value here, not a missing one, and is written out like any other.
ReplayHeader Recorded() {
    ReplayHeader h;
    h.level = "Ep001Level001";
    h.seed = 0;
    h.screen = ReplayHeader::ScreenSize{1080, 1920, 440.0};
    h.platform = PlatformKind::Editor;
    h.dt = 1.0 / 60.0;
    h.frames = 1790;
    h.content = "0123456789abcdef";
    return h;
}

TEST(ReplayHeaderTest, AHeaderOnLineOneIsReadAndNotPlayed) {
    const std::string line = Recorded().ToLine();
    // The empty scene is left out of the line. The frame time is written with enough digits to
    // read back as the same double, which the bit-for-bit check below relies on.
    EXPECT_EQ(line, R"({"replay":1,"level":"Ep001Level001","seed":0,"screen":[1080,1920,440.0],"platform":"editor",)"
                    R"("dt":0.016666666666666666,"frames":1790,"content":"0123456789abcdef"})");
    std::string error;
    // The header line may end in \r\n, as event lines may.
    std::optional<InputScript> script = ParseText(line + "\r\n" + kTap, error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(script->Header());
    const ReplayHeader& h = *script->Header();
    EXPECT_EQ(h.level, "Ep001Level001");
    EXPECT_TRUE(h.scene.empty());
    EXPECT_EQ(h.seed, 0u);
    EXPECT_EQ(h.screen, (ReplayHeader::ScreenSize{1080, 1920, 440.0}));
    EXPECT_EQ(h.platform, PlatformKind::Editor);
    EXPECT_EQ(h.dt, 1.0 / 60.0);  // bit for bit: a playback's frames are the recording's
    EXPECT_EQ(h.frames, 1790);
    EXPECT_EQ(h.content, "0123456789abcdef");
    EXPECT_EQ(h.ToLine(), line);
    ASSERT_EQ(script->Lines().size(), 1u);
    EXPECT_EQ(script->Lines()[0].lineNumber, 2);

    // Only "replay" is needed, and the largest seed survives the trip.
    script = ParseText(R"({"replay":1,"scene":"Tiny","seed":18446744073709551615})" "\n" + kTap, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->Header()->scene, "Tiny");
    // This is 2^64 - 1, the top of an unsigned 64-bit integer. A double would round it up to 2^64,
    // so the value cannot pass through one on the way.
    EXPECT_EQ(script->Header()->seed, 18446744073709551615ull);
    // Fields that are left out stay unset instead of turning into zeros, which lets a comparison
    // tell "not recorded" from a recorded 0.
    EXPECT_FALSE(script->Header()->screen || script->Header()->platform || script->Header()->dt);

    // A script without a header is read as it always was.
    script = ParseText(kTap, error);
    ASSERT_TRUE(script) << error;
    EXPECT_FALSE(script->Header());
    EXPECT_EQ(script->Lines().size(), 1u);
}

TEST(ReplayHeaderTest, AMalformedHeaderNamesTheFileLineOneAndTheField) {
    struct Case {
        std::string header;
        std::string error;
    };
    // Each error is the part after "play.jsonl:1: ", which the loop adds. Several rows sit right
    // at a limit: 18446744073709551616 is one more than the largest seed, a width of 0 is one less
    // than the smallest, and a dt of 0 is below the smallest frame time. The content hash is
    // refused for upper-case digits as well as for a wrong length.
    const std::vector<Case> cases = {
        {R"({"replay":"1"})", "\"replay\" must be the header's version, a whole number"},
        {R"({"replay":2,"level":"A"})", "replay header version 2 is not known (this build reads version 1)"},
        {R"({"replay":1,"t":0})", "unknown field \"t\" in the replay header"},
        {R"({"replay":1,"level":"../Ep001Level001"})", "\"level\" must be a scene name (letters, digits, '_' and '-' only)"},
        {R"({"replay":1,"scene":7})", "\"scene\" must be a scene name (letters, digits, '_' and '-' only)"},
        {R"({"replay":1,"level":"A","scene":"B"})", "\"level\" and \"scene\" in one header; a run starts only one way"},
        {R"({"replay":1,"seed":-1})", "\"seed\" must be a whole number from 0 to 18446744073709551615"},
        {R"({"replay":1,"seed":1.5})", "\"seed\" must be a whole number from 0 to 18446744073709551615"},
        {R"({"replay":1,"seed":18446744073709551616})", "\"seed\" must be a whole number from 0 to 18446744073709551615"},
        {R"({"replay":1,"screen":[1080,1920]})", "\"screen\" must be [width, height, dpi]: whole pixels from 1 to 16384 and a density above 0 and at most 10000"},
        {R"({"replay":1,"screen":[0,1920,440]})", "\"screen\" must be [width, height, dpi]: whole pixels from 1 to 16384 and a density above 0 and at most 10000"},
        {R"({"replay":1,"screen":[1080,1920,"440"]})", "\"screen\" must be [width, height, dpi]: whole pixels from 1 to 16384 and a density above 0 and at most 10000"},
        {R"({"replay":1,"platform":"console"})", "\"platform\" must be \"android\", \"ios\", \"desktop\" or \"editor\""},
        {R"({"replay":1,"dt":0})", "\"dt\" must be a frame time in seconds from 0.000001 to 0.3333333333333333"},
        {R"({"replay":1,"frames":-1})", "\"frames\" must be a number of frames from 0 to 100000000"},
        {R"({"replay":1,"content":"0123456789ABCDEF"})", "\"content\" must be the content's hash, 16 lower-case hex digits"},
        {R"({"replay":1,"content":"0123"})", "\"content\" must be the content's hash, 16 lower-case hex digits"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The event line after the header is valid, so a failure can come from the header alone.
        EXPECT_FALSE(ParseText(c.header + "\n" + kTap, error)) << c.header;
        EXPECT_EQ(error, "play.jsonl:1: " + c.error) << c.header;
    }
    // A header anywhere else is a mistake, not an event.
    std::string error;
    EXPECT_FALSE(ParseText(kTap + R"({"replay":1,"level":"A"})" "\n", error));
    EXPECT_EQ(error, "play.jsonl:2: a replay header belongs on line 1");
}

TEST(ReplayHeaderTest, APlaybackThatDiffersIsToldEachDifferenceAndAMatchNothing) {
    struct Case {
        std::string name;
        std::function<void(ReplayHeader&)> change;  // made to the playback
        std::vector<std::string> mismatches;
    };
    // A different frame count is no mismatch, so a playback may be shorter than its recording.
    // Screen size and dpi share one field but are reported separately. A playback with neither
    // level nor scene counts as the boot scene and is reported, while an unset seed or screen or
    // an empty content is passed over as unknown.
    const std::vector<Case> cases = {
        {"match", [](ReplayHeader&) {}, {}},
        {"another length", [](ReplayHeader& p) { p.frames = 60; }, {}},
        {"seed", [](ReplayHeader& p) { p.seed = 7; }, {"recorded with --seed 0, playing with --seed 7"}},
        {"level", [](ReplayHeader& p) { p.level = "Ep001Level002"; },
         {"recorded with --level Ep001Level001, playing with --level Ep001Level002"}},
        {"scene", [](ReplayHeader& p) { p.level.clear(); p.scene = "Ep001Level001"; },
         {"recorded with --level Ep001Level001, playing with --scene Ep001Level001"}},
        {"boot", [](ReplayHeader& p) { p.level.clear(); },
         {"recorded with --level Ep001Level001, playing with the boot scene"}},
        {"screen", [](ReplayHeader& p) { p.screen->width = 720; p.screen->height = 1280; },
         {"recorded with --screen 1080x1920, playing with --screen 720x1280"}},
        {"dpi", [](ReplayHeader& p) { p.screen->dpi = 320.5; }, {"recorded with --dpi 440, playing with --dpi 320.5"}},
        {"platform", [](ReplayHeader& p) { p.platform = PlatformKind::Android; },
         {"recorded with --platform editor, playing with --platform android"}},
        {"dt", [](ReplayHeader& p) { p.dt = 1.0 / 30.0; },
         {"recorded with --dt 0.016666666666666666, playing with --dt 0.03333333333333333"}},
        {"content", [](ReplayHeader& p) { p.content = "fedcba9876543210"; },
         {"recorded with content 0123456789abcdef, playing with content fedcba9876543210 (the content folder changed "
          "since)"}},
        {"unknown to the playback", [](ReplayHeader& p) { p.seed.reset(); p.screen.reset(); p.content.clear(); }, {}},
        {"two at once", [](ReplayHeader& p) { p.seed = 7; p.platform = PlatformKind::IPhone; },
         {"recorded with --seed 0, playing with --seed 7", "recorded with --platform editor, playing with --platform ios"}},
    };
    for (const Case& c : cases) {
        // Every row changes a fresh copy, so the differences of one row do not carry over to the
        // next.
        ReplayHeader playing = Recorded();
        c.change(playing);
        // The direction matters: the object is the recording and the argument the playback.
        // Swapping them would swap the values after "recorded with" and "playing with".
        EXPECT_EQ(Recorded().MismatchesWith(playing), c.mismatches) << c.name;
    }
    // A recording that says nothing of a field is never held against the playback's.
    ReplayHeader bare;
    ReplayHeader other = Recorded();
    other.seed = 7;
    // The bare header has no level, and the playback's level is still not reported. The "boot" row
    // is the opposite case: there the recording names a level and the playback does not, and that
    // is a mismatch.
    EXPECT_TRUE(bare.MismatchesWith(other).empty());
}

}  // namespace
}  // namespace quill
