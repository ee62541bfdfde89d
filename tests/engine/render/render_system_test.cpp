// The scene side of rendering: material instances, camera culling and order in the null backend, per-camera
// events, screen conversions, line renderer spaces, render settings and primitive meshes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// Builds cameras, renderers and canvases in a headless runtime, steps it, and reads what the null
// backend recorded for the last frame. A frame holds one pass per camera drawn, in drawing order,
// with the renderers and the fog state of that pass, and the canvases if recording them is
// switched on. Scene changes reach the record only through another Step(), so the tests step again
// before they look. Screen conversions, line positions, render settings and primitive meshes are
// queried directly, without a frame.
class RenderTest : public test::HeadlessFixture {
protected:
    // The cast is unchecked, so it holds only while the headless runtime draws with the null
    // backend.
    NullRenderBackend& Null() { return static_cast<NullRenderBackend&>(RenderSystem::Of(*runtime)->Backend()); }

    // The mask has one bit per layer, so 1 << 5 sees layer 5 alone and -1 sees every layer. Lower
    // depths draw first.
    Camera* MakeCamera(const std::string& name, float depth, int mask) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->depth = depth;
        c->cullingMask = mask;
        return c;
    }
    // The layer belongs to the object, not to the renderer, and is what a camera's cullingMask is
    // tested against.
    MeshRenderer* MakeBox(const std::string& name, int layer) {
        GameObject* o = GameObject::Create(name);
        o->SetLayer(layer);
        auto* r = o->AddComponent<MeshRenderer>();
        r->primitive = PrimitiveType::Box;
        return r;
    }
    // Sorted, so that comparisons do not depend on the draw order within a pass. Expected lists
    // must therefore be written in alphabetical order.
    static std::vector<std::string> Names(const NullRenderBackend::CameraPass& pass) {
        std::vector<std::string> out;
        for (const auto& r : pass.renderers) out.push_back(r->GetGameObject().Name());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(RenderTest, MaterialInstancesArePerRenderer) {
    MeshRenderer* a = MakeBox("A", 0);
    MeshRenderer* b = MakeBox("B", 0);
    auto shared = std::make_shared<Material>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // Changed only after both renderers were given the material, which shows that they refer to
    // this one object and hold no copy.
    shared->color = Color::Red;
    EXPECT_EQ(a->SharedMaterial().color, Color::Red);
    EXPECT_EQ(b->SharedMaterial().color, Color::Red);

    a->MaterialInstance().color = Color::Black;
    // The second call has to return the copy made by the first. A fresh copy of the shared
    // material would lose the black set just above.
    a->MaterialInstance().textureOffset = {0.5f, 0.0f};
    EXPECT_EQ(a->SharedMaterial().color, Color::Black);  // a now draws its own copy
    EXPECT_EQ(b->SharedMaterial().color, Color::Red);
    EXPECT_EQ(b->SharedMaterial().textureOffset, Vec2(0.0f));
    EXPECT_EQ(shared->color, Color::Red);
    EXPECT_TRUE(a->HasMaterialInstance());
    EXPECT_FALSE(b->HasMaterialInstance());

    // Content writes the material as a record.
    const TypeInfo* type = TypeRegistry::Find("MeshRenderer");
    ASSERT_NE(type, nullptr);
    // The record is applied to b while it still uses the shared material, yet that one stays red
    // below: the write must end in a material of b's own.
    EXPECT_TRUE(type->SetField(*b, "material", {{"color", "#00FF00"}, {"mainTexture", "Wood"}, {"textureScale", {2, 2}}}));
    EXPECT_EQ(b->SharedMaterial().color, Color::Green);
    EXPECT_EQ(b->SharedMaterial().mainTexture, "Wood");
    EXPECT_EQ(shared->color, Color::Red);
    // An unknown key inside the record and an unknown enum name both make SetField return false.
    EXPECT_FALSE(type->SetField(*b, "material", {{"colour", "#00FF00"}}));
    EXPECT_FALSE(type->SetField(*b, "primitive", "Teapot"));
}

TEST_F(RenderTest, CamerasDrawByDepthWithTheirLayersVisibleRenderersOnly) {
    const int ui = 5;
    Camera* world = MakeCamera("World", 1.0f, 1 << 0);
    Camera* overlay = MakeCamera("Overlay", 2.0f, 1 << ui);
    Camera* backdrop = MakeCamera("Backdrop", -1.0f, -1);
    // Depth 0 puts this camera between Backdrop at -1 and World at 1, so once enabled it takes
    // index 1 and moves the later ones up.
    Camera* off = MakeCamera("Off", 0.0f, -1);
    off->SetEnabled(false);

    MakeBox("Ground", 0);
    MakeBox("Badge", ui);
    MakeBox("Hidden", 0)->SetEnabled(false);
    MakeBox("Inactive", 0)->GetGameObject().SetActive(false);
    MakeBox("Empty", 0)->primitive = PrimitiveType::None;  // nothing to draw
    auto* line = GameObject::Create("Rope")->AddComponent<LineRenderer>();
    line->SetPositionCount(1);  // a single point draws nothing
    GameObject::Create("Label")->AddComponent<TextMesh>()->text = "7";

    Step();
    const auto& frame = Null().LastFrame();
    ASSERT_EQ(frame.cameras.size(), 3u);
    EXPECT_EQ(frame.cameras[0].camera.Get(), backdrop);
    EXPECT_EQ(frame.cameras[1].camera.Get(), world);
    EXPECT_EQ(frame.cameras[2].camera.Get(), overlay);
    // Backdrop's mask of -1 takes in both layers, while World sees layer 0 only. Label was given
    // no layer and shows up with the layer 0 objects.
    EXPECT_EQ(Names(frame.cameras[0]), (std::vector<std::string>{"Badge", "Ground", "Label"}));
    EXPECT_EQ(Names(frame.cameras[1]), (std::vector<std::string>{"Ground", "Label"}));
    EXPECT_EQ(Names(frame.cameras[2]), (std::vector<std::string>{"Badge"}));

    // Toggling drawing, activation and camera flags shows up the next frame.
    runtime->FindObject("Ground")->SetActive(false);
    line->SetPositionCount(2);
    off->SetEnabled(true);
    world->cullingMask = 0;
    Step();
    const auto& next = Null().LastFrame();
    ASSERT_EQ(next.cameras.size(), 4u);
    EXPECT_EQ(next.cameras[1].camera.Get(), off);
    EXPECT_EQ(Names(next.cameras[1]), (std::vector<std::string>{"Badge", "Label", "Rope"}));
    // A camera whose mask is 0 still gets its pass, which is why four cameras are counted, but the
    // pass has no renderers.
    EXPECT_TRUE(next.cameras[2].renderers.empty());
}

TEST_F(RenderTest, MainCameraIsTheTaggedOneElseTheFirstByDepth) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* a = MakeCamera("A", 3.0f, -1);
    Camera* b = MakeCamera("B", 1.0f, -1);
    // No camera is tagged yet, so depth decides: 1 comes before 3 although A was created first.
    EXPECT_EQ(Camera::Main(), b);
    a->GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), a);
    a->SetEnabled(false);  // a disabled camera only carries a pose
    EXPECT_EQ(Camera::Main(), b);
}

TEST_F(RenderTest, BeforeAndAfterRenderRunPerCameraAroundItsDraw) {
    Camera* menu = MakeCamera("Menu", 0.0f, -1);
    Camera* preview = MakeCamera("Preview", 1.0f, -1);
    RenderSettings::Current().fog = true;
    std::vector<std::string> order;
    // Shared by the two handlers below, which capture it by reference: the first stores the fog
    // state and the second restores it.
    bool savedFog = false;
    // The preview camera draws without fog and puts it back afterwards.
    Connection before = preview->BeforeRender().Subscribe([&](Camera& c) {
        order.push_back(c.GetGameObject().Name() + ".before");
        savedFog = RenderSettings::Current().fog;
        RenderSettings::Current().fog = false;
    });
    Connection after = preview->AfterRender().Subscribe([&](Camera& c) {
        order.push_back(c.GetGameObject().Name() + ".after");
        RenderSettings::Current().fog = savedFog;
    });
    Connection menuBefore = menu->BeforeRender().Subscribe([&](Camera& c) { order.push_back("Menu.before"); });
    Connection menuAfter = menu->AfterRender().Subscribe([&](Camera& c) { order.push_back("Menu.after"); });

    Step();
    // Each camera finishes its after event before the next one begins, so a setting changed for
    // one pass can be undone in time for the next.
    EXPECT_EQ(order, (std::vector<std::string>{"Menu.before", "Menu.after", "Preview.before", "Preview.after"}));
    const auto& frame = Null().LastFrame();
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_TRUE(frame.cameras[0].fog);
    EXPECT_FALSE(frame.cameras[1].fog);
    EXPECT_TRUE(RenderSettings::Current().fog);

    // A camera disabled by an earlier handler is skipped in the same frame.
    Connection disabler = menu->AfterRender().Subscribe([&](Camera&) { preview->SetEnabled(false); });
    order.clear();
    Step();
    // Menu has the lower depth, so its after event runs before Preview's turn. Neither of
    // Preview's handlers is called, and no pass is recorded for it.
    EXPECT_EQ(order, (std::vector<std::string>{"Menu.before", "Menu.after"}));
    EXPECT_EQ(Null().LastFrame().cameras.size(), 1u);
}

TEST_F(RenderTest, ScreenPointsAndRaysRoundTrip) {
    struct Case {
        const char* name;
        bool orthographic;
        Vec3 position;
        Vec3 euler;
    };
    const Case cases[] = {
        {"perspective ahead", false, {0, 0, 0}, {0, 0, 0}},
        {"perspective turned", false, {3, 5, -10}, {30, 45, 0}},
        {"orthographic turned", true, {-2, 8, 1}, {60, -90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c.name, 0.0f, -1);
        cam->orthographic = c.orthographic;
        cam->fieldOfView = 50.0f;
        cam->GetTransform().SetPosition(c.position);
        cam->GetTransform().SetEulerAngles(c.euler);
        // The offset is given in the camera's own axes, so the point lies 12 units ahead and a
        // little off centre whatever the pose of the case.
        const Vec3 world = c.position + cam->GetTransform().Rotation() * Vec3(1.5f, -0.7f, 12.0f);

        const Vec3 screen = cam->WorldToScreenPoint(world);
        // z is the depth along the view direction, not the distance to the point, which would be
        // about 12.11 here.
        EXPECT_NEAR(screen.z, 12.0f, 1e-3f);
        const Vec3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f);

        const Ray ray = cam->ScreenPointToRay(Vec2(screen));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The dot product is a distance along the ray only because the direction has unit length.
        // Measuring from ray.origin instead of the camera position lets the check hold for
        // orthographic rays too.
        const float along = glm::dot(world - ray.origin, ray.direction);
        EXPECT_NEAR(glm::distance(ray.GetPoint(along), world), 0.0f, 1e-3f);

        // The projection matrix agrees with the conversions.
        const Vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * Vec4(world, 1.0f);
        // Dividing by w gives a range of -1 to 1 across the view, which is then mapped to pixels:
        // 0 becomes 540 of the 1080 across.
        EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * 1080.0f, screen.x, 0.05f);
        EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f * 1920.0f, screen.y, 0.05f);
    }

    // Screen pixels: origin bottom-left, x to the right, y up; the view centre is straight ahead.
    Camera* cam = MakeCamera("Plain", 0.0f, -1);
    const Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 540.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 960.0f, 1e-3f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 540.0f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 960.0f);
    // A negative z is how a caller can tell that the point lies behind the camera.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0.0f);
    // Half the vertical field of view reaches the top edge.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, std::tan(glm::radians(30.0f)) * 10.0f, 10}).y, 1920.0f, 0.05f);
}

TEST_F(RenderTest, LinePointsInLocalOrWorldSpace) {
    GameObject* o = GameObject::Create("Basket");
    o->GetTransform().SetPosition({1, 0, 0});
    o->GetTransform().SetEulerAngles({0, 90, 0});
    o->GetTransform().SetLocalScale(Vec3(2.0f));
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositionCount(4);
    EXPECT_EQ(line->PositionCount(), 4);
    line->SetPosition(1, {0, 0, 1});
    line->SetPosition(3, {0, 1, 0});

    std::vector<Vec3> world = line->WorldPositions();
    ASSERT_EQ(world.size(), 4u);
    EXPECT_NEAR(glm::distance(world[1], Vec3(0, 0, 1)), 0.0f, 1e-5f);  // world space: as set
    line->useWorldSpace = false;
    world = line->WorldPositions();
    // Point 0 was never set and is still zero, so in local space it lands on the object's own
    // position.
    EXPECT_NEAR(glm::distance(world[0], Vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(world[1], Vec3(3, 0, 0)), 0.0f, 1e-5f);  // forward turned to +x, scaled by 2
    // Scaling turns (0, 1, 0) into (0, 2, 0), the turn about y leaves that alone, and the object's
    // position adds 1 to x.
    EXPECT_NEAR(glm::distance(world[3], Vec3(1, 2, 0)), 0.0f, 1e-5f);
    // GetPosition returns the point as it was stored. Only WorldPositions applies the transform.
    EXPECT_EQ(line->GetPosition(1), Vec3(0, 0, 1));

    line->SetPositionCount(2);
    EXPECT_EQ(line->PositionCount(), 2);
    // An index past the end is logged and does not extend the line, and a negative count below is
    // taken as 0.
    line->SetPosition(5, {9, 9, 9});
    EXPECT_TRUE(LoggedContaining("point 5 is out of range"));
    line->SetPositionCount(-3);
    EXPECT_EQ(line->PositionCount(), 0);
}

TEST_F(RenderTest, RenderSettingsBelongToTheRuntime) {
    RenderSettings& s = RenderSettings::Current();
    EXPECT_EQ(&s, runtime->Service<RenderSettings>());
    s.shadowDistance = 100.0f;
    EXPECT_EQ(RenderSettings::Current().shadowDistance, 100.0f);
    EXPECT_EQ(s.Sun(), nullptr);
    auto* point = GameObject::Create("Lamp")->AddComponent<Light>();
    // The lamp exists before the sun, so Sun() cannot simply take the first light. With the sun
    // disabled it returns null and does not fall back to the lamp.
    point->type = LightType::Point;
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    EXPECT_EQ(s.Sun(), sun);
    sun->SetEnabled(false);
    EXPECT_EQ(s.Sun(), nullptr);
}

TEST_F(RenderTest, ParticleRendererDrawsOnlyLiveParticlesAndTintsThroughItsMaterial) {
    MakeCamera("Cam", 0.0f, -1);
    GameObject* o = GameObject::Create("Sparks");
    auto* ps = o->AddComponent<ParticleSystem>();
    auto* r = o->AddComponent<ParticleSystemRenderer>();
    // Clears as well as stops, so that no particle is alive when the first frame is drawn.
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    Step();
    EXPECT_TRUE(Null().LastFrame().cameras[0].renderers.empty());
    ps->Play();
    // Runs for 0.6 s on the default settings, which have to emit at least one particle in that
    // time.
    Step(3, 0.2);
    ASSERT_EQ(Null().LastFrame().cameras[0].renderers.size(), 1u);
    r->MaterialInstance().color = Color::Yellow;
    EXPECT_EQ(r->SharedMaterial().color, Color::Yellow);
}

TEST_F(RenderTest, PrimitiveMeshesAreClosedAndSized) {
    struct Case {
        PrimitiveType type;
        Vec3 size;
    };
    // Sizes are full extents: capsule and cylinder are 2 high, the plane lies flat in y and the
    // quad is flat in z.
    const Case cases[] = {{PrimitiveType::Box, {1, 1, 1}},      {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}}};
    for (const Case& c : cases) {
        auto mesh = Mesh::Primitive(c.type);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->TriangleCount(), 0u);
        EXPECT_EQ(mesh->positions.size(), mesh->normals.size());
        EXPECT_EQ(mesh->positions.size(), mesh->uvs.size());
        // ASSERT leaves the test at the first bad index, where EXPECT would report each one.
        for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size());
        const Vec3 size = mesh->Bounds().Size();
        EXPECT_NEAR(glm::distance(size, c.size), 0.0f, 1e-4f) << static_cast<int>(c.type);
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::None), nullptr);
}

TEST_F(RenderTest, UiCanvasesComeLastBySortOrderWhenRecorded) {
    auto* hud = GameObject::Create("Hud")->AddComponent<Canvas>();
    hud->sortOrder = 5;
    auto* menu = GameObject::Create("Menu")->AddComponent<Canvas>();
    menu->sortOrder = -1;
    // A canvas below another canvas gets no entry of its own, and neither does the inactive one,
    // so two of the four are recorded.
    GameObject::Create("Nested", &hud->GetTransform())->AddComponent<Canvas>();
    GameObject::Create("Off")->AddComponent<Canvas>()->GetGameObject().SetActive(false);
    Step();
    // Canvases are recorded only on request, so this frame lists none although active ones exist.
    EXPECT_TRUE(Null().LastFrame().canvases.empty());
    Null().SetRecordUi(true);
    Step();
    const auto& canvases = Null().LastFrame().canvases;
    ASSERT_EQ(canvases.size(), 2u);
    EXPECT_EQ(canvases[0].Get(), menu);
    EXPECT_EQ(canvases[1].Get(), hud);
}

TEST_F(RenderTest, ACanvasNamingACameraDrawsRightAfterItAndTheOthersOnTop) {
    Camera* menuCamera = MakeCamera("MenuCamera", 1.0f, -1);
    Camera* wheelCamera = MakeCamera("WheelCamera", 1.5f, -1);
    auto* overlay = GameObject::Create("Overlay")->AddComponent<Canvas>();
    overlay->sortOrder = -5;  // no camera: over everything, whatever its sort order
    auto* page = GameObject::Create("Page")->AddComponent<Canvas>();
    page->camera = wheelCamera;
    // Sorts below the menu's 20, yet the page comes later: the cameras' depths, 1.0 and 1.5,
    // decide before sortOrder does.
    page->sortOrder = -10;
    auto* menu = GameObject::Create("Menu")->AddComponent<Canvas>();
    menu->camera = menuCamera;
    menu->sortOrder = 20;
    Null().SetRecordUi(true);
    Step();
    const auto& frame = Null().LastFrame();
    ASSERT_EQ(frame.cameras.size(), 2u);
    ASSERT_EQ(frame.canvases.size(), 3u);
    EXPECT_EQ(frame.canvases[0].Get(), menu);
    // camerasBefore runs parallel to canvases and holds how many camera passes were drawn ahead of
    // each.
    EXPECT_EQ(frame.camerasBefore[0], 1u) << "the menu canvas lies between the two cameras";
    EXPECT_EQ(frame.canvases[1].Get(), page);
    EXPECT_EQ(frame.camerasBefore[1], 2u);
    EXPECT_EQ(frame.canvases[2].Get(), overlay);

    wheelCamera->SetEnabled(false);
    Step();
    ASSERT_EQ(Null().LastFrame().canvases.size(), 2u) << "a canvas hides with its camera";
}

TEST_F(RenderTest, NullBackendReadsBackTheClearColour) {
    Camera* cam = MakeCamera("Cam", 0.0f, -1);
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Red;
    Step();
    PixelImage image = Null().ReadPixels(0, 0, 4, 2);
    // Four bytes per pixel, so 4 by 2 pixels make 32 bytes. The checks below read the first
    // pixel's red, green and alpha.
    ASSERT_EQ(image.rgba.size(), 4u * 2u * 4u);
    EXPECT_EQ(image.rgba[0], 255);
    EXPECT_EQ(image.rgba[1], 0);
    EXPECT_EQ(image.rgba[3], 255);
    // A width of zero gives an empty image.
    EXPECT_TRUE(Null().ReadPixels(0, 0, 0, 5).rgba.empty());
}

TEST_F(RenderTest, ABackendThatCullsGetsWhatTheViewSeesAndHearsOfTheRest) {
    Null().SetCullsToView(true);
    Camera* camera = MakeCamera("Camera", 0.0f, -1);
    camera->GetTransform().SetPosition({0, 0, -10});  // looking along +z
    MakeBox("Ahead", 0)->GetTransform().SetPosition({0, 0, 5});
    MakeBox("Behind", 0)->GetTransform().SetPosition({0, 0, -20});
    MakeBox("Beyond the far plane", 0)->GetTransform().SetPosition({0, 0, 2000});
    MeshRenderer* edge = MakeBox("Reaching in", 0);
    // At 10 units ahead, a 60 degree vertical view on a 1080 by 1920 screen reaches about 3.25 to
    // each side, so the end at x -2 is inside while the centre at -8 is not.
    edge->GetTransform().SetPosition({-8, 0, 0});  // from x -14 to -2: its centre is out of view, its end in it
    edge->GetTransform().SetLocalScale({12, 1, 1});
    // Stands exactly where Behind does, so only its layer can keep it out of the outOfView list.
    MakeBox("Other layer", 3)->GetTransform().SetPosition({0, 0, -20});
    auto* line = GameObject::Create("Rope")->AddComponent<LineRenderer>();  // no box: never culled
    line->SetPositionCount(2);
    line->SetPosition(0, {0, 0, -30});
    line->SetPosition(1, {1, 0, -30});
    camera->cullingMask = ~(1 << 3);

    Step();
    const auto& pass = Null().LastFrame().cameras.at(0);
    EXPECT_EQ(Names(pass), (std::vector<std::string>{"Ahead", "Reaching in", "Rope"}));
    std::vector<std::string> out;
    for (const auto& r : pass.outOfView) out.push_back(r->GetGameObject().Name());
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<std::string>{"Behind", "Beyond the far plane"})) << "off its layers is not even that";

    // Turning the camera round brings the one behind into view.
    camera->GetTransform().SetRotation(FromEuler({0, 180, 0}));
    Step();
    // The camera at z -10 now looks along -z, so the box at -20 is 10 units ahead, while the boxes
    // at z 0 and 5 have dropped behind it.
    EXPECT_EQ(Names(Null().LastFrame().cameras.at(0)), (std::vector<std::string>{"Behind", "Rope"}));
}

}  // namespace
}  // namespace quill
