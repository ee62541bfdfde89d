// Cost of navigation: building a level-sized mesh, a frame of many agents walking across it, and a frame of as
// many ground enemies chasing one target on it (with the cost each enemy adds to its agent).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyFollower.h"

namespace {

using quill::Vec3;

struct Geometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    // Top and four sides of a box (the bottom never matters for walking).
    void Box(Vec3 lo, Vec3 hi) {
        auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
            int base = static_cast<int>(vertices.size());
            vertices.insert(vertices.end(), {a, b, c, d});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        };
        quad(Vec3(lo.x, hi.y, lo.z), Vec3(lo.x, hi.y, hi.z), Vec3(hi.x, hi.y, hi.z), Vec3(hi.x, hi.y, lo.z));
        quad(Vec3(lo.x, lo.y, lo.z), Vec3(lo.x, hi.y, lo.z), Vec3(hi.x, hi.y, lo.z), Vec3(hi.x, lo.y, lo.z));
        quad(Vec3(hi.x, lo.y, hi.z), Vec3(hi.x, hi.y, hi.z), Vec3(lo.x, hi.y, hi.z), Vec3(lo.x, lo.y, hi.z));
        quad(Vec3(lo.x, lo.y, hi.z), Vec3(lo.x, hi.y, hi.z), Vec3(lo.x, hi.y, lo.z), Vec3(lo.x, lo.y, lo.z));
        quad(Vec3(hi.x, lo.y, lo.z), Vec3(hi.x, hi.y, lo.z), Vec3(hi.x, hi.y, hi.z), Vec3(hi.x, lo.y, hi.z));
    }
};

// A 60 x 60 floor with a grid of 36 pillars.
Geometry Level() {
    Geometry g;
    g.Box(Vec3(-30, -1, -30), Vec3(30, 0, 30));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            float x = -25.0f + i * 10.0f, z = -25.0f + j * 10.0f;
            g.Box(Vec3(x, 0, z), Vec3(x + 2, 3, z + 2));
        }
    return g;
}

void BM_BuildLevelMesh(benchmark::State& state) {
    Geometry g = Level();
    quill::NavMeshSettings s;
    s.cellSize = 0.2f;
    for (auto _ : state) {
        std::string error;
        auto mesh = quill::NavMesh::Build(g.vertices, g.indices, s, {}, error);
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_BuildLevelMesh)->Unit(benchmark::kMillisecond);

void BM_FrameOfWalkingAgents(benchmark::State& state) {
    quill::Log::SetEcho(false);
    quill::Runtime runtime;
    Geometry g = Level();
    auto* surface = quill::GameObject::Create("Level")->AddComponent<quill::NavMeshSurface>();
    surface->buildOnFirstFrame = false;
    surface->cellSize = 0.2f;
    surface->BuildFromTriangles(g.vertices, g.indices);
    const int count = static_cast<int>(state.range(0));
    std::vector<quill::NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        auto* o = quill::GameObject::Create("Agent");
        o->GetTransform().SetPosition(Vec3(-28.0f + (i % 10) * 1.5f, 0, -28.0f + (i / 10) * 1.5f));
        agents.push_back(o->AddComponent<quill::NavMeshAgent>());
    }
    runtime.Step(1.0 / 60.0);
    int frame = 0;
    for (auto _ : state) {
        // Every agent re-plans every 0.3 s, as chasing enemies do; the goal swaps corners now and then.
        if (frame % 18 == 0)
            for (size_t i = 0; i < agents.size(); ++i) {
                float side = (frame / 600) % 2 ? -27.0f : 27.0f;
                agents[i]->SetDestination(Vec3(side - (i % 5), 0, side - (i / 5 % 5)));
            }
        runtime.Step(1.0 / 60.0);
        ++frame;
    }
}
BENCHMARK(BM_FrameOfWalkingAgents)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// `count` agents on the level's mesh, each with an EnemyFollower chasing `target` when `enemies` is set, or sent
// to the target every 0.3 s by hand (the bare agents' share of the same chase) when not; the level is in play.
class Chase {
public:
    Chase(int count, bool enemies) {
        quill::Log::SetEcho(false);
        quill::GameObject::Create("LevelSystems")->AddComponent<game::GameManager>();
        Geometry g = Level();
        auto* surface = quill::GameObject::Create("Level")->AddComponent<quill::NavMeshSurface>();
        surface->buildOnFirstFrame = false;
        surface->cellSize = 0.2f;
        surface->BuildFromTriangles(g.vertices, g.indices);
        m_target = quill::GameObject::Create("Target");
        for (int i = 0; i < count; ++i) {
            auto* o = quill::GameObject::Create("Enemy");
            o->GetTransform().SetPosition(Vec3(-28.0f + (i % 10) * 1.5f, 0, -28.0f + (i / 10) * 1.5f));
            m_agents.push_back(o->AddComponent<quill::NavMeshAgent>());
            if (!enemies) continue;
            auto* enemy = o->AddComponent<game::EnemyFollower>();
            enemy->m_chaseTarget = m_target;
            enemy->m_useDistanceChasing = false;
            enemy->m_speed = 3.5f;
        }
        m_enemies = enemies;
        m_runtime.Step(1.0 / 60.0);
        game::GameManager::Instance.Get()->GameState = game::GameState::Ingame;
    }
    void Frame() {
        // The target swaps corners now and then, so that the chase never settles.
        const float side = (m_frame / 600) % 2 ? -27.0f : 27.0f;
        m_target->GetTransform().SetPosition(Vec3(side, 0, side));
        if (!m_enemies && m_frame % 18 == 0)
            for (quill::NavMeshAgent* agent : m_agents) agent->SetDestination(Vec3(side, 0, side));
        m_runtime.Step(1.0 / 60.0);
        ++m_frame;
    }

private:
    quill::Runtime m_runtime;
    quill::GameObject* m_target = nullptr;
    std::vector<quill::NavMeshAgent*> m_agents;
    bool m_enemies = false;
    int m_frame = 0;
};

double SecondsPerFrame(Chase& chase, int frames) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) chase.Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / frames;
}

void BM_FrameOfChasingEnemies(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double bare = 0.0;
    {
        Chase agents(count, false);
        bare = SecondsPerFrame(agents, 1200);
    }
    Chase chase(count, true);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) chase.Frame();
    const double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() /
                            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["bare_agents_us"] = bare * 1e6;
    // What each enemy's own chase (target, speed, sounds, animation checks, path routine) adds to its agent.
    state.counters["us_per_enemy_beyond_agent"] = (perFrame - bare) * 1e6 / count;
    state.counters["share_of_60fps"] = perFrame * 60.0;
}
BENCHMARK(BM_FrameOfChasingEnemies)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
