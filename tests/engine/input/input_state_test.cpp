// Sampling of queued input: edge flags per frame, presses and releases that arrive within one frame, keys,
// touches and the multi-touch switch, and what components see through the runtime's input stage.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

using E = InputEvent;

// Held / went down / went up of one channel in one frame, written "H", "D", "U" (e.g. "HD", "U", "").
std::string Flags(bool held, bool down, bool up) {
    // The letters come in the fixed order H, D, U. A press in its first frame reads "HD", a
    // release reads "U" because held is already false by then, and an idle channel gives an empty
    // string.
    return std::string(held ? "H" : "") + (down ? "D" : "") + (up ? "U" : "");
}
std::string PointerFlags(const InputState& s) { return Flags(s.PointerHeld(), s.PointerWentDown(), s.PointerWentUp()); }
std::string KeyFlags(const InputState& s, const char* key) {
    return Flags(s.KeyHeld(key), s.KeyWentDown(key), s.KeyWentUp(key));
}

struct FrameCase {
    const char* name;
    std::vector<std::vector<E>> framesEvents;  // queued before each sample
    std::vector<std::string> expected;         // the pointer's flags after each sample
};

TEST(InputStateTest, PointerEdgesPerFrame) {
    // A sample takes at most one edge of the pointer, and what follows a deferred edge waits
    // behind it. For down, up, down in one frame: sample 1 takes the press (HD), sample 2 the
    // release (U), sample 3 the second press (HD), and sample 4 finds it held (H). Without the
    // wait a quick tap would be over before a component could see it.
    const std::vector<FrameCase> cases = {
        {"press over frames", {{E::PointerDown(1, 1)}, {}, {E::PointerUp(1, 1)}, {}}, {"HD", "H", "U", ""}},
        {"press and release in one frame", {{E::PointerDown(1, 1), E::PointerUp(1, 1)}, {}, {}}, {"HD", "U", ""}},
        {"down, up, down in one frame",
         {{E::PointerDown(1, 1), E::PointerUp(1, 1), E::PointerDown(2, 2)}, {}, {}, {}},
         {"HD", "U", "HD", "H"}},
        {"release and press again in one frame", {{E::PointerDown(1, 1)}, {E::PointerUp(1, 1), E::PointerDown(1, 1)}, {}},
         {"HD", "U", "HD"}},
        {"up without a press", {{E::PointerUp(1, 1)}, {}}, {"", ""}},
        {"repeated down while held", {{E::PointerDown(1, 1)}, {E::PointerDown(1, 1)}, {}}, {"HD", "H", "H"}},
        {"two quick taps in one frame",
         {{E::PointerDown(1, 1), E::PointerUp(1, 1), E::PointerDown(1, 1), E::PointerUp(1, 1)}, {}, {}, {}, {}},
         {"HD", "U", "HD", "U", ""}},
    };
    for (const FrameCase& c : cases) {
        InputState s;
        std::vector<std::string> seen;
        // The length of expected sets how many samples are taken; frames past the end of
        // framesEvents queue nothing.
        for (size_t f = 0; f < c.expected.size(); ++f) {
            if (f < c.framesEvents.size())
                for (const E& e : c.framesEvents[f]) s.Queue(e);
            s.Sample();
            seen.push_back(PointerFlags(s));
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST(InputStateTest, PositionFollowsThePressUntilItsDeferredRelease) {
    InputState s;
    s.Queue(E::PointerDown(10, 20));
    s.Queue(E::PointerMove(30, 40));
    s.Queue(E::PointerUp(50, 60));
    s.Queue(E::PointerMove(70, 80));  // after the release: waits with it
    // The press and the move to (30, 40) apply now. The release cannot share the press's frame,
    // and the move to (70, 80) has to stay behind it, or the release's older (50, 60) would
    // overwrite the newer position.
    s.Sample();
    EXPECT_EQ(PointerFlags(s), "HD");
    EXPECT_EQ(s.PointerPosition(), Vec2(30, 40)) << "moves before the deferred release apply in the press frame";
    // Both waiting events apply in this one sample, so (50, 60) is replaced before it can be read.
    s.Sample();
    EXPECT_EQ(PointerFlags(s), "U");
    EXPECT_EQ(s.PointerPosition(), Vec2(70, 80)) << "the release, then the hover move after it";
    s.Sample();
    EXPECT_EQ(s.PointerPosition(), Vec2(70, 80)) << "the last position stays while nothing is pressed";
}

TEST(InputStateTest, KeysAreChannelsOfTheirOwn) {
    InputState s;
    s.Queue(E::KeyDown("Y"));
    s.Queue(E::KeyUp("y"));  // names ignore case
    s.Queue(E::KeyDown("R"));
    s.Queue(E::PointerDown(5, 5));
    // Takes the presses of Y, R and the pointer, and leaves Y's release for the next sample, since
    // each channel defers its own events.
    s.Sample();
    EXPECT_EQ(KeyFlags(s, "Y"), "HD");
    EXPECT_EQ(KeyFlags(s, "r"), "HD") << "a deferred Y does not hold back R";
    EXPECT_EQ(PointerFlags(s), "HD") << "nor the pointer";
    s.Sample();
    EXPECT_EQ(KeyFlags(s, "Y"), "U");
    EXPECT_EQ(KeyFlags(s, "R"), "H");
    // R is still held, so another down for it must not raise went-down again.
    s.Queue(E::KeyDown("R"));  // key repeat
    s.Sample();
    EXPECT_EQ(KeyFlags(s, "Y"), "");
    EXPECT_EQ(KeyFlags(s, "R"), "H");
    EXPECT_EQ(KeyFlags(s, "Escape"), "") << "a key never seen reads as up";
}

TEST(InputStateTest, KeyIdsAreResolvedOnceAndReadTheSameChannelsAsNames) {
    EXPECT_EQ(KeyCode::Of("Space"), KeyCode::Of("SPACE"));
    EXPECT_EQ(KeyCode::Of("space"), KeyCode::Of("Space"));
    EXPECT_FALSE(KeyCode::Of("Space") == KeyCode::Of("Y"));
    EXPECT_TRUE(KeyCode::Of("").IsNone());
    KeyCode fromThread;
    // The join comes before fromThread is read, so the other thread's write is finished by then.
    std::thread([&] { fromThread = KeyCode::Of("Page Down"); }).join();
    EXPECT_EQ(fromThread, KeyCode::Of("page down")) << "ids hold across threads";

    // Looking a name up interns nothing: an unnamed key stays unknown until something names it.
    EXPECT_TRUE(KeyCode::Find("Keypad Hexadecimal").IsNone());
    // Asked twice because a Find that registered the name would still return none the first time
    // and give itself away here. The check needs a name that nothing else in the process has
    // passed to Of.
    EXPECT_TRUE(KeyCode::Find("Keypad Hexadecimal").IsNone());
    const KeyCode named = KeyCode::Of("Keypad Hexadecimal");
    EXPECT_EQ(KeyCode::Find("KEYPAD HEXADECIMAL"), named);

    InputState s;
    // Resolved from a different spelling than the events below use, so the checks by id and by
    // name both rely on case being ignored.
    const KeyCode shift = KeyCode::Of("Left Shift");
    s.Queue(E::KeyDown("left shift"));
    s.Queue(E::KeyDown(""));  // no key: ignored
    s.Sample();
    EXPECT_TRUE(s.KeyHeld(shift));
    EXPECT_TRUE(s.KeyWentDown(shift));
    EXPECT_EQ(KeyFlags(s, "LEFT SHIFT"), "HD");
    EXPECT_FALSE(s.KeyHeld(KeyCode())) << "no key is never held";
    s.Queue(E::KeyUp("Left Shift"));
    s.Sample();
    EXPECT_TRUE(s.KeyWentUp(shift));
    EXPECT_FALSE(s.KeyHeld(shift));
}

TEST(InputStateTest, MultiTouchOffTracksOnlyTheFirstFinger) {
    InputState s;
    s.Queue(E::PointerDown(100, 100, 1));
    s.Sample();
    // A new state starts with multi-touch off. Finger 2 goes down while finger 1 is held, so it is
    // dropped and its later move and release match no touch.
    s.Queue(E::PointerDown(500, 500, 2));
    s.Queue(E::PointerMove(600, 600, 2));
    s.Sample();
    ASSERT_EQ(s.Touches().size(), 1u);
    EXPECT_EQ(s.Touches()[0].id, 1);
    EXPECT_EQ(s.PointerPosition(), Vec2(100, 100)) << "the ignored finger does not move the pointer";
    s.Queue(E::PointerUp(600, 600, 2));
    s.Sample();
    EXPECT_EQ(PointerFlags(s), "H") << "the ignored finger's release releases nothing";
}

TEST(InputStateTest, MultiTouchOnReportsEveryFingerWithPhasesAndMovement) {
    InputState s;
    // Switched on before anything is queued; with the default, finger 2 would be dropped.
    s.SetMultiTouchEnabled(true);
    s.Queue(E::PointerDown(100, 100, 1));
    s.Queue(E::PointerDown(500, 500, 2));
    // Both presses come through in one sample because they belong to different fingers, and only
    // the first of them is the pointer's.
    s.Sample();
    ASSERT_EQ(s.Touches().size(), 2u);
    EXPECT_EQ(s.Touches()[0].phase, Touch::Phase::Began);
    EXPECT_EQ(s.Touches()[1].phase, Touch::Phase::Began);

    s.Queue(E::PointerMove(110, 90, 1));
    s.Sample();
    EXPECT_EQ(s.Touches()[0].phase, Touch::Phase::Moved);
    // The movement since the last sample: (110, 90) minus (100, 100) is (10, -10). Finger 2 had no
    // event, so it reads as stationary.
    EXPECT_EQ(s.Touches()[0].deltaPosition, Vec2(10, -10));
    EXPECT_EQ(s.Touches()[1].phase, Touch::Phase::Stationary);

    // The first finger is the primary pointer; lifting it releases the pointer even with another held,
    // and the remaining finger does not take over.
    s.Queue(E::PointerUp(110, 90, 1));
    s.Sample();
    EXPECT_EQ(PointerFlags(s), "U");
    // The lifted finger stays in the list for this one frame, so that readers can see its Ended
    // phase.
    ASSERT_EQ(s.Touches().size(), 2u);
    EXPECT_EQ(s.Touches()[0].phase, Touch::Phase::Ended);
    s.Queue(E::PointerMove(520, 520, 2));
    s.Sample();
    EXPECT_EQ(PointerFlags(s), "");
    ASSERT_EQ(s.Touches().size(), 1u) << "an ended touch is gone the frame after";
    // Finger 2 moved to (520, 520), but the pointer stays where finger 1 was lifted.
    EXPECT_EQ(s.PointerPosition(), Vec2(110, 90));
}

TEST(InputStateTest, NewPrimaryAfterAReleaseInTheSameFrameWaitsAFrame) {
    InputState s;
    s.SetMultiTouchEnabled(true);
    s.Queue(E::PointerDown(1, 1, 1));
    s.Sample();
    s.Queue(E::PointerUp(1, 1, 1));
    s.Queue(E::PointerDown(9, 9, 2));
    // Finger 2 goes down after finger 1 is lifted, so it becomes the new primary, unlike a finger
    // that was already down. Its press would be a second pointer edge in this frame and therefore
    // waits for the next sample.
    s.Sample();
    EXPECT_EQ(PointerFlags(s), "U") << "never went-down and went-up in one frame";
    s.Sample();
    EXPECT_EQ(PointerFlags(s), "HD");
    EXPECT_EQ(s.PointerPosition(), Vec2(9, 9));
}

// --- through the runtime ----------------------------------------------------

struct Seen {
    std::vector<std::string> log;
};

// Notes the pointer's flags in each callback it gets.
class Watcher : public Component {
public:
    // Has to be set before the first callback, as Note writes through it unchecked. The log itself
    // belongs to the fixture.
    Seen* seen = nullptr;
    std::function<void()> onUpdate;

protected:
    void Note(const char* where) {
        seen->log.push_back(std::string(where) + ":" + Flags(Input::PointerHeld(), Input::PointerWentDown(),
                                                             Input::PointerWentUp()));
    }
    void OnFirstFrame() override { Note("first"); }
    void OnUpdate() override {
        Note("update");
        // Runs after the note, so what it queues cannot affect the flags just written.
        if (onUpdate) onUpdate();
    }
    void OnAfterFrame() override { Note("after"); }
};

class InputRuntimeTest : public test::HeadlessFixture {
protected:
    InputState& state = InputState::Current();  // the runtime's own
    Seen seen;
};

TEST_F(InputRuntimeTest, EveryCallbackOfAFrameSeesTheSameEdges) {
    Watcher* w = nullptr;
    scenes.Add("S", [&] {
        w = GameObject::Create("w")->AddComponent<Watcher>();
        w->seen = &seen;
    });
    ASSERT_TRUE(runtime->LoadSceneNow("S"));
    // Queued before the frame, while the component already exists: seen in its very first frame.
    state.Queue(E::PointerDown(540, 960));
    Step();
    // The went-down flag holds for the whole frame because input is sampled once, ahead of the
    // callbacks.
    EXPECT_EQ(seen.log, (std::vector<std::string>{"first:HD", "update:HD", "after:HD"}));

    // A source that queues during a frame is seen only in the next one.
    seen.log.clear();
    // Queued after this frame's sample, so "after" still reads H in the same frame and the release
    // shows in the next.
    w->onUpdate = [&] { state.Queue(E::PointerUp(540, 960)); };
    Step();
    // Cleared so that the next frame does not queue another release.
    w->onUpdate = nullptr;
    EXPECT_EQ(seen.log, (std::vector<std::string>{"update:H", "after:H"}));
    seen.log.clear();
    Step();
    EXPECT_EQ(seen.log, (std::vector<std::string>{"update:U", "after:U"}));
}

TEST_F(InputRuntimeTest, SampledTransitionsAreTraced) {
    std::vector<std::string> lines;
    Trace::SetSink([&](const std::string& line) { lines.push_back(line); });
    state.Queue(E::PointerDown(540, 960));
    state.Queue(E::PointerUp(540, 960));
    state.Queue(E::KeyDown("Y"));
    Step(2);
    // The sink writes to a local vector by reference, so it has to be removed before the test
    // ends.
    Trace::SetSink({});
    // An event is traced in the frame that samples it, not when it is queued. The release was
    // queued along with the press but appears in frame 2, at 1/60 s, after the key press of frame
    // 1.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"frame":1,"t":0.0,"event":"input","pointer":"down","x":540.0,"y":960.0})",
                         R"({"frame":1,"t":0.0,"event":"input","key":"Y","action":"down"})",
                         R"({"frame":2,"t":0.016667,"event":"input","pointer":"up","x":540.0,"y":960.0})",
                     }));
}

TEST(InputFacadeTest, TouchOutOfRangeIsAnEmptyTouchAndAnError) {
    InputState s;
    // Input reads whichever state is current, so the local one is installed here and taken out
    // again before it goes out of scope.
    InputState::SetCurrent(&s);
    // Echo is a process-wide setting; the old value is kept and put back so that other tests are
    // not affected.
    bool echo = Log::Echo();
    Log::SetEcho(false);
    int errors = 0;
    {
        ScopedLogListener listener([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
        EXPECT_EQ(Input::TouchCount(), 0);
        // An id of -1 marks the empty touch. Asking for the count logs nothing, so the single
        // error expected below comes from this call.
        EXPECT_EQ(Input::GetTouch(0).id, -1);
    }
    Log::SetEcho(echo);
    InputState::SetCurrent(nullptr);
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace quill
