// The draw-on-read backend: frames nobody reads are never handed on; a read hands on the frame it is about, once,
// as the render system asked for it (camera order, the settings each camera saw, the canvases), minus what was
// destroyed in between.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawOnReadBackend.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

class DrawOnReadTest : public test::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        auto inner = std::make_unique<NullRenderBackend>();
        inner->SetRecordUi(true);
        null = inner.get();
        auto wrapper = std::make_unique<DrawOnReadBackend>(std::move(inner));
        backend = wrapper.get();
        RenderSystem::Of(*runtime)->SetBackend(std::move(wrapper));
    }
    Camera* MakeCamera(const std::string& name, float depth, Color background) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->depth = depth;
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = background;
        return c;
    }
    MeshRenderer* MakeBox(const std::string& name) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->primitive = PrimitiveType::Box;
        return r;
    }
    NullRenderBackend* null = nullptr;
    DrawOnReadBackend* backend = nullptr;
};

TEST_F(DrawOnReadTest, OnlyAFrameThatIsReadIsDrawnOnceAsItWasAskedFor) {
    Camera* world = MakeCamera("World", 0.0f, Color::Red);
    Camera* preview = MakeCamera("Preview", 1.0f, Color::Blue);
    MakeBox("Box");
    GameObject::Create("Canvas")->AddComponent<Canvas>();
    RenderSettings::Current().fog = true;
    // The preview camera draws without fog and puts it back afterwards: the read must see it as drawn.
    Connection before = preview->BeforeRender().Subscribe([](Camera&) { RenderSettings::Current().fog = false; });
    Connection after = preview->AfterRender().Subscribe([](Camera&) { RenderSettings::Current().fog = true; });

    Step(5);
    EXPECT_EQ(null->FramesDrawn(), 0u) << "no frame was read";

    const PixelImage pixels = backend->ReadPixels(0, 0, 2, 2);
    EXPECT_EQ(null->FramesDrawn(), 1u);
    const NullRenderBackend::Frame& frame = null->LastFrame();
    EXPECT_EQ(frame.frame, runtime->GetTime().frameCount) << "the last frame the render system drew";
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_EQ(frame.cameras[0].camera.Get(), world);
    EXPECT_EQ(frame.cameras[1].camera.Get(), preview);
    EXPECT_TRUE(frame.cameras[0].fog);
    EXPECT_FALSE(frame.cameras[1].fog);
    EXPECT_EQ(frame.cameras[0].renderers.size(), 1u);
    ASSERT_EQ(frame.canvases.size(), 1u);
    EXPECT_EQ(frame.camerasBefore[0], 2u) << "the canvas over both cameras";
    ASSERT_FALSE(pixels.rgba.empty());
    EXPECT_EQ(pixels.rgba[2], 255) << "the wrapped backend's picture: the last solid-colour camera's blue";

    backend->ReadPixels(0, 0, 1, 1);
    EXPECT_EQ(null->FramesDrawn(), 1u) << "a second read of the same frame draws nothing more";
    Step();
    backend->ReadPixels(0, 0, 1, 1);
    EXPECT_EQ(null->FramesDrawn(), 2u);
    EXPECT_EQ(backend->FramesDrawn(), 2u);
}

TEST_F(DrawOnReadTest, WhatIsDestroyedBeforeTheReadIsLeftOut) {
    MakeCamera("World", 0.0f, Color::Red);
    Camera* gone = MakeCamera("Gone", 1.0f, Color::Blue);
    MeshRenderer* box = MakeBox("Box");
    MakeBox("Kept");
    // Destroyed after the frame was drawn and gone by the frame's end, before anything read it.
    runtime->AddStageHook(FrameStage::Render, [&] {
        runtime->Destroy(box->GetGameObject());
        runtime->Destroy(gone->GetGameObject());
    });
    Step();
    backend->ReadPixels(0, 0, 1, 1);
    const NullRenderBackend::Frame& frame = null->LastFrame();
    ASSERT_EQ(frame.cameras.size(), 1u);
    ASSERT_EQ(frame.cameras[0].renderers.size(), 1u);
    EXPECT_EQ(frame.cameras[0].renderers[0]->GetGameObject().Name(), "Kept");
}

TEST_F(DrawOnReadTest, WhatACameraLeftOutOfViewReachesTheWrappedBackendWithThatCamera) {
    // The wrapped backend culls, and draws shadows of what is out of view: the deferred frame must hand that on.
    null->SetCullsToView(true);
    Camera* camera = MakeCamera("World", 0.0f, Color::Red);
    camera->GetTransform().SetPosition({0, 0, -10});
    MakeBox("InView");
    MakeBox("Behind")->GetTransform().SetPosition({0, 0, -30});
    Step();
    backend->ReadPixels(0, 0, 1, 1);
    const NullRenderBackend::Frame& frame = null->LastFrame();
    ASSERT_EQ(frame.cameras.size(), 1u);
    ASSERT_EQ(frame.cameras[0].renderers.size(), 1u);
    EXPECT_EQ(frame.cameras[0].renderers[0]->GetGameObject().Name(), "InView");
    ASSERT_EQ(frame.cameras[0].outOfView.size(), 1u);
    EXPECT_EQ(frame.cameras[0].outOfView[0]->GetGameObject().Name(), "Behind");
}

}  // namespace
}  // namespace quill
