#include "apps/quillbrook/Runner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "apps/quillbrook/BotRun.h"
#include "apps/quillbrook/WindowRun.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/desktop/DesktopSession.h"
#include "engine/desktop/PlaybackControl.h"
#include "engine/desktop/OffscreenContext.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/NativeAdHost.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/UtcClock.h"
#include "engine/ui/UI.h"

namespace quillbrook {
namespace {

constexpr const char* kBootScene = "Init";
constexpr int kDefaultFrameRate = 60;

std::atomic<bool> g_interrupted{false};
// The signal that ended the run (SIGINT, SIGTERM), or 0.
volatile std::sig_atomic_t g_signal = 0;
// The autoplay bot of a --bot run, which ends the run when its play is over.
const BotSession* g_bot = nullptr;

extern "C" void OnInterrupt(int sig) {
    g_signal = sig;
    g_interrupted = true;
}

// How long the end of a run waits for a busy store to take the writes queued for it.
constexpr std::chrono::milliseconds kExitFlushWait{2000};

void Say(const std::string& text) { std::fprintf(stderr, "quillbrook: %s\n", text.c_str()); }

// The trace's destination for the run; closes (and stops tracing) when it goes.
class TraceOutput {
public:
    bool Open(const std::string& path) {
        if (path.empty()) return true;
        if (path == "-") {
            quill::Trace::SetSink([](const std::string& line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            });
            return true;
        }
        m_file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
        if (!*m_file) return false;
        std::ofstream* file = m_file.get();
        // Flushed line by line, so an interrupted run still leaves a readable trace.
        quill::Trace::SetSink([file](const std::string& line) { *file << line << '\n' << std::flush; });
        return true;
    }
    // False once a line could not be written (a full disk, a closed pipe): the trace is incomplete.
    bool Intact() const { return !m_file || m_file->good(); }
    ~TraceOutput() { quill::Trace::SetSink({}); }

private:
    std::unique_ptr<std::ofstream> m_file;
};

// Whether the run is over: its length reached, the game asked to quit, or the process interrupted.
bool RunLengthReached(const RunOptions& o, const quill::Runtime& runtime, long long frames) {
    if (o.frames && frames >= *o.frames) return true;
    if (o.seconds && runtime.GetTime().unscaledTime + 1e-9 >= *o.seconds) return true;
    if (g_bot && g_bot->Finished()) return true;
    return runtime.QuitRequested() || g_interrupted;
}

void RunFixedStep(const RunOptions& o, quill::Runtime& runtime, long long& frames) {
    while (!RunLengthReached(o, runtime, frames)) {
        runtime.Step(o.dt);
        ++frames;
    }
}

// Real time, paced at the target frame rate; each frame is as long as the time that really passed. A run with the
// fixed frame time (a script or the bot without a window) is paced at its frame time instead.
void RunRealTime(const RunOptions& o, quill::Runtime& runtime, long long& frames) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    while (!RunLengthReached(o, runtime, frames)) {
        int fps = runtime.TargetFrameRate() > 0 ? runtime.TargetFrameRate() : kDefaultFrameRate;
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.FixedStep() ? o.dt : 1.0 / fps));
        Clock::time_point now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;  // behind: don't try to catch up with a burst of frames
        now = Clock::now();
        double dt = o.FixedStep() ? o.dt : std::chrono::duration<double>(now - last).count();
        last = now;
        runtime.Step(dt);
        ++frames;
    }
}

// The window's frames, in real time: --frames counts frames run, --seconds real seconds (paused ones included).
void RunInWindow(const RunOptions& o, quill::DesktopSession& window, quill::Runtime& runtime, long long& frames) {
    const uint64_t first = runtime.GetTime().frameCount;
    const auto started = std::chrono::steady_clock::now();
    window.Run([&] {
        frames = static_cast<long long>(runtime.GetTime().frameCount - first);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (o.frames && frames >= *o.frames) return true;
        if (o.seconds && elapsed + 1e-9 >= *o.seconds) return true;
        return runtime.QuitRequested() || g_interrupted.load();
    });
    frames = static_cast<long long>(runtime.GetTime().frameCount - first);
}

// A run of a script or of the bot watched in the window: the headless run's steps, at the speed of the controls,
// ended as a headless run is (--frames, --seconds of simulated time), by Escape or by closing the window.
void RunWatched(const RunOptions& o, quill::DesktopSession& window, quill::Runtime& runtime,
                const ScreenshotSchedule& screenshots, long long& frames) {
    quill::PlaybackControl control(o.dt);
    control.SetSpeed(o.speed);
    control.SetPaused(o.paused);
    window.AttachPlayback(runtime, control);
    if (!window.Renderer()) {
        // The window can't draw (said in the log): the run goes on unseen, at its pace.
        RunRealTime(o, runtime, frames);
        return;
    }
    const uint64_t first = runtime.GetTime().frameCount;
    window.RunPlayback(
        o.dt,
        [&] {
            frames = static_cast<long long>(runtime.GetTime().frameCount - first);
            return RunLengthReached(o, runtime, frames);
        },
        [&] { return screenshots.DueAt(runtime.GetTime().unscaledTime); });
    frames = static_cast<long long>(runtime.GetTime().frameCount - first);
    window.Detach();
}

}  // namespace

quill::RuntimeSetup SetupFor(const RunOptions& o, bool windowOpen) {
    quill::RuntimeSetup setup;
    setup.screenWidth = o.screenWidth;
    setup.screenHeight = o.screenHeight;
    setup.dpi = static_cast<float>(o.dpi);
    setup.platform = o.platform;
    // A run with the fixed frame time is a headless run, whether or not a window shows it: the window only
    // draws it, and its ads, sound and shares are the headless ones.
    setup.headless = !windowOpen || o.FixedStep();
    setup.prefsPath = o.prefsPath.empty() ? quill::Application::DefaultDataPath() + "/prefs.db" : o.prefsPath;
    setup.contentFolder = o.contentDir;
    setup.seed = o.seed ? *o.seed : (o.FixedStep() ? 0 : std::random_device{}());
    // With the fixed frame time the wall clock is simulated; a real-time run keeps the real one unless given a start.
    if (o.utcStart)
        setup.utcStart = *o.utcStart;
    else if (o.FixedStep())
        setup.utcStart = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return setup;
}

int CheckContent(const RunOptions& options) {
    // The check reports on stderr itself; the log's own echo would print each error twice.
    bool echo = quill::Log::Echo();
    quill::Log::SetEcho(false);
    quill::ContentLibrary content(options.contentDir);
    std::vector<quill::ContentError> errors = content.CheckAll();
    // The boot scene is where every run starts: a folder without it cannot be played at all.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(options.contentDir) / "scenes" / "Init.json", ec))
        errors.push_back({"scenes/Init.json", "", "", "the boot scene is missing (every run starts from it)"});
    quill::Log::SetEcho(echo);
    for (const quill::ContentError& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
    if (!errors.empty()) {
        Say(std::to_string(errors.size()) + " content error(s) in " + options.contentDir);
        return 3;
    }
    return 0;
}

int Run(const RunOptions& o) {
    // Everything that can still be refused is checked before anything starts.
    std::optional<quill::InputScript> script;
    if (!o.inputPath.empty()) {
        std::string error;
        script = quill::InputScript::Load(o.inputPath, error);
        if (!script) {
            Say("--input: " + error);
            return 2;
        }
    }
    TraceOutput trace;
    if (!trace.Open(o.tracePath)) {
        Say("--trace: cannot write to \"" + o.tracePath + "\"");
        return 2;
    }
    std::string firstScene = o.scene.empty() ? kBootScene : o.scene;
    if (!o.scene.empty() && !quill::ContentLibrary::HasScene(o.contentDir, o.scene)) {
        Say("--scene: there is no scene \"" + o.scene + "\" in " + o.contentDir);
        return 2;
    }

    // A window run opens its window now; without a display it runs headless, in real time.
    bool realTime = !o.headless;
    std::unique_ptr<quill::DesktopSession> window = OpenWindowFor(o);
    if (realTime && !window && o.dtGiven && !o.FixedStep())
        Say("--dt applies to headless runs; a real-time run measures its frames");
    const quill::RuntimeSetup setup = SetupFor(o, window != nullptr);
    // Headless screenshots are drawn by the window's renderer in an off-screen context; a run that can't have
    // one is refused before it starts rather than writing blank pictures. Without --screenshot nothing draws.
    std::unique_ptr<quill::OffscreenContext> offscreen;
    if (o.headless && !o.screenshots.empty()) {
        std::string error;
        offscreen = quill::OffscreenContext::Open(error);
        if (!offscreen) {
            Say("--screenshot: " + error);
            return 2;
        }
    }

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    int exitCode = 0;
    long long frames = 0;
    std::unique_ptr<BotSession> bot = o.bot ? std::make_unique<BotSession>(o) : nullptr;
    g_bot = bot.get();
    {
        quill::Runtime runtime(setup);
        // The window's renderer, input and ad overlay; its size and density become the screen. A watched run
        // attaches its window as it starts.
        if (window && !o.FixedStep()) window->Attach(runtime, o.dpiGiven ? static_cast<float>(o.dpi) : 0.0f);
        if (std::string error; offscreen && !offscreen->Attach(runtime, error)) {
            Say("--screenshot: the off-screen renderer can't be built: " + error);
            return 2;
        }
        ScreenshotSchedule screenshots(o.screenshots);
        screenshots.Install(runtime);
        runtime.AddStageHook(quill::FrameStage::BeginFrame, [] {
            if (quill::UtcClock::IsSimulated()) quill::UtcClock::Advance(quill::Time::UnscaledDeltaTime());
        });
        if (script) script->Install(runtime);
        if (script) quill::UI::HandleTaps(*script);
        if (bot) bot->Start(runtime);
        // The stand-in ad layer answers as --ads says; "native" lines of the script go to its hand-over queue.
        if (quill::NativeAdHost* ads = quill::NativeAdHost::Of(runtime)) {
            ads->SetAutoReply(o.ads == AdsReply::Complete ? quill::AdReply::Complete
                              : o.ads == AdsReply::Skip   ? quill::AdReply::Skip
                                                          : quill::AdReply::None);
            if (script) script->SetNativeHandler([ads](const std::string& message) { ads->PostFromNative(message); });
        }
        // The developer tools (letter keys, frame rate, log panel, wipe button) live for the whole run, and only on
        // the developer's platform kind (docs/architecture.md, section 4). A content folder without them runs as is.
        const quill::ContentLibrary* content = quill::ContentLibrary::Current();
        if (o.platform == quill::PlatformKind::Editor && content && content->HasTemplate("DevTools"))
            if (quill::GameObject* tools = quill::Resources::Instantiate("DevTools")) runtime.DontDestroyOnLoad(*tools);

        quill::Trace::Emit("run", {{"seed", setup.seed},
                                   {"dt", o.FixedStep() ? o.dt : 0.0},
                                   {"platform", quill::Application::PlatformName(o.platform)},
                                   {"scene", firstScene},
                                   {"utc_start", quill::FormatIso8601(quill::UtcClock::Now())}});
        if (!runtime.LoadSceneNow(firstScene)) {
            // The scene source has logged why.
            Say("the scene \"" + firstScene + "\" couldn't be loaded from " + o.contentDir);
            exitCode = 3;
        } else {
            if (window && o.FixedStep())
                RunWatched(o, *window, runtime, screenshots, frames);
            else if (window)
                RunInWindow(o, *window, runtime, frames);
            else if (realTime)
                RunRealTime(o, runtime, frames);
            else
                RunFixedStep(o, runtime, frames);
            // Quitting and closing the window end the app as a phone would: with one last suspend notification
            // (the timers store their state then), unless the window's suspend already delivered it. A watched
            // run ends as its headless run would: closing its window is not the game's business.
            const bool closed = window && !o.FixedStep() && window->Window().CloseRequested();
            if ((runtime.QuitRequested() || closed) && !(window && window->Window().Suspended()))
                runtime.SuspendForExit();
            quill::Trace::Emit("end", {{"frames", frames}});
            if (g_interrupted) Say("interrupted after " + std::to_string(frames) + " frames");
            if (bot) exitCode = bot->End();
            // A screenshot asked for and not delivered fails the run: whoever waits for the file gets a reason.
            if (const Screenshot* late = screenshots.FirstPending(); late && !g_interrupted) {
                std::ostringstream when;
                when << late->time;
                Say("--screenshot: the run ended before " + when.str() + " s, so \"" + late->path +
                    "\" was not taken" +
                    (screenshots.Pending() > 1 ? " (nor " + std::to_string(screenshots.Pending() - 1) + " more)" : ""));
                if (exitCode == 0) exitCode = 5;
            }
            if (screenshots.Failed() > 0 && exitCode == 0) exitCode = 5;
        }
        // Writes a busy store did not take yet get a bounded last chance; what is still unsaved is said.
        if (const auto store = quill::Preferences::SharedCurrent()) {
            if (const size_t unsaved = store->Flush(kExitFlushWait); unsaved > 0) {
                Say("progress not saved: " + std::to_string(unsaved) + " write(s) could not be saved to \"" +
                    store->Path() + "\"" + (store->IsReadOnly() ? " (the store is read-only)" : " (the store is busy)"));
                if (exitCode == 0) exitCode = 4;
            }
        }
        // The window's renderer goes before the runtime it is plugged into.
        if (window) window->Detach();
        if (offscreen) offscreen->Detach();
        // The bot unhooks itself from the runtime, so it goes first.
        g_bot = nullptr;
        bot.reset();
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (!trace.Intact()) {
        Say("--trace: writing to \"" + o.tracePath + "\" failed; the trace is incomplete");
        if (exitCode == 0) exitCode = 5;
    }
    // An interrupted run ends as the shell expects of that signal, after the same clean shutdown.
    if (g_signal != 0) exitCode = 128 + g_signal;
    return exitCode;
}

}  // namespace quillbrook
