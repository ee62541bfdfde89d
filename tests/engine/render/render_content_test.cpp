// Render components read from scene files: every field kind they use, and a clear error for bad values.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/ContentLibrary.h"

namespace quill {
namespace {

using RenderContentTest = test::ContentFixture;

// Writes small JSON scenes through the fixture, loads them by name into the runtime, and reads the
// resulting components back from the objects that carry them. Each test writes its scene before it
// calls Library(), then loads it. The outcomes differ: a well-formed scene is checked field by
// field and then stepped, a value of the wrong shape makes the load fail with a message in
// Errors(), and values above the particle caps are reported by CheckScene yet still load, clamped.
TEST_F(RenderContentTest, SceneWithCameraMeshLightAndParticles) {
    Write("scenes/Stage.json", R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false, "fieldOfView": 40,
            "depth": 2, "cullingMask": 3, "clearFlags": "SolidColor", "backgroundColor": "#102030"}]},
        {"name": "Sun", "components": [{"type": "Light", "lightType": "Directional", "intensity": 0.8}]},
        {"name": "Crate", "components": [{"type": "MeshRenderer", "primitive": "Capsule", "castShadows": false,
            "material": {"color": [1, 0, 0], "textureOffset": [0.25, 0]}}]},
        {"name": "Dust", "components": [{"type": "ParticleSystem", "looping": false, "duration": 1,
            "startLifetime": [0.5, 1], "startColor": {"min": "#FFFFFF", "max": "#808080"},
            "shape": {"type": "Sphere", "radius": 0.2}, "simulationSpace": "World",
            "bursts": [{"time": 0, "count": 12}], "emissionRate": 0}]}
    ]})");
    Library();
    ASSERT_TRUE(runtime->LoadSceneNow("Stage")) << (Errors().empty() ? "" : Errors().front());

    auto* cam = runtime->FindObject("Cam")->GetComponent<Camera>();
    EXPECT_FALSE(cam->Enabled());
    EXPECT_EQ(cam->fieldOfView, 40.0f);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    // Mask 3 is binary 11, so layers 0 and 1 are seen and layer 2 is the first one left out.
    EXPECT_TRUE(cam->SeesLayer(1));
    EXPECT_FALSE(cam->SeesLayer(2));
    EXPECT_EQ(Camera::Main(), nullptr);  // the only camera is a disabled pose marker

    auto* crate = runtime->FindObject("Crate")->GetComponent<MeshRenderer>();
    EXPECT_EQ(crate->GetMesh(), Mesh::Primitive(PrimitiveType::Capsule));
    EXPECT_EQ(crate->SharedMaterial().color, Color::Red);
    EXPECT_EQ(crate->SharedMaterial().textureOffset, Vec2(0.25f, 0.0f));

    auto* dust = runtime->FindObject("Dust")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(dust->IsPlaying());
    Step(1, 0.1);
    // The burst at time 0 is the sole source, since emissionRate is 0, and the shortest lifetime
    // of 0.5 s outlasts this 0.1 s step, so the count is exact.
    EXPECT_EQ(dust->ParticleCount(), 12);
    Step(12, 0.1);
    // By now 1.3 s have passed: the 1 s duration is over, the system does not loop, and even the
    // longest lifetime of 1 s has run out.
    EXPECT_FALSE(dust->IsPlaying());
}

TEST_F(RenderContentTest, BadValuesNameFileObjectAndField) {
    Write("scenes/Broken.json", R"({"objects": [
        {"name": "Fx", "components": [{"type": "ParticleSystem", "startSpeed": [1, 2, 3]}]}
    ]})");
    Library();
    EXPECT_FALSE(runtime->LoadSceneNow("Broken"));
    ASSERT_FALSE(Errors().empty());
    const std::string e = Errors().front();
    EXPECT_NE(e.find("Broken"), std::string::npos) << e;
    EXPECT_NE(e.find("Fx"), std::string::npos) << e;
    EXPECT_NE(e.find("startSpeed"), std::string::npos) << e;
    EXPECT_NE(e.find("a number or [min, max]"), std::string::npos) << e;
}

// A system asking for more than the caps is a content error for the checker and, loaded anyway, is clamped
// with one warning and stays bounded.
TEST_F(RenderContentTest, ParticleValuesBeyondTheCapsAreCheckedAndClamped) {
    Write("scenes/Storm.json", R"({"objects": [
        {"name": "Fx", "components": [{"type": "ParticleSystem", "maxParticles": 100000000, "emissionRate": 1e30,
            "startLifetime": 100, "bursts": [{"time": 0, "count": 1e9, "cycles": 0, "interval": 0.001}]}]}
    ]})");
    ContentLibrary& lib = Library();
    const std::vector<ContentError> errors = lib.CheckScene("Storm");
    // The lifetime of 100 and the cycles value of 0 raise no error. The indexing below relies on
    // this size.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].field, "ParticleSystem.maxParticles");
    EXPECT_EQ(errors[1].field, "ParticleSystem.emissionRate");
    EXPECT_EQ(errors[2].field, "ParticleSystem.bursts[0].count");
    EXPECT_NE(errors[0].message.find("above the cap of 10000"), std::string::npos) << errors[0].ToString();

    ASSERT_TRUE(runtime->LoadSceneNow("Storm"));
    auto* fx = runtime->FindObject("Fx")->GetComponent<ParticleSystem>();
    EXPECT_EQ(fx->maxParticles, ParticleSystem::kMaxParticlesCap);
    EXPECT_EQ(fx->emissionRate, ParticleSystem::kEmissionRateCap);
    Step(3, 0.5);
    // With lifetimes of 100 s nothing dies within these 1.5 s, so the count sits at the cap
    // however much the burst and the rate ask for.
    EXPECT_EQ(fx->ParticleCount(), ParticleSystem::kMaxParticlesCap);
}

}  // namespace
}  // namespace quill
