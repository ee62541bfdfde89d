// The scripted input source: reading lines (errors name the line), and applying each line at the first frame
// whose start time is at least its t, with app lines moving the simulated UTC clock and notifying components.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/UtcClock.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// Runs JSON-lines text through InputScript in two ways: the parse tests compare the returned error
// or the resulting Lines(), and the run tests install a parsed script on a headless runtime and
// step frames. ParseText reads the text under the made-up name play.jsonl, which is why the
// expected messages start with it. In the run tests the scene holds one Probe whose notes carry
// the frame number, so comparing its list checks both what arrived and when. Each run test
// installs its script before stepping, so that lines at time 0 meet the first frame.
std::optional<InputScript> ParseText(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return InputScript::Parse(in, "play.jsonl", error);
}

TEST(InputScriptParseTest, MalformedLinesNameFileLineAndProblem) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"{\"t\":0,\"pointer\":\"down\",\"x\":1,\"y\":2}\n\n{\"t\":1,\"pointer\":\"down\"", "play.jsonl:3: not valid JSON"},
        {"[1,2]", "play.jsonl:1: expected a JSON object"},
        {R"({"pointer":"down","x":1,"y":2})", "play.jsonl:1: missing \"t\" (the time in seconds)"},
        {R"({"t":"soon","key":"Y","action":"down"})", "play.jsonl:1: \"t\" must be a number of seconds"},
        {R"({"t":-1,"key":"Y","action":"down"})", "play.jsonl:1: \"t\" must be zero or more"},
        {R"({"t":0})", "play.jsonl:1: expected one of \"pointer\", \"key\", \"app\", \"native\" or \"tap\""},
        {R"({"t":0,"pointer":"down","key":"Y"})", "play.jsonl:1: \"pointer\" and \"key\" in one line; one event per line"},
        {R"({"t":0,"pointer":"press","x":1,"y":2})", "play.jsonl:1: \"pointer\" must be \"down\", \"move\" or \"up\""},
        {R"({"t":0,"pointer":"down"})", "play.jsonl:1: pointer \"down\" needs \"x\" and \"y\" (screen pixels)"},
        {R"({"t":0,"pointer":"move","x":1})", "play.jsonl:1: \"x\" and \"y\" go together"},
        {R"({"t":0,"pointer":"down","x":"1","y":2})", "play.jsonl:1: \"x\" and \"y\" must be numbers (screen pixels)"},
        {R"({"t":0,"pointer":"down","x":1,"y":2,"id":-1})", "play.jsonl:1: \"id\" must be a whole number from 0 to 1000"},
        {R"({"t":0,"pointer":"down","x":1,"y":2,"z":0})", "play.jsonl:1: unknown field \"z\" in this pointer line"},
        {R"({"t":0,"key":"","action":"down"})", "play.jsonl:1: \"key\" must be a key name such as \"Y\" or \"Escape\""},
        {R"({"t":0,"key":"Y"})", "play.jsonl:1: a key line needs \"action\": \"down\" or \"up\""},
        {R"({"t":0,"key":"Y","action":"tap"})", "play.jsonl:1: \"action\" must be \"down\" or \"up\""},
        {R"({"t":0,"app":"pause"})", "play.jsonl:1: \"app\" must be \"suspend\" or \"resume\""},
        {R"({"t":0,"app":"resume","away":-5})", "play.jsonl:1: \"away\" must be zero or more seconds"},
        {R"({"t":0,"app":"suspend","away":5})", "play.jsonl:1: unknown field \"away\" in this app line"},
        {R"({"t":0,"native":7})", "play.jsonl:1: \"native\" must be the message as a string (or an object)"},
        {R"({"t":0,"tap":""})", "play.jsonl:1: \"tap\" must be the path of a UI object, such as \"Canvas/Play\""},
        // A native message nested far deeper than any message is refused before it is parsed or rendered.
        {R"({"t":0,"native":)" + std::string(50'000, '[') + std::string(50'000, ']') + "}",
         "play.jsonl:1: nested deeper than 32 levels"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by one row cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(ParseText(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(InputScriptParseTest, ReadsEveryKindSortedByTimeKeepingTheOrderOfEqualTimes) {
    std::string error;
    auto script = ParseText(
        "{\"t\":2,\"app\":\"resume\",\"away\":14400}\r\n"
        "{\"t\":1,\"pointer\":\"down\",\"x\":540,\"y\":960,\"id\":3}\n"
        "   \n"
        "{\"t\":1,\"pointer\":\"up\"}\n"
        "{\"t\":0.5,\"key\":\"Y\",\"action\":\"down\"}\n"
        "{\"t\":3,\"native\":{\"cmd\":\"8\"}}\n"
        "{\"t\":3,\"tap\":\"Canvas/Play\"}\n",
        error);
    ASSERT_TRUE(script) << error;
    const auto& lines = script->Lines();
    ASSERT_EQ(lines.size(), 6u);
    std::vector<int> order;
    for (const auto& l : lines) order.push_back(l.lineNumber);
    EXPECT_EQ(order, (std::vector<int>{5, 2, 4, 1, 6, 7}));
    EXPECT_EQ(lines[1].event.pointerId, 3);
    // A release may leave out x and y; the flag tells that apart from a release at (0, 0).
    EXPECT_FALSE(lines[2].hasPosition);
    EXPECT_TRUE(lines[3].resume);
    EXPECT_EQ(lines[3].away, 14400.0);
    // A native message given as an object is kept as its compact JSON text, in the same field that
    // holds a tap's path.
    EXPECT_EQ(lines[4].text, R"({"cmd":"8"})");
    EXPECT_EQ(lines[5].text, "Canvas/Play");
}

TEST(InputScriptParseTest, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/play.jsonl", error));
    EXPECT_EQ(error, "/nonexistent/play.jsonl: cannot be read");
}

// Notes the frame in which it sees the pointer go down or up, and its app notifications.
class Probe : public Component {
public:
    std::vector<std::string> seen;

protected:
    // Frames count from 1, so a press seen in the fourth frame is noted as "4:down".
    void Note(const std::string& what) { seen.push_back(std::to_string(Time::FrameCount()) + ":" + what); }
    void OnUpdate() override {
        if (Input::PointerWentDown()) Note("down");
        if (Input::PointerWentUp()) Note("up");
        if (Input::KeyWentDown("Y")) Note("Y");
    }
    void OnAppSuspend() override { Note("suspend"); }
    void OnAppResume() override { Note("resume"); }
};

class InputScriptRunTest : public test::HeadlessFixture {
protected:
    InputScriptRunTest() {
        // The lambda runs when LoadSceneNow loads "S", which is when probe stops being null.
        scenes.Add("S", [this] { probe = GameObject::Create("p")->AddComponent<Probe>(); });
        runtime->LoadSceneNow("S");
    }
    void Use(const std::string& text) {
        std::string error;
        script = ParseText(text, error);
        // ASSERT_TRUE returns from the function it stands in, so it leaves Use and not the calling
        // test.
        ASSERT_TRUE(script) << error;
        script->Install(*runtime);
    }
    InputState& state = InputState::Current();  // the runtime's own
    Probe* probe = nullptr;
    // Kept in the fixture rather than in Use, so the installed script is still there while the
    // test steps frames.
    std::optional<InputScript> script;
};

TEST_F(InputScriptRunTest, LinesApplyAtTheFirstFrameStartingAtOrAfterTheirTime) {
    // Frames of 0.1 s start at 0, 0.1, 0.2, ...: frame n starts at (n - 1) / 10.
    Use("{\"t\":0.3,\"pointer\":\"down\",\"x\":1,\"y\":1}\n"    // exactly a frame start (summed, 0.30000000000000004)
        "{\"t\":0.35,\"pointer\":\"up\",\"x\":1,\"y\":1}\n"     // between starts: the next one
        "{\"t\":0.7,\"key\":\"Y\",\"action\":\"down\"}\n");
    Step(10, 0.1);
    // Time 0.3 is the start of frame 4, 0.35 waits for frame 5 at 0.4, and 0.7 is the start of
    // frame 8. The script has no app line, so "2:resume" comes from the runtime and not from the
    // script.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"2:resume", "4:down", "5:up", "8:Y"}));
    EXPECT_TRUE(script->Finished());
}

TEST_F(InputScriptRunTest, SuspendAndResumeReachComponentsInTheirFrameAndMoveTheClockByTheTimeAway) {
    UtcTime start = *ParseIso8601Utc("2026-01-01T00:00:00Z");
    // Pins the clock to a known time, so real time passing during the test cannot change the
    // difference measured below.
    UtcClock::SetSimulated(start);
    Use("{\"t\":0.1,\"app\":\"suspend\"}\n{\"t\":0.2,\"app\":\"resume\",\"away\":14400}\n");
    Step(2, 0.1);
    // Read after frame 2, which applied the suspend; the resume at 0.2 waits for frame 3.
    UtcTime beforeResume = UtcClock::Now();
    Step(1, 0.1);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"2:resume", "2:suspend", "3:resume"}));
    // The difference is exactly 14400 s, so frame 3's own 0.1 s is not part of it.
    EXPECT_EQ(UtcClock::Now() - beforeResume, std::chrono::milliseconds(14400 * 1000))
        << "no frame runs while away; the runtime's own time moves only by the frame";
    EXPECT_NEAR(Time::UnscaledSinceStart(), 0.3, 1e-9);
}

TEST_F(InputScriptRunTest, UpWithoutPositionReleasesWhereThePointerLastWas) {
    Use("{\"t\":0,\"pointer\":\"down\",\"x\":10,\"y\":10}\n"
        "{\"t\":0.1,\"pointer\":\"move\",\"x\":200,\"y\":300}\n"
        "{\"t\":0.2,\"pointer\":\"up\"}\n");
    Step(3, 0.1);
    // The release was applied in frame 3, the last one stepped, and its flag stays readable until
    // the next sample.
    EXPECT_TRUE(state.PointerWentUp());
    EXPECT_EQ(state.PointerPosition(), Vec2(200, 300));
}

TEST_F(InputScriptRunTest, NativeAndTapGoToTheirHandlersOrWarnOnce) {
    Use("{\"t\":0,\"native\":\"a\"}\n{\"t\":0,\"native\":\"b\"}\n{\"t\":0,\"tap\":\"X\"}\n{\"t\":0.1,\"tap\":\"Y\"}\n");
    std::vector<std::string> taps;
    // The handler is set after Install and still gets the lines, as none is applied before the
    // first Step. No native handler is set, so the two native lines have nowhere to go.
    script->SetTapHandler([&](const std::string& path) { taps.push_back(path); });
    Step(2, 0.1);
    EXPECT_EQ(taps, (std::vector<std::string>{"X", "Y"}));
    int warnings = 0;
    // Each comparison adds 0 or 1. Two native lines are skipped but one warning is expected, so
    // the second is skipped silently.
    for (const auto& l : log) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Logged("Input script: \"native\" lines are not available yet; skipped"));
}

}  // namespace
}  // namespace quill
