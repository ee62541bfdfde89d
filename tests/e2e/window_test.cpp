// The game's pictures as a person would see them: a real window under a virtual X display (xvfb-run), and
// headless runs whose --screenshot draws with the same OpenGL renderer off-screen (deterministic, no display).
// The pictures are kept in the build folder (artifacts/) for a look by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

#include "RunQuillbrook.h"
#include "engine/platform/PixelBuffer.h"

namespace quill::e2e {
namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        std::error_code ec;
        fs::path candidate = fs::path(rest.substr(start, end - start)) / program;
        if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::optional<PixelBuffer> ReadPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return std::nullopt;
    return PixelBuffer::DecodePng(bytes);
}

// Distinct colours, each channel cut to 16 levels so smooth shading doesn't count every shade.
size_t DistinctColours(const PixelBuffer& p) {
    std::set<int> seen;
    const auto& rgba = p.Rgba();
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) seen.insert((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
    return seen.size();
}

Color Average(const PixelBuffer& p, int x0, int y0, int x1, int y1) {
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color c = p.GetPixel(x, y);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
            ++n;
        }
    return n ? Color{sum.r / n, sum.g / n, sum.b / n, 1} : sum;
}

fs::path ArtifactPath(const std::string& name) {
    fs::path dir = fs::current_path() / "artifacts";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir / name;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no window test";
    }
    // The executable in a window on a fresh virtual display with software OpenGL (started by `launcher`, when
    // given, which then ends with the executable).
    RunResult RunInWindow(std::vector<std::string> args, std::vector<std::string> launcher = {}) {
        // Tests run side by side under ctest: each looks for a free display from its own starting number.
        const std::string firstDisplay = std::to_string(100 + getpid() % 800);
        std::vector<std::string> command{"xvfb-run", "-a", "-n", firstDisplay, "-s", "-screen 0 1024x1280x24"};
        command.insert(command.end(), launcher.begin(), launcher.end());
        command.push_back(QUILL_EXECUTABLE);
        command.insert(command.end(), args.begin(), args.end());
        // No sound card in CI: OpenAL's null output keeps the run quiet; the window must still come up.
        return RunProgram(command, {{"LIBGL_ALWAYS_SOFTWARE", "1"}});
    }
    TempDir tmp;
    fs::path content = tmp.Path() / "content";
};

// Pictures of headless runs as a player's window shows them (the desktop platform kind: no developer tools).
class ScreenshotTest : public ::testing::Test {
protected:
    RunResult RunHeadless(std::vector<std::string> args) {
        std::vector<std::string> command{"--headless"};
        if (std::find(args.begin(), args.end(), "--platform") == args.end())
            command.insert(command.end(), {"--platform", "desktop"});
        command.insert(command.end(), args.begin(), args.end());
        return RunQuillbrook(command);
    }
    TempDir tmp;
};

// A small world: sky above, green ground with a box and its shadow, a start prompt at the bottom.
const char* kWorldScene = R"([
  {"name": "Camera", "tag": "MainCamera", "position": [0, 3, -8], "rotation": [12, 0, 0],
   "components": [{"type": "Camera", "clearFlags": "Skybox", "fieldOfView": 60}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
  {"name": "Ground", "scale": [3, 1, 3],
   "components": [{"type": "MeshRenderer", "primitive": "Plane", "material": {"color": "#3FA34D"}},
                  {"type": "BoxCollider", "size": [10, 0.1, 10]}]},
  {"name": "Box", "position": [0, 1.5, 0],
   "components": [{"type": "MeshRenderer", "primitive": "Box", "material": {"color": "#E8C547"}},
                  {"type": "BlobShadow", "radius": 1.2, "opacity": 0.8}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [{"name": "StartPrompt",
                 "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                 "pivot": [0.5, 0], "anchoredPosition": [0, 200], "sizeDelta": [900, 160]},
                                {"type": "Text", "text": "点击屏幕开始", "fontSize": 110, "color": "#FFFFFF"}]}]}
])";

TEST_F(WindowTest, AWorldSceneIsDrawnWithSkyGroundAndItsStartPrompt) {
    WriteScene(content, "World", kWorldScene);
    const fs::path shot = tmp.Path() / "world.png";
    RunResult r = RunInWindow({"--scene", "World", "--content", content.string(), "--prefs", tmp / "prefs.db",
                               "--screen", "360x640", "--seconds", "1.5", "--screenshot", "0.5:" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("running headless"), std::string::npos) << "the window must open under Xvfb\n" << r.err;
    std::optional<PixelBuffer> p = ReadPng(shot);
    ASSERT_TRUE(p) << "no screenshot was written\n" << r.err;
    std::error_code ec;
    fs::copy_file(shot, ArtifactPath("window_world.png"), fs::copy_options::overwrite_existing, ec);

    ASSERT_EQ(p->Width(), 360);
    ASSERT_EQ(p->Height(), 640);
    EXPECT_GE(DistinctColours(*p), 8u);
    const Color sky = Average(*p, 0, 560, 360, 640);
    const Color ground = Average(*p, 0, 60, 60, 120);
    EXPECT_GT(sky.b, sky.g) << "the sky is blue";
    EXPECT_GT(ground.g, ground.b + 0.1f) << "the ground is green";
    // The prompt's glyphs: white pixels on the ground where the text sits (the canvas is 1080 wide: / 3).
    int white = 0;
    for (int y = 66; y < 120; ++y)
        for (int x = 30; x < 330; ++x) {
            Color c = p->GetPixel(x, y);
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        }
    EXPECT_GT(white, 200) << "the start prompt's text is drawn";
}

TEST_F(WindowTest, TheBootFlowOpensInTheWindow) {
    const fs::path shot = tmp.Path() / "boot.png";
    // A window run lasts --seconds of real time, while the picture is taken at a simulated time, which lags when
    // frames are slow (a sanitizer build on software GL): the run leaves room for that.
    RunResult r = RunInWindow({"--prefs", tmp / "prefs.db", "--seconds", "6", "--screenshot", "2.5:" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::optional<PixelBuffer> p = ReadPng(shot);
    ASSERT_TRUE(p) << "no screenshot was written\n" << r.err;
    std::error_code ec;
    fs::copy_file(shot, ArtifactPath("window_boot.png"), fs::copy_options::overwrite_existing, ec);
    EXPECT_GE(DistinctColours(*p), 3u) << "not a blank window";
    // Without a sound card (as under CI) the device probe is quiet: the game's one line, none of the audio
    // libraries' own.
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("AL lib"), std::string::npos) << r.err;
    const size_t silent = r.err.find("no audio device; the game runs silently");
    if (silent != std::string::npos) {
        EXPECT_EQ(r.err.find("no audio device", silent + 1), std::string::npos) << "said once";
    }
}

TEST_F(ScreenshotTest, TheFirstLevelIsDrawnAfterItsIntroduction) {
    const fs::path shot = tmp.Path() / "level.png";
    RunResult r = RunHeadless({"--level", "Ep001Level001", "--prefs", tmp / "prefs.db", "--screen", "360x640",
                               "--seconds", "6.5", "--screenshot", "6:" + shot.string()});
    if (r.exitCode == 2 && r.err.find("--level") != std::string::npos)
        GTEST_SKIP() << "the first level can't be started yet: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::optional<PixelBuffer> p = ReadPng(shot);
    ASSERT_TRUE(p) << "no screenshot was written\n" << r.err;
    std::error_code ec;
    fs::copy_file(shot, ArtifactPath("window_level.png"), fs::copy_options::overwrite_existing, ec);
    EXPECT_GE(DistinctColours(*p), 8u) << "a drawn world, not a blank window";
    const Color top = Average(*p, 0, 600, 360, 640), bottom = Average(*p, 0, 0, 360, 40);
    EXPECT_GT(std::abs(top.r - bottom.r) + std::abs(top.g - bottom.g) + std::abs(top.b - bottom.b), 0.1f)
        << "the upper and the lower part of the view differ (sky and ground)";
    // The start prompt of the level's pages, shown once the introduction is over: white glyphs a quarter up the
    // screen (the canvas is 1080 wide: / 3).
    int white = 0;
    for (int y = 140; y < 180; ++y)
        for (int x = 30; x < 330; ++x) {
            Color c = p->GetPixel(x, y);
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        }
    EXPECT_GT(white, 200) << "the start prompt's text is drawn";
}

// Levels of each setting after their introductions: the setting's ground (the lilac kitchen tiles, the green lawn,
// the rubber mats' blue, the pavement and road greys) fills much of the lower half of the view.
struct SettingShot {
    const char* scene;
    const char* ground;
    bool (*isGround)(const Color&);
    int minimumPercent;  // of the lower half's pixels
};

bool LilacTile(const Color& c) { return c.r > c.g + 0.015f && c.b > c.g + 0.015f; }
bool Lawn(const Color& c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; }
bool Mat(const Color& c) { return c.b > c.r + 0.15f && c.g > c.r + 0.1f && c.b > c.g; }
bool StreetGrey(const Color& c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo < 0.06f && lo > 0.18f && hi < 0.85f;
}

class SettingShotTest : public ScreenshotTest, public ::testing::WithParamInterface<SettingShot> {};

TEST_P(SettingShotTest, ShowsItsGroundAfterTheIntroduction) {
    const SettingShot& c = GetParam();
    const std::string scene = c.scene;
    const fs::path shot = tmp.Path() / (scene + ".png");
    RunResult r = RunHeadless({"--level", scene, "--prefs", tmp / "prefs.db", "--screen", "360x640", "--seconds",
                               "7.5", "--screenshot", "7:" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::optional<PixelBuffer> p = ReadPng(shot);
    ASSERT_TRUE(p) << "no screenshot was written\n" << r.err;
    std::error_code ec;
    fs::copy_file(shot, ArtifactPath("window_" + scene + ".png"), fs::copy_options::overwrite_existing, ec);
    EXPECT_GE(DistinctColours(*p), 8u) << "a drawn world, not a blank window";
    int ground = 0, all = 0;
    for (int y = 0; y < p->Height() / 2; ++y)
        for (int x = 0; x < p->Width(); ++x, ++all) ground += c.isGround(p->GetPixel(x, y));
    EXPECT_GT(ground * 100, all * c.minimumPercent)
        << scene << ": the " << c.ground << " cover " << ground << " of " << all << " pixels of the lower half";
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingShotTest,
                         ::testing::Values(SettingShot{"Ep002Level001", "lilac tiles", &LilacTile, 25},
                                           SettingShot{"Ep003Level001", "lawn", &Lawn, 25},
                                           SettingShot{"Ep004Level002", "lawn", &Lawn, 25},
                                           SettingShot{"Ep005Level001", "mats", &Mat, 40},
                                           SettingShot{"Ep006Level002", "mats", &Mat, 40},
                                           SettingShot{"Ep007Level001", "pavement", &StreetGrey, 40},
                                           SettingShot{"Ep008Level002", "street", &StreetGrey, 40}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(HeadlessScreenshotTest, TakenAtSimulatedTimesWithTheScreenSize) {
    TempDir tmp;
    fs::path content = tmp.Path() / "content";
    WriteScene(content, "Red", R"([{"name": "Camera", "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                    "backgroundColor": "#FF0000"}]}])");
    RunResult r = RunQuillbrook({"--headless", "--scene", "Red", "--content", content.string(), "--prefs",
                                 tmp / "prefs.db", "--screen", "48x32", "--frames", "30", "--screenshot",
                                 "0.25:" + tmp / "b.png", "--screenshot", "0:" + tmp / "a.png", "--screenshot",
                                 "9:" + tmp / "never.png", "--trace", "-"});
    // A shot whose time the run never reaches fails the run, after the others were taken.
    ASSERT_EQ(r.exitCode, 5) << r.err;
    EXPECT_NE(r.err.find("--screenshot: the run ended before 9 s, so \"" + tmp / "never.png" + "\" was not taken"),
              std::string::npos)
        << r.err;
    for (const char* name : {"a.png", "b.png"}) {
        std::optional<PixelBuffer> p = ReadPng(tmp.Path() / name);
        ASSERT_TRUE(p) << name;
        EXPECT_EQ(p->Width(), 48);
        EXPECT_EQ(p->Height(), 32);
        EXPECT_EQ(p->GetPixel(3, 3), Color::Red);
    }
    EXPECT_FALSE(fs::exists(tmp.Path() / "never.png"));
    // Taken in the frame that starts at its time: 0.25 s is frame 16 at 60 frames a second.
    int frameOfB = -1;
    for (const auto& line : r.Trace())
        if (line.value("event", "") == "log" && line.value("text", "").find("b.png") != std::string::npos)
            frameOfB = line.value("frame", -1);
    EXPECT_EQ(frameOfB, 16);
}

// The lines of a trace file but its first (the run line, which says when the run started).
std::vector<std::string> LinesAfterTheRunLine(const fs::path& trace) {
    std::istringstream in(ReadFile(trace));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
}

// A replay and the bot, watched in the window (at 8x, so the test doesn't last the level), write the trace of
// their headless runs line for line: the window draws the run and changes nothing in it.
TEST_F(WindowTest, AWatchedReplayOrBotWritesTheTraceOfItsHeadlessRun) {
    const std::string replay = (fs::path(__FILE__).parent_path() / "levels" / "Ep001Level001.jsonl").string();
    struct Case {
        std::string name;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases{{"replay", {"--level", "Ep001Level001", "--input", replay, "--seconds", "24"}},
                                  {"bot", {"--level", "Ep001Level001", "--bot"}}};

    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--screen", "540x960", "--utc-start", "2026-01-01T00:00:00Z"});
        auto with = [&](const std::string& run, std::vector<std::string> extra) {
            std::vector<std::string> all = args;
            all.insert(all.end(), {"--prefs", tmp / (c.name + run + ".db"), "--trace", tmp / (c.name + run + ".trace")});
            all.insert(all.end(), extra.begin(), extra.end());
            return all;
        };
        const RunResult headless = RunQuillbrook(with("headless", {"--headless"}));
        ASSERT_EQ(headless.exitCode, 0) << c.name << "\n" << headless.err;
        const RunResult window = RunInWindow(with("window", {"--speed", "8"}));
        ASSERT_EQ(window.exitCode, 0) << c.name << "\n" << window.err;
        EXPECT_EQ(window.err.find("running headless"), std::string::npos) << "the window must open\n" << window.err;

        const std::vector<std::string> expected = LinesAfterTheRunLine(tmp / (c.name + "headless.trace"));
        const std::vector<std::string> seen = LinesAfterTheRunLine(tmp / (c.name + "window.trace"));
        ASSERT_GT(expected.size(), 100u) << c.name;
        EXPECT_NE(ReadFile(tmp / (c.name + "headless.trace")).find("\"level_completed\""), std::string::npos)
            << c.name << ": the run plays the level through";
        for (size_t i = 0; i < std::min(expected.size(), seen.size()); ++i)
            ASSERT_EQ(seen[i], expected[i]) << c.name << ": the first difference, line " << i + 2;
        EXPECT_EQ(seen.size(), expected.size()) << c.name;
        // The run line says the run had the fixed frame time, as the headless one does.
        const auto run = ReadTrace(tmp / (c.name + "window.trace")).front();
        EXPECT_EQ(run.value("event", ""), "run");
        EXPECT_DOUBLE_EQ(run.value("dt", 0.0), 1.0 / 60) << c.name;
    }
}

// A picture taken while watching at 8x is the headless one, byte for byte: the frame it is due in is drawn
// though most are not, and without the controls' overlay.
TEST_F(WindowTest, APictureOfAWatchedReplayIsTheHeadlessOne) {
    const std::string replay = (fs::path(__FILE__).parent_path() / "levels" / "Ep001Level001.jsonl").string();
    const fs::path shot = tmp.Path() / "level.png";
    const std::vector<std::string> args{"--level", "Ep001Level001", "--input", replay, "--screen", "540x960",
                                        "--seconds", "8.05", "--screenshot", "8:" + shot.string()};
    auto bytes = [&] {
        std::ifstream in(shot, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::vector<std::string> headless{"--headless", "--prefs", tmp / "headless.db"};
    headless.insert(headless.end(), args.begin(), args.end());
    const RunResult h = RunQuillbrook(headless);
    ASSERT_EQ(h.exitCode, 0) << h.err;
    const std::vector<char> picture = bytes();
    ASSERT_FALSE(picture.empty());
    fs::remove(shot);
    std::vector<std::string> watched{"--speed", "8", "--prefs", tmp / "window.db"};
    watched.insert(watched.end(), args.begin(), args.end());
    const RunResult w = RunInWindow(watched);
    ASSERT_EQ(w.exitCode, 0) << w.err;
    EXPECT_TRUE(bytes() == picture) << "the picture at 8 s differs";
}

// Started paused, a watched run doesn't advance: the two frames stepped with Right are all it runs before
// Escape ends it (keys pressed through the X server, as a person's are).
TEST_F(WindowTest, APausedWatchedRunRunsOnlyTheFramesSteppedThrough) {
    WriteScene(content, "World", kWorldScene);
    const fs::path input = tmp.Path() / "tap.jsonl";
    WriteFile(input, "{\"t\":0.5,\"pointer\":\"down\",\"x\":10,\"y\":10}\n");
    const std::string keys = (fs::path(__FILE__).parent_path() / "window_keys.py").string();
    RunResult r = RunInWindow({"--scene", "World", "--content", content.string(), "--prefs", tmp / "prefs.db",
                               "--screen", "360x640", "--input", input.string(), "--paused", "--seconds", "5",
                               "--trace", "-"},
                              {"/usr/bin/python3", keys, "Right,Right,Escape"});
    if (r.exitCode == 97) GTEST_SKIP() << "no X test extension to press keys with: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> ends = Events(r.Trace(), "end");
    ASSERT_EQ(ends.size(), 1u) << r.out << r.err;
    EXPECT_EQ(ends[0].value("frames", -1), 2) << r.out;
}

// A level whose scene can't load, started in the window: the player gets the notice over the menu instead of
// a run that stops (headless, the same level exits 3 before the run).
TEST_F(WindowTest, ABrokenLevelInTheWindowShowsTheNoticeOverTheMenu) {
    fs::copy(QUILL_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
    WriteFile(content / "scenes" / "Ep001Level004.json", "{\"objects\": [{\"name\": \"A\", \"position\": [1, 2]}]}");
    RunResult r = RunInWindow({"--level", "Ep001Level004", "--content", content.string(), "--prefs", tmp / "prefs.db",
                               "--screen", "360x640", "--seconds", "4", "--trace", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    bool notice = false, menu = false;
    for (const auto& line : r.Trace()) {
        notice = notice || (line.value("event", "") == "popup" && line.value("name", "") == "LoadFailedPopup" &&
                            line.value("open", false));
        menu = menu || (notice && line.value("event", "") == "scene" && line.value("name", "") == "MainMenu");
    }
    EXPECT_TRUE(notice) << "the notice opens\n" << r.err;
    EXPECT_TRUE(menu) << "then the menu loads under it\n" << r.err;
}

// The first level drawn headless: a real picture (not one colour), the same byte for byte in a second run.
TEST_F(ScreenshotTest, AHeadlessPictureOfTheFirstLevelIsDrawnAndTheSameEveryRun) {
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : {"a.png", "b.png"}) {
        const fs::path shot = tmp.Path() / name;
        RunResult r = RunQuillbrook({"--headless", "--level", "Ep001Level001", "--prefs", tmp / (std::string(name) + ".db"),
                                     "--seconds", "8", "--screenshot", "7:" + shot.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::ifstream in(shot, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::optional<PixelBuffer> p = PixelBuffer::DecodePng(files[0]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 1080);
    EXPECT_GE(DistinctColours(*p), 8u) << "a drawn level, not one colour";
    EXPECT_TRUE(files[0] == files[1]) << "two runs draw the same picture";
}

// Without Mesa's EGL driver (here: the EGL loader pointed at none) no off-screen context can be made: the run
// is refused before it starts, naming what is missing, and writes no picture.
TEST_F(ScreenshotTest, AHeadlessScreenshotWithoutAnOffscreenContextIsRefused) {
    const fs::path shot = tmp.Path() / "never.png";
    RunResult r = RunQuillbrook({"--headless", "--scene", "Init", "--prefs", tmp / "prefs.db", "--frames", "3",
                                 "--screenshot", "0:" + shot.string(), "--trace", "-"},
                                {{"__EGL_VENDOR_LIBRARY_FILENAMES", tmp / "no-vendor.json"}});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("--screenshot: no off-screen OpenGL"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("libegl-mesa0"), std::string::npos) << r.err;
    EXPECT_TRUE(r.Trace().empty()) << "refused before the run starts";
    EXPECT_FALSE(fs::exists(shot));
}

// The prize wheel in the window once its spin button is pressed (waiting for the prize spin): both rings with
// their slot labels over the menu's map (whose canvas covers the screen), and the page's buttons over them.
// 540x960: the 1080-wide canvas at half size. A window run of a script steps as headless runs do, so the
// picture is taken at exactly that moment.
TEST_F(WindowTest, ThePrizeWheelsRingsAreDrawnBetweenTheMapAndThePageButtons) {
    const fs::path shot = tmp.Path() / "spinner.png";
    const fs::path input = tmp.Path() / "spinner.jsonl";
    WriteFile(input, R"({"t":2.0,"tap":"MainMenuCanvas/MainPage/Spinner"}
{"t":3.0,"tap":"SpinnerWheel/SpinnerPage/Canvas/Content/Timer/Spin"}
)");
    RunResult r = RunInWindow({"--prefs", tmp / "prefs.db", "--screen", "540x960", "--utc-start",
                               "2026-12-25T12:00:00Z", "--ads", "complete", "--input", input.string(), "--seconds",
                               "4.5", "--screenshot", "4:" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::optional<PixelBuffer> p = ReadPng(shot);
    ASSERT_TRUE(p) << "no screenshot was written\n" << r.err;
    std::error_code ec;
    fs::copy_file(shot, ArtifactPath("window_spinner.png"), fs::copy_options::overwrite_existing, ec);
    auto count = [&](int x0, int y0, int x1, int y1, auto&& test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(p->GetPixel(x, y));
        return n;
    };
    // The prize ring's band left of the centre: its warm yellow-brown with dark label glyphs on it.
    const auto ring = [](Color c) { return c.r > 0.45f && c.r - c.b > 0.25f && c.g > 0.3f; };
    const auto glyph = [](Color c) { return c.r < 0.45f && c.r - c.b > 0.15f; };
    EXPECT_GT(count(70, 340, 150, 620, ring), 2000) << "the prize ring is drawn over the map";
    EXPECT_GT(count(70, 340, 150, 620, glyph), 30) << "its slot labels are drawn";
    // The multiplier ring inside it (dimmed while the prize spin is the one to make) and its labels.
    EXPECT_GT(count(170, 420, 370, 560, glyph), 30);
    const auto dim = [](Color c) { return c.r < 0.45f && c.r - c.b < 0.12f && c.r > 0.15f; };
    EXPECT_GT(count(170, 420, 370, 560, dim), 5000) << "the multiplier ring's full dim";
    // The page's close button, top right, where it overlaps the menu's currency counter: the page's canvas is
    // drawn after the menu's (which the menu camera draws), so the button's red is on top.
    const auto red = [](Color c) { return c.r > 0.7f && c.g < 0.45f && c.b < 0.4f; };
    EXPECT_GT(count(455, 885, 490, 915, red), 800) << "the page's buttons are drawn over the menu";
}

TEST_F(ScreenshotTest, TheCharacterPageDrawsItsModelAndTypedNameWithItsOwnCamera) {
    const fs::path shot = tmp.Path() / "character.png";
    const fs::path input = tmp.Path() / "character.jsonl";
    // The desktop kind: the editor's developer tools put their wipe button over the title's character button.
    WriteFile(input, R"({"t":2.0,"tap":"MainMenuCanvas/MainPage/Character"}
{"t":3.0,"pointer":"down","x":400,"y":540}
{"t":3.05,"pointer":"move","x":250,"y":540}
{"t":3.1,"pointer":"up","x":250,"y":540}
)");
    RunResult r = RunHeadless({"--platform", "desktop", "--prefs", tmp / "prefs.db", "--screen", "540x960", "--input",
                               input.string(), "--seconds", "5", "--screenshot", "4.5:" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::optional<PixelBuffer> p = ReadPng(shot);
    ASSERT_TRUE(p) << "no screenshot was written\n" << r.err;
    std::error_code ec;
    fs::copy_file(shot, ArtifactPath("window_character.png"), fs::copy_options::overwrite_existing, ec);
    auto count = [&](int x0, int y0, int x1, int y1, auto&& test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(p->GetPixel(x, y));
        return n;
    };
    // The page camera clears to its sky blue: the map and its backdrop are gone.
    const auto sky = [](Color c) { return c.b > 0.75f && c.r < 0.5f && c.g > 0.6f; };
    EXPECT_GT(count(0, 0, 540, 960, sky), 540 * 960 / 2);
    // The second character's model (grey handle, cream mop) on the carousel's page, drawn by the page camera.
    const auto model = [](Color c) { return std::abs(c.r - c.g) < 0.1f && std::abs(c.g - c.b) < 0.12f && c.r > 0.25f; };
    EXPECT_GT(count(200, 540, 340, 830, model), 3000) << "the model stands on the carousel";
    // Its name, typed out by the time of the shot: white glyphs on the name's band.
    const auto glyph = [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    EXPECT_GT(count(120, 285, 420, 345, glyph), 300) << "the typed name is drawn";
}

TEST_F(ScreenshotTest, TheSettingsPopupIsDrawnOverTheMenu) {
    const fs::path shot = tmp.Path() / "settings.png";
    const fs::path input = tmp.Path() / "settings.jsonl";
    WriteFile(input, R"({"t":2.0,"tap":"MainMenuCanvas/MainPage/Settings"})" "\n");
    RunResult r = RunHeadless({"--platform", "desktop", "--prefs", tmp / "prefs.db", "--screen", "540x960", "--input",
                               input.string(), "--seconds", "3.5", "--screenshot", "3:" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::optional<PixelBuffer> p = ReadPng(shot);
    ASSERT_TRUE(p) << "no screenshot was written\n" << r.err;
    std::error_code ec;
    fs::copy_file(shot, ArtifactPath("window_settings.png"), fs::copy_options::overwrite_existing, ec);
    // The panel's cream at the centre and the green music switch on it.
    const Color panel = Average(*p, 60, 300, 100, 340);
    EXPECT_GT(panel.r, 0.9f);
    EXPECT_GT(panel.b, 0.85f);
    const Color music = Average(*p, 200, 580, 230, 600);
    EXPECT_GT(music.g, music.r + 0.15f) << "the music switch is drawn on the panel";
}

}  // namespace
}  // namespace quill::e2e
