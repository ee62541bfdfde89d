// Cost of animation: one frame of 200 animated objects, each playing a looping clip of a few curves
// (position, rotation and scale channels and one keyframe event), reported per animated object; the same
// frame with nothing playing is the baseline.
#include <benchmark/benchmark.h>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

class BenchEventSink : public quill::Component {
public:
    int calls = 0;
    void Tick() { ++calls; }
};
const bool kSink = quill::TypeRegistry::Register<BenchEventSink>("BenchEventSink",
                                                                  [](auto& t) { t.Operation("Tick", &BenchEventSink::Tick); });

std::shared_ptr<quill::AnimationClip> BenchClip() {
    using quill::AnimationCurve;
    auto clip = std::make_shared<quill::AnimationClip>("Bob", 1.0f, quill::WrapMode::Loop);
    clip->AddCurve("", "", "position.y", AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}));
    clip->AddCurve("", "", "rotation.y", AnimationCurve::Linear(0, 0, 1, 360));
    clip->AddCurve("Model", "", "scale.x", AnimationCurve({{0, 1}, {0.25f, 1.2f}, {0.75f, 0.8f}, {1, 1}}));
    clip->AddCurve("Model", "", "scale.z", AnimationCurve({{0, 1}, {0.25f, 1.2f}, {0.75f, 0.8f}, {1, 1}}));
    clip->AddCurve("Model", "", "position.x", AnimationCurve::Linear(0, -1, 1, 1));
    clip->AddEvent(0.5f, "Tick");
    return clip;
}

// `play` false: the same objects with nothing playing, the frame's cost without animation work.
void AnimatedObjectsFrame(benchmark::State& state, bool play) {
    quill::Log::SetEcho(false);
    quill::Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    auto clip = BenchClip();
    for (int i = 0; i < count; ++i) {
        quill::GameObject* o = quill::GameObject::Create("Animated");
        quill::GameObject::Create("Model", &o->GetTransform());
        o->AddComponent<BenchEventSink>();
        auto* anim = o->AddComponent<quill::Animation>();
        anim->AddClip("Bob", clip);
        if (!play) continue;
        anim->Play("Bob");
        anim->State("Bob")->SetTime(static_cast<float>(i) / count);  // desynchronised, as levels do
    }
    runtime.Step(1.0 / 60.0);
    for (auto _ : state) runtime.Step(1.0 / 60.0);
    state.counters["time_per_animated_object"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_AnimatedObjectsFrame(benchmark::State& state) { AnimatedObjectsFrame(state, true); }
void BM_StillObjectsFrame(benchmark::State& state) { AnimatedObjectsFrame(state, false); }
BENCHMARK(BM_AnimatedObjectsFrame)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillObjectsFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same frame with two states cross-fading on every object (the character's walk switches).
void BM_CrossFadingObjectsFrame(benchmark::State& state) {
    quill::Log::SetEcho(false);
    quill::Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    auto clip = BenchClip();
    std::vector<quill::Animation*> anims;
    for (int i = 0; i < count; ++i) {
        quill::GameObject* o = quill::GameObject::Create("Animated");
        quill::GameObject::Create("Model", &o->GetTransform());
        o->AddComponent<BenchEventSink>();
        auto* anim = o->AddComponent<quill::Animation>();
        anim->AddClip("A", clip);
        anim->AddClip("B", clip);
        anim->Play("A");
        anims.push_back(anim);
    }
    runtime.Step(1.0 / 60.0);
    bool toB = true;
    for (auto _ : state) {
        for (auto* a : anims) a->CrossFade(toB ? "B" : "A", 10.0f);  // long fades: both states stay weighted
        toB = !toB;
        runtime.Step(1.0 / 60.0);
    }
    state.counters["time_per_animated_object"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrossFadingObjectsFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
