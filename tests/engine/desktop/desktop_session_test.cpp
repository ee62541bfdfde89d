// The desktop runtime around the renderer: SDL events turned into input, the window loop's suspend/resume and
// resize handling, the ad overlay's answers through the native-message path, and where sound is heard from.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/desktop/DesktopAdOverlay.h"
#include "engine/desktop/DesktopSession.h"
#include "engine/desktop/PlaybackControl.h"
#include "engine/desktop/SdlInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/platform/NativeAdHost.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// The braces zero the whole event, so fields a test doesn't set are 0 and not leftovers. A mouse
// event is in window points, with y counted down from the top.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in points as for the
// mouse, so they scale directly by the drawable size.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A repeat other than 0 marks a key press that the system sends again while the key is held down.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlInputTest, PointersAreFlippedToTheBottomLeftInDrawablePixels) {
    SdlInput input;
    input.SetWindowSize(100, 200, 200, 400);  // a high-density window: two pixels a point
    struct Case {
        SDL_Event event;
        std::optional<InputEvent::Kind> kind;
        int id;
        Vec2 position;
    };
    // A mouse row is a pixel index, so flipping takes one off: y 100 is pixel row 200, and 400 - 1
    // - 200 = 199. A finger is a point on a continuous scale: y 0.25 is 100 pixels down, and 400 -
    // 100 = 300. The right button gives nothing, and neither does a mouse event SDL makes up from
    // a touch, which would otherwise count the finger twice.
    const std::vector<Case> cases = {
        {MouseButton(SDL_MOUSEBUTTONDOWN, 10, 0), InputEvent::Kind::PointerDown, 0, {20, 399}},
        {MouseButton(SDL_MOUSEBUTTONUP, 50, 100), InputEvent::Kind::PointerUp, 0, {100, 199}},
        {MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), std::nullopt, 0, {}},
        {MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), std::nullopt, 0, {}},
        {Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), InputEvent::Kind::PointerDown, 1, {100, 300}},
        {Finger(SDL_FINGERDOWN, 78, 0.0f, 1.0f), InputEvent::Kind::PointerDown, 2, {0, 0}},
        {Finger(SDL_FINGERMOTION, 77, 1.0f, 0.0f), InputEvent::Kind::PointerMove, 1, {200, 400}},
        {Finger(SDL_FINGERUP, 77, 1.0f, 0.0f), InputEvent::Kind::PointerUp, 1, {200, 400}},
        {Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f), std::nullopt, 0, {}},  // a finger no longer down
        {Finger(SDL_FINGERDOWN, 79, 0.5f, 0.5f), InputEvent::Kind::PointerDown, 1, {100, 200}},  // id 1 is free again
    };
    // One translator runs through the cases in order, because finger ids carry over: 77 takes id
    // 1, 78 takes 2, and after 77 lifts, 79 gets 1 again. Moving a case changes the ids the later
    // ones expect.
    for (size_t i = 0; i < cases.size(); ++i) {
        std::optional<InputEvent> e = input.Translate(cases[i].event);
        // This must be an ASSERT: the lines below dereference both optionals, and that needs the
        // two to agree on whether there is an event.
        ASSERT_EQ(e.has_value(), cases[i].kind.has_value()) << "case " << i;
        if (!e) continue;
        EXPECT_EQ(e->kind, *cases[i].kind) << "case " << i;
        EXPECT_EQ(e->pointerId, cases[i].id) << "case " << i;
        EXPECT_EQ(e->position, cases[i].position) << "case " << i;
    }
}

TEST(SdlInputTest, KeysGoByNameWithEscapeAsTheBackKeyAndRepeatsDropped) {
    SdlInput input;
    EXPECT_EQ(input.Translate(Key(SDL_KEYDOWN, SDLK_ESCAPE))->key, "Escape");
    EXPECT_EQ(input.Translate(Key(SDL_KEYDOWN, SDLK_AC_BACK))->key, "Escape");
    EXPECT_EQ(input.Translate(Key(SDL_KEYUP, SDLK_SPACE))->kind, InputEvent::Kind::KeyUp);
    EXPECT_EQ(input.Translate(Key(SDL_KEYDOWN, SDLK_y))->key, "Y");
    EXPECT_FALSE(input.Translate(Key(SDL_KEYDOWN, SDLK_y, 1)).has_value());

    // An interceptor that takes an event keeps it from the game.
    InputState state;
    // Returning true takes the event. Here the key press is taken and the release isn't, so Y must
    // not be held once the state is sampled.
    input.SetInterceptor([](const InputEvent& e) { return e.kind == InputEvent::Kind::KeyDown; });
    input.Handle(Key(SDL_KEYDOWN, SDLK_y), state);
    input.Handle(Key(SDL_KEYUP, SDLK_ESCAPE), state);
    state.Sample();
    EXPECT_FALSE(state.KeyHeld("Y"));
}

// --- the ad overlay ----------------------------------------------------------------------------------------

class AdOverlayTest : public ::testing::Test {
protected:
    DesktopAdOverlay overlay;
    std::vector<AdReply> answers;
    const Vec2 screen{540, 960};
    void Show(const std::string& command) {
        // Each answer is appended, so with several videos presented the vector shows both how many
        // answers came and in what order.
        overlay.Present(command, [this](AdReply r) { answers.push_back(r); });
    }
    InputEvent PressAt(Vec2 p) { return InputEvent::PointerDown(p.x, p.y); }
};

TEST_F(AdOverlayTest, CountdownCompletesAndTheFirstFrameIsNotCounted) {
    Show(R"({"cmd":"6"})");
    ASSERT_TRUE(overlay.ShowingRewarded());
    overlay.Update(10.0);  // the frame it appears in: a long load doesn't eat the countdown
    EXPECT_DOUBLE_EQ(overlay.SecondsLeft(), DesktopAdOverlay::kRewardedSeconds);
    // Half a second remains after this, and the next update brings the countdown to exactly zero,
    // which must already count as complete.
    overlay.Update(DesktopAdOverlay::kRewardedSeconds - 0.5);
    EXPECT_TRUE(answers.empty());
    overlay.Update(0.5);
    EXPECT_EQ(answers, std::vector<AdReply>{AdReply::Complete});
    EXPECT_FALSE(overlay.Showing());
}

TEST_F(AdOverlayTest, SkipButtonAndBackKeySkipOtherPressesAreSwallowed) {
    Show(R"({"cmd":"7"})");
    // The second video waits behind the first instead of replacing it, and comes up once the first
    // has been skipped.
    Show(R"({"cmd":"6"})");
    EXPECT_FALSE(overlay.ShowingRewarded()) << "the interstitial came first";
    EXPECT_TRUE(overlay.TakeInput(PressAt({10, 10}), screen)) << "a press beside the button is taken";
    EXPECT_TRUE(answers.empty());
    // The button's place depends on the screen size, so the same size has to go to SkipButton and
    // to TakeInput.
    EXPECT_TRUE(overlay.TakeInput(PressAt(DesktopAdOverlay::SkipButton(screen).Center()), screen));
    EXPECT_EQ(answers, std::vector<AdReply>{AdReply::Skip});
    ASSERT_TRUE(overlay.ShowingRewarded());
    EXPECT_FALSE(overlay.TakeInput(InputEvent::PointerUp(10, 10), screen)) << "releases reach the game";
    // Escape stands for the back key as well, because SdlInput gives both keys this name.
    EXPECT_TRUE(overlay.TakeInput(InputEvent::KeyDown("Escape"), screen));
    EXPECT_EQ(answers, (std::vector<AdReply>{AdReply::Skip, AdReply::Skip}));
    EXPECT_FALSE(overlay.TakeInput(PressAt({10, 10}), screen)) << "nothing showing: the game gets its presses";
}

class Recorder : public NativeAdListener {
public:
    void sendToMerrow(const std::string& message) override { received.push_back(message); }
    std::vector<std::string> received;
};

class AdOverlayHostTest : public test::HeadlessFixture {};

TEST_F(AdOverlayHostTest, VideosGoToTheOverlayAndItsAnswerArrivesThroughTheHandOverQueue) {
    NativeAdHost& host = *NativeAdHost::Of(*runtime);
    host.SetLayer(NativeAdHost::Layer::Thread);
    host.SetReplyDelay(std::chrono::milliseconds(0));
    auto overlay = std::make_shared<DesktopAdOverlay>();
    // The test keeps its own shared pointer, since it plays the window's part and feeds the
    // overlay input and time by hand.
    host.SetPresenter(overlay);
    auto recorder = std::make_shared<Recorder>();
    host.setListener(recorder);

    host.receiveMerrowMessage(R"({"cmd":"6"})");
    host.receiveMerrowMessage(R"({"cmd":"1"})");  // not a video: no overlay, and no answer either
    ASSERT_TRUE(overlay->ShowingRewarded());
    // This press lies beside the button and is swallowed without an answer. The next one hits it,
    // so exactly one reply may reach the recorder.
    overlay->TakeInput(InputEvent::PointerDown(0, 0), {100, 100});
    overlay->TakeInput(InputEvent::PointerDown(DesktopAdOverlay::SkipButton({100, 100}).Center().x,
                                               DesktopAdOverlay::SkipButton({100, 100}).Center().y),
                       {100, 100});
    EXPECT_TRUE(recorder->received.empty()) << "answers wait for the frame's hand-over";
    // The skip was decided inside TakeInput, but the listener hears of it in a frame, after the
    // hand-over.
    Step(1);
    EXPECT_EQ(recorder->received, std::vector<std::string>{R"({"cmd":"8","flag":"0"})"});

    host.receiveMerrowMessage(R"({"cmd":"7"})");
    // The first update after a video appears isn't counted, so an empty one is spent here. Without
    // it the full duration below would be the ignored one and no answer would come.
    overlay->Update(0.0);
    overlay->Update(DesktopAdOverlay::kInterstitialSeconds);
    Step(1);
    EXPECT_EQ(recorder->received.back(), R"({"cmd":"9","flag":"1"})");
    host.WaitUntilIdle();
    // One answer for each of the two videos. Waiting for the host first makes sure no late reply
    // to the other command is still on its way.
    EXPECT_EQ(recorder->received.size(), 2u);
    // The host belongs to the fixture's runtime, which outlives this body, so the overlay is taken
    // out of it first.
    host.SetPresenter(nullptr);
}

// --- the window loop ---------------------------------------------------------------------------------------

class AppProbe : public Component {
public:
    std::vector<std::string> seen;

protected:
    void OnAppSuspend() override { seen.push_back("suspend"); }
    void OnAppResume() override { seen.push_back("resume"); }
};

class DesktopSessionTest : public test::HeadlessFixture {
protected:
    void SetUp() override {
        // The last argument 0 leaves a driver already named in the environment in place, so the
        // tests can also be run on another one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        DesktopWindow::Options o;
        o.width = 80;
        o.height = 120;
        o.fitToDisplay = false;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        session = DesktopSession::Open(o, error);
        // The skip returns from this function alone. TearDown still runs, and so does the rest of
        // a derived SetUp, so both have to check for a null session.
        if (!session) GTEST_SKIP() << "no OpenGL window: " << error;
        // The density passed here is used when the window can't tell its own.
        session->Attach(*runtime, 123.0f);
        ASSERT_NE(session->Renderer(), nullptr);
        // Cleared before the probe exists, so that the probe records just what the window events
        // cause and not a resume from the launch.
        runtime->SetLaunchResumePending(false);
        probe = GameObject::Create("Probe")->AddComponent<AppProbe>();
    }
    void TearDown() override {
        // Detached here because the runtime is still alive: the fixture's members are destroyed
        // after TearDown.
        if (session) session->Detach();
    }
    // SDL copies a pushed event into its queue, so a local one will do. The two numbers are the
    // new width and height for a size change and stay 0 otherwise.
    void PushWindowEvent(Uint8 event, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = a;
        e.window.data2 = b;
        SDL_PushEvent(&e);
    }
    std::unique_ptr<DesktopSession> session;
    AppProbe* probe = nullptr;
};

TEST_F(DesktopSessionTest, LosingFocusSuspendsAfterOneMoreFrameAndFramesPauseUntilItComesBack) {
    EXPECT_EQ(Screen::Width(), 80);
    EXPECT_EQ(Screen::Height(), 120);
    EXPECT_FLOAT_EQ(Screen::Dpi(), session->Window().Dpi() > 0 ? session->Window().Dpi() : 123.0f);
    ASSERT_TRUE(session->Frame(1.0 / 60));
    const uint64_t frames = Time::FrameCount();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(session->Frame(1.0 / 60)) << "the frame that tells the game";
    EXPECT_EQ(probe->seen, std::vector<std::string>{"suspend"});
    EXPECT_FALSE(session->Frame(1.0 / 60));
    EXPECT_FALSE(session->Frame(1.0 / 60));
    // Of the three calls since the count was taken, the one that told the game advanced it and the
    // two refused ones didn't.
    EXPECT_EQ(Time::FrameCount(), frames + 1);
    // Focus and minimising are separate conditions, and frames go on when both are over.
    // Minimising while already suspended adds no second suspend, as the list at the end shows.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(session->Frame(1.0 / 60)) << "still minimised";
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(session->Frame(1.0 / 60));
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"suspend", "resume"}));
}

TEST_F(DesktopSessionTest, ResizingChangesTheScreenAndTheFrameSize) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 100, 60);
    // Pushed by hand as well, so the test doesn't depend on the video driver reporting the resize.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 100, 60);
    session->Frame(1.0 / 60);
    int pw = 0, ph = 0;
    // The screen is compared with the drawable size and not with 100 by 60, because a high-density
    // window has more pixels than points.
    SDL_GL_GetDrawableSize(w, &pw, &ph);
    EXPECT_EQ(Screen::Width(), pw);
    EXPECT_EQ(Screen::Height(), ph);
    session->Frame(1.0 / 60);
    // The area asked for is larger than the frame on purpose: the read is cut to what exists, so
    // the image's size gives the frame's.
    PixelImage image = session->Renderer()->ReadPixels(0, 0, 1000, 1000);
    EXPECT_EQ(image.width, pw);
    EXPECT_EQ(image.height, ph);
}

TEST_F(DesktopSessionTest, TheMainCameraListensWhenNoListenerIsEnabled) {
    AudioSystem& audio = *AudioSystem::Of(*runtime);
    // The null backend plays nothing but remembers where the listener was put, and that is what
    // the test reads.
    audio.UseBackend(std::make_unique<NullAudioBackend>());
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({4, 5, 6});
    cam->AddComponent<Camera>();
    session->Frame(1.0 / 60);
    EXPECT_EQ(audio.Null()->Listener().position, Vec3(4, 5, 6));
    // TearDown detaches once more, so Detach has to bear being called twice.
    session->Detach();
    // The camera still stands at (4, 5, 6), so hearing from the origin below comes from this
    // setting and not from a missing camera.
    audio.SetCameraListensWithoutListener(false);
    Step(1);
    EXPECT_EQ(audio.Null()->Listener().position, Vec3(0.0f)) << "headless, the origin listens";
}

// A watched run: the window draws the runtime's fixed steps and keeps everything else out of the simulation.
class PlaybackSessionTest : public DesktopSessionTest {
protected:
    void SetUp() override {
        DesktopSessionTest::SetUp();
        // The base may have skipped for want of a window, and its return doesn't end this
        // function.
        if (!session) return;
        // The simulated screen, unlike the 80x120 window.
        Screen::Set(300, 400, 200.0f);
        // The order matters: the base's Attach has already given the screen the window's size, so
        // the simulated size is set after it, and attaching for playback must then leave it alone.
        session->AttachPlayback(*runtime, control);
    }
    // Gives the number of fixed steps run for the real seconds passed in. Whether the run ended is
    // dropped here, so a test that needs it calls PlaybackFrame itself.
    int Frame(double real = 1.0 / 60) {
        bool ended = false;
        return session->PlaybackFrame(real, 1.0 / 60, [] { return false; }, [] { return false; }, ended);
    }
    void PushKey(SDL_Keycode key) {
        SDL_Event down = Key(SDL_KEYDOWN, key), up = Key(SDL_KEYUP, key);
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
    }
    PlaybackControl control{1.0 / 60};
};

TEST_F(PlaybackSessionTest, TheWindowsInputFocusAndSizeNeverReachTheSimulation) {
    EXPECT_EQ(Screen::Width(), 300) << "the simulated screen stays, the window only shows it";
    EXPECT_EQ(Screen::Height(), 400);
    // The same kinds of event reach the game or suspend it in a live session. All are queued
    // before the first frame, so that frame has to deal with every one of them.
    SDL_Event press = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    SDL_PushEvent(&press);
    PushKey(SDLK_y);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(Frame(), 1);
    EXPECT_FALSE(InputState::Current().PointerHeld()) << "the person's mouse is not the script's";
    EXPECT_FALSE(InputState::Current().KeyWentDown("Y"));
    EXPECT_EQ(Frame(), 1) << "an unfocused, minimised window goes on";
    EXPECT_TRUE(probe->seen.empty()) << "and never suspends the game";
    EXPECT_EQ(Screen::Width(), 300);
}

TEST_F(PlaybackSessionTest, SpacePausesRightStepsAndEscapeEnds) {
    const uint64_t start = Time::FrameCount();
    PushKey(SDLK_SPACE);
    EXPECT_EQ(Frame(), 0);
    // Half a second goes by while paused and must neither run a step now nor be owed later.
    EXPECT_EQ(Frame(0.5), 0);
    EXPECT_FALSE(InputState::Current().KeyWentDown("Space")) << "the controls never reach the game";
    PushKey(SDLK_RIGHT);
    PushKey(SDLK_RIGHT);
    // Both steps come from the two presses of Right; the real time of this frame adds none while
    // paused.
    EXPECT_EQ(Frame(), 2);
    EXPECT_EQ(Time::FrameCount(), start + 2);
    PushKey(SDLK_KP_PLUS);
    PushKey(SDLK_SPACE);
    // Plus raises the speed from 1x to 2x and Space resumes, so 1/60 s of real time is worth 2/60
    // s of simulation: two steps, with nothing on top for the pause.
    EXPECT_EQ(Frame(), 2) << "playing again, at twice the speed";
    PushKey(SDLK_ESCAPE);
    bool ended = false;
    session->PlaybackFrame(1.0 / 60, 1.0 / 60, [] { return false; }, [] { return false; }, ended);
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace quill
