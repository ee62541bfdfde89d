// Frame time in the desktop window with software OpenGL (Mesa's rasteriser, as under Xvfb): the first level
// when its content loads, else a stand-in world of the same make (ground, props, particles, shadows, UI text);
// and the main menu with the prize wheel's page open and a ring spinning (third argument 1). The fourth argument
// says how it is drawn, to weigh what the light costs side by side in one run: 0 plain (no shadow map, one sample
// per pixel), 1 the sun's shadow map and 4x multisampling, 2 the shadow map alone, 3 the multisampling alone,
// 4 as the game draws by default (the shadow map, and on a software rasteriser one sample with edge smoothing),
// 5 the default smoothing alone.
// Reports the median frame and the shares of rendering (drawing and showing) and of the game's logic, the draw
// calls, the meshes drawn into the shadow map, the samples per pixel, and whether frames went straight into the
// window (one sample and a window with a depth buffer).
// Runs on the X display when DISPLAY is set (`xvfb-run -a build/quill_bench --benchmark_filter=Window`), else on
// SDL's off-screen driver with the same rasteriser.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/desktop/DesktopSession.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/spinner/Spinner.h"
#include "game/spinner/SpinnerPage.h"
#include "game/spinner/SpinnerRing.h"
#include "game/spinner/SpinnerTimer.h"

#ifndef QUILL_SOURCE_CONTENT_DIR
#define QUILL_SOURCE_CONTENT_DIR "content"
#endif

namespace {

constexpr const char* kLevel = "Ep001Level001";

quill::MeshRenderer* Prop(const char* name, quill::PrimitiveType type, quill::Vec3 at, quill::Vec3 scale, quill::Color c) {
    quill::GameObject* o = quill::GameObject::Create(name);
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetLocalScale(scale);
    auto* r = o->AddComponent<quill::MeshRenderer>();
    r->primitive = type;
    r->material = std::make_shared<quill::Material>();
    r->material->color = c;
    return r;
}

// What a level frame holds, when the level itself can't be loaded.
void BuildStandInWorld(quill::Runtime& runtime) {
    quill::Runtime::BuildScope build(runtime);
    quill::GameObject* cam = quill::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 6, -12});
    cam->GetTransform().SetRotation(quill::FromEuler({20, 0, 0}));
    cam->AddComponent<quill::Camera>();
    quill::GameObject::Create("Sun")->AddComponent<quill::Light>()->GetTransform().SetRotation(quill::FromEuler({50, 30, 0}));
    quill::MeshRenderer* ground = Prop("Ground", quill::PrimitiveType::Plane, {0, 0, 20}, {4, 1, 8}, {0.3f, 0.6f, 0.3f, 1});
    ground->GetGameObject().AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(10, 0.1f, 10);
    for (int i = 0; i < 40; ++i) {
        float x = static_cast<float>((i % 5) * 3 - 6), z = static_cast<float>(i / 5) * 5.0f;
        auto type = i % 3 == 0 ? quill::PrimitiveType::Sphere : i % 3 == 1 ? quill::PrimitiveType::Box : quill::PrimitiveType::Cylinder;
        quill::MeshRenderer* p = Prop("Prop", type, {x, 1.0f, z}, quill::Vec3(1), {0.9f, 0.7f - 0.01f * i, 0.3f, 1});
        p->GetGameObject().AddComponent<quill::BlobShadow>();
    }
    for (int i = 0; i < 3; ++i) {
        quill::GameObject* fx = quill::GameObject::Create("Sparkle");
        fx->GetTransform().SetPosition({static_cast<float>(i * 4 - 4), 2, 10});
        auto* ps = fx->AddComponent<quill::ParticleSystem>();
        ps->emissionRate = 60;
        ps->startLifetime = quill::MinMaxFloat(1.0f, 2.0f);
        ps->startSize = quill::MinMaxFloat(0.2f, 0.5f);
        fx->AddComponent<quill::ParticleSystemRenderer>();
    }
    quill::GameObject* canvas = quill::GameObject::Create("Hub");
    canvas->AddComponent<quill::Canvas>();
    for (int i = 0; i < 6; ++i) {
        quill::GameObject* label = quill::GameObject::Create("Label");
        label->GetTransform().SetParent(&canvas->GetTransform(), false);
        auto* rect = label->AddComponent<quill::RectTransform>();
        rect->anchoredPosition = quill::Vec2(0, 700 - i * 120);
        rect->sizeDelta = quill::Vec2(900, 100);
        label->AddComponent<quill::Text>()->SetText(i == 0 ? "点击屏幕开始" : "收集 3 块方糖");
    }
    quill::RenderSettings& s = *runtime.Service<quill::RenderSettings>();
    s.fog = true;
    s.fogMode = quill::FogMode::Linear;
    s.fogStart = 20;
    s.fogEnd = 80;
}

void BM_WindowFrame(benchmark::State& state) {
    quill::Log::SetEcho(false);
    if (!std::getenv("DISPLAY") || !std::getenv("DISPLAY")[0]) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    quill::RuntimeSetup setup;
    setup.seed = 7;
    setup.headless = true;  // no sound device, scripted ads: only the window's own work is measured
    setup.contentFolder = QUILL_SOURCE_CONTENT_DIR;
    quill::AudioSystem::ForceBackend(quill::AudioBackendChoice::Null);

    quill::DesktopWindow::Options o;
    o.width = static_cast<int>(state.range(0));
    o.height = static_cast<int>(state.range(1));
    o.fitToDisplay = false;
    o.vsync = false;
    std::string error;
    std::unique_ptr<quill::DesktopSession> session = quill::DesktopSession::Open(o, error);
    if (!session) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    const int look = static_cast<int>(state.range(3));
    {
        quill::Runtime runtime(setup);
        quill::ContentLibrary& content = *quill::ContentLibrary::Current();
        session->Attach(runtime, 0.0f);
        if (quill::GlRenderBackend* gl = session->Renderer()) {
            gl->SetShadows(look == 1 || look == 2 || look == 4);
            gl->SetSamples(look == 1 || look == 3 ? 4 : look >= 4 ? 0 : 1);
        }
        const bool wheelPage = state.range(2) != 0;
        if (wheelPage) game::SpinnerTimer::TimeLeftForSpinInSeconds = 0.0f;  // a free spin is due: the page opens
        // The level (or the menu) after the boot scene's services, as the game reaches it.
        const char* scene = wheelPage ? "MainMenu" : kLevel;
        bool level = content.HasScene(scene) && runtime.LoadSceneNow("Init");
        for (int i = 0; level && i < 30; ++i) session->Frame(1.0 / 60.0);
        level = level && runtime.LoadSceneNow(scene);
        game::SpinnerRing* ring = nullptr;
        if (level && wheelPage) {
            for (int i = 0; i < 10; ++i) session->Frame(1.0 / 60.0);
            game::SpinnerPage* page = game::SpinnerPage::Instance.Get();
            game::Spinner* wheel = page ? page->m_spinner.Get() : nullptr;
            if (!wheel || !wheel->m_topRing) {
                state.SkipWithError("the menu has no prize wheel");
                session->Detach();
                return;
            }
            page->Open();
            ring = wheel->m_topRing.Get();
        }
        if (!level) {
            runtime.LoadSceneNow("MainMenu");
            BuildStandInWorld(runtime);
        }
        for (int i = 0; i < 60; ++i) session->Frame(1.0 / 60.0);  // past the first frames' uploads

        std::vector<double> frames, renders;
        for (auto _ : state) {
            if (ring && ring->Body() && glm::length(ring->Body()->AngularVelocity()) < 5.0f) ring->Spin();
            session->Frame(1.0 / 60.0);
            frames.push_back(session->LastFrame().frameSeconds);
            renders.push_back(session->LastFrame().renderSeconds);
        }
        double total = 0.0, render = 0.0;
        for (size_t i = 0; i < frames.size(); ++i) {
            total += frames[i];
            render += renders[i];
        }
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        state.counters["median_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() / 2] * 1000.0;
        state.counters["render_share"] = total > 0 ? render / total : 0.0;
        state.counters["logic_share"] = total > 0 ? 1.0 - render / total : 0.0;
        state.counters["level"] = level ? 1 : 0;
        if (quill::GlRenderBackend* gl = session->Renderer()) {
            state.counters["draw_calls"] = gl->DrawCalls();
            state.counters["shadow_casters"] = gl->ShadowCasters();
            state.counters["samples"] = gl->Samples();
            state.counters["into_window"] = gl->DrawsIntoWindow() ? 1 : 0;
            state.counters["edge_smoothing"] = gl->EdgeSmoothing() ? 1 : 0;
        }
        state.SetLabel(std::string(level ? (wheelPage ? "MainMenu, prize wheel open" : kLevel) : "stand-in world") +
                       (look == 0   ? ", plain"
                        : look == 1 ? ", shadows and 4x MSAA"
                        : look == 2 ? ", shadows"
                        : look == 3 ? ", 4x MSAA"
                        : look == 4 ? ", as drawn by default"
                                    : ", default smoothing") +
                       ", " + session->Describe());
        if (wheelPage) game::SpinnerTimer::TimeLeftForSpinInSeconds = game::SpinnerTimer::m_freeSpinCooldown;
        session->Detach();
    }
    quill::AudioSystem::ForceBackend(quill::AudioBackendChoice::Automatic);
}
BENCHMARK(BM_WindowFrame)
    ->Args({540, 960, 0, 0})
    ->Args({540, 960, 0, 1})
    ->Args({540, 960, 0, 2})
    ->Args({540, 960, 0, 3})
    ->Args({540, 960, 0, 4})
    ->Args({540, 960, 0, 5})
    ->Args({540, 960, 1, 0})
    ->Args({540, 960, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

}  // namespace
