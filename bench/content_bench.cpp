// Loading a generated 2,000-object scene through the content library (read, parse, check, build into a runtime)
// against a plain JSON parse of the same text; the same for the largest boss level of the shipped content, and
// the first level's cold load against a read and parse of its files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeSetup.h"
#include "game/core/GameManager.h"
#include "game/progress/LevelDefinitions.h"

#include "BenchRatio.h"

namespace {

// Each benchmark gets its text once, before its timed loop, from a function-local static or a
// local SceneFiles, then parses it or loads it through a ContentLibrary into a Runtime made anew
// for each load. The generated scene is written to a temporary folder, while the shipped ones are
// read from QUILL_SOURCE_CONTENT_DIR. The generated scene's loads keep runtime making and
// tear-down out of the figure by pausing the benchmark's timer; the shipped scenes' loads time
// themselves in TimedLoad and report manual time. For those, GameManager::CurrentLevel is shared
// state: set before the first load and put back to null after the last.
constexpr int kGroups = 100;
constexpr int kItemsPerGroup = 19;  // 100 groups of 1 + 19 objects: 2,000 objects

// A component whose fields cover a number, a vector, a colour, an object reference, a list and a
// callback list. MakeScene writes one on every item.
class BenchSpinner : public quill::Component {
public:
    float m_speed = 1.0f;
    quill::Vec3 m_axis{0.0f, 1.0f, 0.0f};
    quill::Color m_tint = quill::Color::White;
    quill::Ref<quill::GameObject> m_target;
    std::vector<int> m_steps;
    quill::CallbackList m_onStop;
    // Does nothing, but the m_onStop entries written by MakeScene name it, so it has to stay
    // registered under "Stop".
    void Stop() {}
};

// Registered while the program's statics are initialised, before a benchmark can load the scene.
// The strings here must match the keys MakeScene writes: a field renamed on one side only would no
// longer be the same field to the loader.
const bool kRegistered = quill::TypeRegistry::Register<BenchSpinner>("BenchSpinner", [](quill::TypeBuilder<BenchSpinner>& t) {
    t.Field("m_speed", &BenchSpinner::m_speed);
    t.Field("m_axis", &BenchSpinner::m_axis);
    t.Field("m_tint", &BenchSpinner::m_tint);
    t.Field("m_target", &BenchSpinner::m_target);
    t.Field("m_steps", &BenchSpinner::m_steps);
    t.Field("m_onStop", &BenchSpinner::m_onStop);
    t.Operation("Stop", &BenchSpinner::Stop);
});

// Builds the scene as JSON values and returns it indented by two spaces; that whitespace is part
// of the text parsed and of the byte counts. Nothing in it is random, so every process measures
// the same text.
std::string MakeScene() {
    nlohmann::json objects = nlohmann::json::array();
    for (int g = 0; g < kGroups; ++g) {
        std::string group = "Group" + std::to_string(g);
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < kItemsPerGroup; ++i) {
            // Each item points at the next one in its group by path, and the remainder closes the
            // ring: in Group3, Item0 targets "Group3/Item1" and Item18 targets "Group3/Item0",
            // since 19 % 19 is 0. Every target therefore exists in the scene.
            std::string sibling = group + "/Item" + std::to_string((i + 1) % kItemsPerGroup);
            nlohmann::json spinner = {{"type", "BenchSpinner"},
                                      {"m_speed", 0.5 + i},
                                      {"m_axis", {0, 1, 0}},
                                      {"m_tint", "#FF8800"},
                                      {"m_target", sibling},
                                      {"m_steps", {1, 2, 3}}};
            // Items 0, 5, 10 and 15 get a callback: 4 per group, 400 in the scene. The outermost
            // braces below make a list holding one call object.
            if (i % 5 == 0)
                spinner["m_onStop"] = {{{"target", sibling}, {"component", "BenchSpinner"}, {"operation", "Stop"}}};
            children.push_back({{"name", "Item" + std::to_string(i)},
                                {"position", {i, 0, g}},
                                {"rotation", {0, 10 * i, 0}},
                                {"components", {spinner}}});
        }
        objects.push_back({{"name", group}, {"tag", "Untagged"}, {"children", children}});
    }
    return nlohmann::json{{"objects", objects}}.dump(2);
}

// A content folder holding the generated scene, made once per process.
struct BenchContent {
    std::filesystem::path folder;
    std::string text;
    BenchContent() {
        quill::Log::SetEcho(false);
        // The process id keeps two benchmark processes running at once from sharing, and at exit
        // deleting, the same folder.
        folder = std::filesystem::temp_directory_path() / ("quill_content_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "scenes");
        text = MakeScene();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a library can open it. The stem "Bench" is the name LoadScene asks
        // for.
        std::ofstream(folder / "scenes" / "Bench.json", std::ios::binary) << text;
    }
    ~BenchContent() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Made at the first call, so a run filtered to other benchmarks writes no folder. The benchmark
// library may call a function several times with different iteration counts; they all share this
// one.
BenchContent& Content() {
    static BenchContent content;
    return content;
}

void BM_JsonParseOnly(benchmark::State& state) {
    const std::string& text = Content().text;
    for (auto _ : state) {
        // The parsed value is destroyed at the end of each pass, so the time includes freeing it
        // as well as parsing.
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["objects"] = kGroups * (1 + kItemsPerGroup);
}
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMillisecond);

// Prepare (read + parse unless cached, expand, check) and build into a fresh runtime; the runtime's tear-down
// is not timed. `cold` forgets the parsed file before each load.
void LoadScene(benchmark::State& state, bool cold) {
    BenchContent& content = Content();
    // Made outside the loop, so what it has parsed can carry over between iterations when `cold`
    // is false. It also outlives every runtime that uses it as its scene source.
    quill::ContentLibrary library(content.folder);
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) library.ClearCache();
        auto runtime = std::make_unique<quill::Runtime>();
        runtime->SetSceneSource(&library);
        state.ResumeTiming();
        if (!runtime->LoadSceneNow("Bench")) {
            state.SkipWithError("the generated scene didn't load");
            break;
        }
        state.PauseTiming();
        // Reset by hand while the timer is paused; left to the end of the scope, the tear-down
        // would run after ResumeTiming and be counted.
        runtime.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.text.size()));
    // As a rate, the total is divided by the measured time: 10 loads are 20,000 objects, which in
    // 0.2 s gives 100,000 objects/s.
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kGroups *
                                                         (1 + kItemsPerGroup),
                                                     benchmark::Counter::kIsRate);
}

void BM_LoadSceneCold(benchmark::State& state) { LoadScene(state, true); }
void BM_LoadSceneCachedFile(benchmark::State& state) { LoadScene(state, false); }
BENCHMARK(BM_LoadSceneCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSceneCachedFile)->Unit(benchmark::kMillisecond);

// Every template an instance in `value` names, and the templates those name in turn, with their files' text.
void CollectTemplates(const nlohmann::json& value, std::map<std::string, std::string>& texts) {
    if (value.is_object()) {
        if (auto it = value.find("template"); it != value.end() && it->is_string() && !texts.count(*it)) {
            const std::string name = *it;
            std::ifstream in(std::filesystem::path(QUILL_SOURCE_CONTENT_DIR) / "templates" / (name + ".json"),
                             std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Stored before the recursion below, so templates that name each other, or themselves,
            // end the walk instead of repeating it. A file that can't be read is entered with
            // empty text.
            texts[name] = text;
            // Parsed without exceptions: malformed or empty text gives a discarded value, and the
            // walk goes no deeper there.
            if (nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false); !parsed.is_discarded())
                CollectTemplates(parsed, texts);
        }
        for (const auto& [key, child] : value.items()) CollectTemplates(child, texts);
    } else if (value.is_array()) {
        for (const auto& child : value) CollectTemplates(child, texts);
    }
}

// A shipped scene's text and the text of every template file its load expands.
struct SceneFiles {
    std::string name;
    std::string text;
    std::vector<std::string> templateNames;
    std::vector<std::string> templateTexts;
    size_t templateBytes = 0;
    // Meant for a fresh object, as the template lists and byte count are added to, not cleared.
    // For a missing file `name` is still set and `text` stays empty, so callers that need to know
    // whether the file was there test `text`.
    void Read(const std::filesystem::path& path) {
        name = path.stem().string();
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::map<std::string, std::string> templates;
        if (nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false); !parsed.is_discarded())
            CollectTemplates(parsed, templates);
        // The map yields each template once, in name order, so templateNames and templateTexts
        // match index by index.
        for (auto& [templateName, templateText] : templates) {
            // The size has to be taken before the text is moved away below.
            templateBytes += templateText.size();
            templateNames.push_back(templateName);
            templateTexts.push_back(std::move(templateText));
        }
    }
};

// The largest Boss*.json of the shipped scenes by file size, found when the benchmark runs.
struct BossScene : SceneFiles {
    BossScene() {
        quill::Log::SetEcho(false);
        // If the scenes folder can't be opened, the error code makes the iterator start at its
        // end; no path is found and `name` stays empty, which the benchmarks check before they
        // run.
        std::error_code ec;
        std::uintmax_t largest = 0;
        std::filesystem::path path;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(QUILL_SOURCE_CONTENT_DIR) / "scenes", ec)) {
            const std::string stem = entry.path().stem().string();
            // Searching back from position 0 can match only at the start, so this is a prefix
            // test: "BigBoss" is passed over.
            if (entry.path().extension() != ".json" || stem.rfind("Boss", 0) != 0) continue;
            // On failure file_size returns the largest possible value, so without the `!ec` test
            // an unreadable entry would win. Of two files of equal size the first one met is kept.
            if (const std::uintmax_t size = entry.file_size(ec); !ec && size > largest) {
                largest = size;
                path = entry.path();
            }
        }
        if (!path.empty()) Read(path);
    }
};

BossScene& Boss() {
    static BossScene scene;
    return scene;
}

void BM_BossSceneJsonParseOnly(benchmark::State& state) {
    const BossScene& boss = Boss();
    if (boss.name.empty()) {
        state.SkipWithError("no Boss*.json scene in the content");
        return;
    }
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(boss.text);
        benchmark::DoNotOptimize(j);
    }
    state.SetLabel(boss.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * boss.text.size()));
}
BENCHMARK(BM_BossSceneJsonParseOnly)->Unit(benchmark::kMillisecond);

// The scene's text and every template file its load expands, parsed: all the text a load reads.
void BM_BossSceneJsonParseWithTemplates(benchmark::State& state) {
    const BossScene& boss = Boss();
    if (boss.name.empty()) {
        state.SkipWithError("no Boss*.json scene in the content");
        return;
    }
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(boss.text);
        benchmark::DoNotOptimize(j);
        for (const std::string& text : boss.templateTexts) {
            nlohmann::json t = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(t);
        }
    }
    state.SetLabel(boss.name);
    // Each template's bytes count once, however many instances name it, matching the loop above,
    // which parses each file once.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (boss.text.size() + boss.templateBytes)));
    state.counters["templates"] = static_cast<double>(boss.templateTexts.size());
}
BENCHMARK(BM_BossSceneJsonParseWithTemplates)->Unit(benchmark::kMillisecond);

quill::RuntimeSetup HeadlessSetup() {
    quill::RuntimeSetup setup;
    setup.headless = true;
    setup.prefsInMemory = true;
    setup.dpi = 96.0f;
    setup.contentFolder = QUILL_SOURCE_CONTENT_DIR;
    return setup;
}

// One load of `name` as the game does it (its templates applied, checked, built, creation callbacks run) into a
// fresh headless runtime, timed without the runtime's making and tear-down; `cold` forgets the parsed scene and
// template files and the compiled plans first. Negative when the scene didn't load.
double TimedLoad(quill::ContentLibrary& library, const std::string& name, bool cold) {
    // Clearing the cache and making the runtime come before the clock starts, and the reset comes
    // after it stops, so only LoadSceneNow is measured. The runtime is gone before the next call
    // makes another.
    if (cold) library.ClearCache();
    auto runtime = std::make_unique<quill::Runtime>(HeadlessSetup());
    runtime->SetSceneSource(&library);
    bool loaded = false;
    const double seconds = quill::bench::Seconds([&] { loaded = runtime->LoadSceneNow(name); });
    runtime.reset();
    // A measured time can't be below zero, so -1 can't be mistaken for one.
    return loaded ? seconds : -1.0;
}

// The boss level's load into a fresh headless runtime; `cold` forgets the parsed files before each load.
void LoadBossScene(benchmark::State& state, bool cold) {
    const BossScene& boss = Boss();
    if (boss.name.empty()) {
        state.SkipWithError("no Boss*.json scene in the content");
        return;
    }
    quill::ContentLibrary library(QUILL_SOURCE_CONTENT_DIR);
    // Looked up by the file's stem, which is both the scene's name and the level's key, and set
    // before the first load because loading runs creation callbacks.
    game::GameManager::CurrentLevel = game::LevelDefinitions::LevelDefinitionsDict().Find(boss.name);
    for (auto _ : state) {
        const double seconds = TimedLoad(library, boss.name, cold);
        if (seconds < 0.0) {
            state.SkipWithError("the boss scene didn't load");
            break;
        }
        // Counts only because both registrations below ask for UseManualTime; the byte rate is
        // then worked out from this time too.
        state.SetIterationTime(seconds);
    }
    // A failed load breaks out of the loop rather than returning, so the static is cleared on that
    // path as well.
    game::GameManager::CurrentLevel = nullptr;
    state.SetLabel(boss.name);
    // Only the scene's own text is counted, as in BM_BossSceneJsonParseOnly, so the two byte rates
    // can be compared; template text is left out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * boss.text.size()));
}
void BM_BossSceneLoadCold(benchmark::State& state) { LoadBossScene(state, true); }
void BM_BossSceneLoadCachedFiles(benchmark::State& state) { LoadBossScene(state, false); }
BENCHMARK(BM_BossSceneLoadCold)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BossSceneLoadCachedFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first level's cold load against reading and parsing the files it reads (the scene and every template it
// expands), alternating in one run.
void BM_Ep001Level001ColdLoadOverParse(benchmark::State& state) {
    // Set here because this benchmark uses neither Content() nor Boss(), whose constructors turn
    // the echo off for the others.
    quill::Log::SetEcho(false);
    const std::filesystem::path scenes = std::filesystem::path(QUILL_SOURCE_CONTENT_DIR) / "scenes";
    SceneFiles level;
    level.Read(scenes / "Ep001Level001.json");
    if (level.text.empty()) {
        state.SkipWithError("no Ep001Level001.json in the content");
        return;
    }
    const std::filesystem::path templates = std::filesystem::path(QUILL_SOURCE_CONTENT_DIR) / "templates";
    // Opens and reads the file on every call, unlike the parse-only benchmarks, which work on text
    // already in memory.
    auto readAndParse = [&](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    };
    quill::ContentLibrary library(QUILL_SOURCE_CONTENT_DIR);
    game::GameManager::CurrentLevel = game::LevelDefinitions::LevelDefinitionsDict().Find(level.name);
    quill::bench::Ratio ratio;
    for (auto _ : state) {
        const double load = TimedLoad(library, level.name, true);
        if (load < 0.0) {
            state.SkipWithError("Ep001Level001 didn't load");
            break;
        }
        // The reference runs right after each load. Ratio divides the sums instead of averaging
        // quotients: loads of 30 and 40 ms against parses of 10 and 10 ms report 70 / 20 = 3.5.
        ratio.Add(load, quill::bench::Seconds([&] {
            readAndParse(scenes / "Ep001Level001.json");
            for (const std::string& name : level.templateNames) readAndParse(templates / (name + ".json"));
        }));
        // Only the load is the benchmark's reported time; the reference shows up in the counter
        // alone.
        state.SetIterationTime(load);
    }
    game::GameManager::CurrentLevel = nullptr;
    ratio.Report(state, "load_over_parse");
    state.counters["templates"] = static_cast<double>(level.templateNames.size());
}
BENCHMARK(BM_Ep001Level001ColdLoadOverParse)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
