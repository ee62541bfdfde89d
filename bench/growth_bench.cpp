// How costs grow with the amount of work: each benchmark does the same work at two sizes, ten or eight times
// apart, alternately in one run, and reports large / small as a counter. Linear costs give the size ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchRatio.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

// A component that points at another object of the scene, as most level components do.
class BenchPointer : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_target;
    float m_speed = 1.0f;
};

const bool kRegistered = quill::TypeRegistry::Register<BenchPointer>("BenchPointer", [](auto& t) {
    t.Field("m_target", &BenchPointer::m_target);
    t.Field("m_speed", &BenchPointer::m_speed);
});

// Runs `measure` (seconds of one piece of work at a size) at both sizes alternately; the benchmark's time is the
// large one's, the counter large / small.
template <class F>
void Growth(benchmark::State& state, int large, int small, F&& measure) {
    quill::bench::Ratio ratio;
    for (auto _ : state) {
        const double seconds = measure(large);
        ratio.Add(seconds, measure(small));
        state.SetIterationTime(seconds);
    }
    ratio.Report(state, "large_over_small");
}

// A level-shaped scene: a few root groups, each with many children that name a sibling by path.
std::string MakeScene(int objects) {
    constexpr int kGroups = 10;
    const int perGroup = objects / kGroups - 1;
    nlohmann::json roots = nlohmann::json::array();
    for (int g = 0; g < kGroups; ++g) {
        const std::string group = "Group" + std::to_string(g);
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < perGroup; ++i)
            children.push_back(
                {{"name", "Item" + std::to_string(i)},
                 {"position", {i % 50, 0, i / 50}},
                 {"components",
                  {{{"type", "BenchPointer"}, {"m_target", group + "/Item" + std::to_string((i * 7 + 1) % perGroup)}}}}});
        roots.push_back({{"name", group}, {"children", children}});
    }
    return nlohmann::json{{"objects", roots}}.dump();
}

struct GrowthContent {
    std::filesystem::path folder;
    GrowthContent() {
        quill::Log::SetEcho(false);
        folder = std::filesystem::temp_directory_path() / ("quill_growth_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "scenes");
        std::ofstream(folder / "scenes" / "Small.json", std::ios::binary) << MakeScene(2000);
        std::ofstream(folder / "scenes" / "Large.json", std::ios::binary) << MakeScene(20000);
    }
    ~GrowthContent() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Building a scene of 20,000 objects against one of 2,000 (files parsed each time; runtimes torn down untimed).
void BM_SceneBuildGrowth(benchmark::State& state) {
    static GrowthContent content;
    quill::ContentLibrary library(content.folder);
    Growth(state, 20000, 2000, [&](int objects) {
        const char* scene = objects > 2000 ? "Large" : "Small";
        library.ClearCache();
        auto runtime = std::make_unique<quill::Runtime>();
        runtime->SetSceneSource(&library);
        const double seconds = quill::bench::Seconds([&] {
            if (!runtime->LoadSceneNow(scene)) state.SkipWithError("the generated scene didn't load");
        });
        runtime.reset();
        return seconds;
    });
}
BENCHMARK(BM_SceneBuildGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// `count` dynamic 0.5 m boxes over a ground, on a 0.8 m grid.
std::vector<quill::GameObject*> DropBoxes(int count) {
    using namespace quill;
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->m_size = Vec3(200, 1, 200);
    std::vector<GameObject*> bodies{ground};
    const int side = 40;
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("Box");
        o->GetTransform().SetPosition(
            Vec3((i % side) * 0.8f - 16.0f, 0.5f + (i / (side * side)) * 0.8f, ((i / side) % side) * 0.8f - 16.0f));
        o->AddComponent<BoxCollider>()->m_size = Vec3(0.5f);
        o->AddComponent<Rigidbody>();
        bodies.push_back(o);
    }
    return bodies;
}

// The first physics step after creating 4,000 bodies against 500 (their registration with the world included).
void BM_FirstStepGrowth(benchmark::State& state) {
    quill::Log::SetEcho(false);
    Growth(state, 4000, 500, [](int count) {
        quill::Runtime runtime;
        DropBoxes(count);
        return quill::bench::Seconds([&] { runtime.Step(0.02); });
    });
}
BENCHMARK(BM_FirstStepGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Destroying 4,000 bodies in one frame against 500, after they have settled for a few steps.
void BM_TearDownGrowth(benchmark::State& state) {
    quill::Log::SetEcho(false);
    Growth(state, 4000, 500, [](int count) {
        quill::Runtime runtime;
        std::vector<quill::GameObject*> bodies = DropBoxes(count);
        for (int i = 0; i < 3; ++i) runtime.Step(0.02);
        return quill::bench::Seconds([&] {
            for (quill::GameObject* o : bodies) runtime.Destroy(*o);
            runtime.Step(0.02);
        });
    });
}
BENCHMARK(BM_TearDownGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
