// The window's OpenGL renderer drawn into a hidden window (SDL's off-screen driver, Mesa's software rasteriser):
// what each kind of renderer puts on the screen, read back through the engine's screen capture.
#include <SDL.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/desktop/DesktopAdOverlay.h"
#include "engine/desktop/DesktopSession.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PixelBuffer.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/gl/FontLibrary.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RuntimePictures.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// The pixel offsets in the tests below, such as 22 either side of centre column 48, fit this size.
// Another size moves the shapes out from under the sampled pixels.
constexpr int kWidth = 96;
constexpr int kHeight = 128;

// Opens a hidden window through SDL's off-screen driver, so no display is needed.
std::unique_ptr<DesktopSession> OpenHiddenSession(int width, int height, std::string& error) {
    // The last argument 0 keeps a driver already set in the environment. The variable has to be
    // there before the session opens, because SDL reads it when its video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DesktopWindow::Options o;
    o.width = width;
    o.height = height;
    // The tests address pixels by number, so the window must come out at exactly the size asked
    // for; SetUp asserts that it did.
    o.fitToDisplay = false;
    o.hidden = true;
    o.vsync = false;
    return DesktopSession::Open(o, error);
}

// Gives each test a hidden window attached to the headless runtime. A test builds its scene with
// the Make helpers, calls Frame to draw and read it, and judges single pixels or counts of them.
class GlRenderTest : public test::HeadlessFixture {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the bodies use the
    // session and its renderer without checking them again.
    void SetUp() override {
        std::string error;
        session = OpenHiddenSession(kWidth, kHeight, error);
        if (!session) GTEST_SKIP() << "no OpenGL window: " << error;
        session->Attach(*runtime, 0.0f);
        ASSERT_NE(session->Renderer(), nullptr) << "the OpenGL renderer did not start";
        ASSERT_EQ(Screen::Width(), kWidth);
        ASSERT_EQ(Screen::Height(), kHeight);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after SetUp skipped or failed, so the session can be null
        // here.
        if (session) session->Detach();
    }

    // Angles are in degrees: {0, 0, 0} looks along +z and {90, 0, 0} looks straight down. The
    // depth keeps its default, so a test with two cameras sets their order itself.
    Camera* MakeCamera(Vec3 position, Vec3 euler, Color background) {
        GameObject* o = GameObject::Create("Camera");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetRotation(FromEuler(euler));
        auto* c = o->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = background;
        return c;
    }
    // With PrimitiveType::None the caller hands over a mesh through SetMesh, and the colour given
    // here then acts as a tint over the colours of the mesh's parts.
    MeshRenderer* MakeMesh(const std::string& name, PrimitiveType type, Vec3 position, Color color, Vec3 scale = Vec3(1)) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->primitive = type;
        // Each mesh gets a material of its own, so giving one a colour can't recolour another.
        r->material = std::make_shared<Material>();
        r->material->color = color;
        return r;
    }
    // Runs one whole frame of a sixtieth of a second and then reads the full screen. Scene changes
    // must be made before the call to show in its picture. Row 0 of the result is the bottom of
    // the screen.
    PixelBuffer Frame() {
        session->Frame(1.0 / 60.0);
        return CaptureScreen(*runtime, 0, 0, Screen::Width(), Screen::Height());
    }
    // Compares channel by channel and ignores alpha. The default tolerance of 0.06 is about 15 of
    // 255 steps.
    static bool Near(Color a, Color b, float tolerance = 0.06f) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // Counts the pixels that pass the test. The minimum edge is included and the maximum left out,
    // so {0, 0} to {96, 128} visits x 0 to 95 and y 0 to 127. The bounds are cut to whole numbers
    // and not clamped to the picture.
    static int CountWhere(const PixelBuffer& p, const Rect& area, const std::function<bool(Color)>& test) {
        int n = 0;
        for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y)
            for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x) n += test(p.GetPixel(x, y));
        return n;
    }

    // Stays null when no window could be opened. It lives through the whole test, so references to
    // its renderer stay good until TearDown has run.
    std::unique_ptr<DesktopSession> session;
};

TEST_F(GlRenderTest, LitBoxInFrontOfTheCameraCoversTheCentreAndTheBackgroundTheRest) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color{1, 0, 0, 1});
    MakeMesh("Box", PrimitiveType::Box, {0, 0, 0}, Color{0.2f, 0.4f, 1.0f, 1});
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetRotation(FromEuler({0, 0, 0}));
    PixelBuffer p = Frame();
    ASSERT_EQ(p.Width(), kWidth);
    ASSERT_EQ(p.Height(), kHeight);
    // The sun shines along +z, straight onto the face the camera sees: full light plus ambient.
    Color centre = p.GetPixel(kWidth / 2, kHeight / 2);
    // Light 1 plus ambient 0.2 gives the factor 1.2: red 0.2 becomes 0.24 and green 0.4 becomes
    // 0.48, while blue would reach 1.2 and is held at 1.
    EXPECT_TRUE(Near(centre, Color{0.2f * 1.2f, 0.4f * 1.2f, 1.0f, 1}, 0.08f))
        << centre.r << " " << centre.g << " " << centre.b;
    // Two opposite corners lie well outside the unit box's outline, and they must show the clear
    // colour exactly as given, without any lighting.
    EXPECT_TRUE(Near(p.GetPixel(2, 2), Color::Red));
    EXPECT_TRUE(Near(p.GetPixel(kWidth - 3, kHeight - 3), Color::Red));
}

TEST_F(GlRenderTest, AModelsPartsDrawWithTheirVertexColoursTimesTheirMaterialsUnderTheRenderersTint) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black);
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetRotation(FromEuler({0, 0, 0}));
    // Two quads facing the camera, side by side: the left one's part is plain white over red vertices, the right
    // one's part is blue over white vertices.
    Mesh m;
    // The quads run from x -1.5 to -0.5 and from 0.5 to 1.5, which leaves a gap of one unit around
    // the centre of the screen.
    for (float x0 : {-1.5f, 0.5f})
        for (Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
            m.positions.push_back({x0 + c.x, c.y - 0.5f, 0});
            // The normals point along -z, towards the camera and against the sun's +z direction,
            // so both quads are fully lit.
            m.normals.push_back({0, 0, -1});
            m.uvs.push_back(c);
            m.colors.push_back(x0 < 0 ? Color{1, 0, 0, 1} : Color::White);
        }
    // Vertices 0 to 3 are the left quad and 4 to 7 the right one. Each triangle is wound so that
    // its geometric normal also points along -z: 0, 2, 1 goes (0,0), (1,1), (1,0). The other order
    // would turn the faces away from the camera.
    m.indices = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    // The first part takes indices 0 to 5 and the second 6 to 11. The numbers count indices, not
    // triangles or vertices.
    m.submeshes = {{0, 6, {Color::White, ""}}, {6, 6, {Color{0, 0, 1, 1}, ""}}};
    MeshRenderer* r = MakeMesh("Model", PrimitiveType::None, {0, 0, 0}, Color{1, 1, 0.5f, 1});
    r->SetMesh(std::make_shared<const Mesh>(std::move(m)));
    PixelBuffer p = Frame();
    const Color left = p.GetPixel(kWidth / 2 - 22, kHeight / 2), right = p.GetPixel(kWidth / 2 + 22, kHeight / 2);
    EXPECT_GT(left.r, 0.5f);
    EXPECT_LT(left.g + left.b, 0.1f) << left.g << " " << left.b;
    // Blue tinted by half blue.
    EXPECT_GT(right.b, 0.25f);
    EXPECT_LT(right.r + right.g, 0.1f) << right.r << " " << right.g;
    // Left is red times white times the tint (1, 1, 0.5), which is (1, 0, 0); right is white times
    // blue times the tint, which is (0, 0, 0.5). Under the same light the right one must be
    // darker, and it would not be if the tint were dropped.
    EXPECT_LT(right.b, left.r);
}

TEST_F(GlRenderTest, APartsTextureNamedByItsMaterialComesFromTheContentsTextures) {
    // A content folder with one texture: green on its lower half, blue on its upper half (rows bottom-up).
    const auto folder = std::filesystem::temp_directory_path() / ("quill_gl_textures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "textures");
    PixelBuffer picture(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, y < 2 ? Color{0, 1, 0, 1} : Color{0, 0, 1, 1});
    const std::vector<uint8_t> png = picture.EncodePng();
    // The stream is a temporary that closes at the end of this statement, so the picture is
    // complete on disk before the frame below needs it.
    std::ofstream(folder / "textures" / "Label.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Remembered because the current library is shared beyond this test, while the one made here
    // is a local that ends with it.
    ContentLibrary* before = ContentLibrary::Current();
    ContentLibrary content(folder);
    ContentLibrary::SetCurrent(&content);

    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black);
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetRotation(FromEuler({0, 0, 0}));
    Mesh m;
    for (Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
        // Carries the corners from 0..1 to -1..1, so (0, 0) lands at (-1, -1). The texture's row 0
        // therefore belongs at the quad's lower edge, and the green half must appear below the
        // centre.
        m.positions.push_back({c.x * 2 - 1, c.y * 2 - 1, 0});
        m.normals.push_back({0, 0, -1});
        m.uvs.push_back(c);
    }
    m.indices = {0, 2, 1, 0, 3, 2};
    // The material names the texture without folder or extension: "Label" has to lead to
    // textures/Label.png.
    m.submeshes = {{0, 6, {Color::White, "Label"}}};
    MakeMesh("Model", PrimitiveType::None, {0, 0, 0}, Color::White)->SetMesh(std::make_shared<const Mesh>(std::move(m)));
    PixelBuffer p = Frame();
    const Color low = p.GetPixel(kWidth / 2, kHeight / 2 - 10), high = p.GetPixel(kWidth / 2, kHeight / 2 + 10);
    EXPECT_GT(low.g, 0.5f);
    EXPECT_LT(low.b, 0.2f);
    EXPECT_GT(high.b, 0.5f);
    EXPECT_LT(high.g, 0.2f);
    // Must come before the local library is destroyed, or the shared pointer would be left
    // dangling. The checks above are EXPECTs, so a failed one still gets here.
    ContentLibrary::SetCurrent(before);
    std::error_code ec;
    // The error_code form doesn't throw, so a folder that can't be removed doesn't fail the test.
    std::filesystem::remove_all(folder, ec);
}

TEST_F(GlRenderTest, TheSunsShadowMapDarkensTheGroundWhereABoxStandsBetweenTheSunAndIt) {
    Camera* camera = MakeCamera({0, 12, 0.5f}, {90, 0, 0}, Color::Black);
    // The sun falls steeply towards +z: a box 3 above the ground throws its shadow 3 / tan(60) = 1.73 further on.
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetRotation(FromEuler({60, 0, 0}));
    // The centre at y -0.5 and a height of 1 put the ground's top at y 0, the level the shadow
    // distances are worked out for.
    MakeMesh("Ground", PrimitiveType::Box, {0, -0.5f, 0}, Color{0.8f, 0.8f, 0.8f, 1}, Vec3(20, 1, 20));
    MeshRenderer* box = MakeMesh("Box", PrimitiveType::Box, {0, 3, 0}, Color{0.8f, 0.2f, 0.2f, 1}, Vec3(0.6f));
    // Adds up the three channels of the pixel that shows a world point, so the result runs from 0
    // to 3. The point must be in view, and whatever covers it there is what gets measured.
    auto brightness = [&](const PixelBuffer& p, Vec3 world) {
        const Vec3 at = camera->WorldToScreenPoint(world);
        const Color c = p.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        return c.r + c.g + c.b;
    };
    // From y 12, z 0.5 the box hides the ground only from about z -0.6 to 0.25. Both spots lie
    // outside that, so the pixels show the ground and not the box.
    const Vec3 shadowSpot{0, 0, 1.73f}, litSpot{0, 0, -1.5f};
    PixelBuffer p = Frame();
    // Compared with a lit spot of the same frame rather than with a fixed value, so the check
    // doesn't depend on how bright the sun and the ambient light are.
    EXPECT_LT(brightness(p, shadowSpot), 0.75f * brightness(p, litSpot));
    // Not a dark patch of its own: without the box the same spot is as bright as the rest.
    box->castShadows = false;
    p = Frame();
    EXPECT_NEAR(brightness(p, shadowSpot), brightness(p, litSpot), 0.05f);
    // Nor with the shadows switched off.
    box->castShadows = true;
    // The box casts again by now, so only the renderer's own switch can keep the spot bright.
    session->Renderer()->SetShadows(false);
    p = Frame();
    EXPECT_NEAR(brightness(p, shadowSpot), brightness(p, litSpot), 0.05f);
}

TEST_F(GlRenderTest, EdgesAreSmoothedByMultisamplingOrEdgeSmoothingAndHardWithOneSampleAlone) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black);
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetRotation(FromEuler({0, 0, 0}));
    MeshRenderer* box = MakeMesh("Box", PrimitiveType::Box, {0, 0, 0}, Color::White, Vec3(2, 2, 0.1f));
    // Tilted by 20 degrees so that its edges cut through pixels at a slant. Upright edges could
    // fall between pixels and leave none partly covered.
    box->GetTransform().SetRotation(FromEuler({0, 0, 20}));
    // Pixels that are neither the face's colour nor the background: partly covered ones.
    auto partly = [&]() {
        // White on black makes red alone enough to tell coverage. The margin of 0.1 at both ends
        // leaves out the plain face and background. The camera faces the box's middle and sees
        // just its front, so no differently lit side is counted.
        const PixelBuffer p = Frame();
        const Color face = p.GetPixel(kWidth / 2, kHeight / 2);
        return CountWhere(p, Rect{{0, 0}, {kWidth, kHeight}}, [&](Color c) {
            return c.r > 0.1f && c.r < face.r - 0.1f;
        });
    };
    session->Renderer()->SetSamples(4);
    EXPECT_GT(partly(), 20);
    session->Renderer()->SetSamples(1);
    // With one sample a pixel is either wholly face or wholly background, so the count is exactly
    // 0, not merely small.
    EXPECT_EQ(partly(), 0);
    // Edge smoothing blends the steps of a one-sample edge too, and leaves the face and the background alone.
    session->Renderer()->SetEdgeSmoothing(1);
    // The sample count is still 1 from above, so these blended pixels can come only from the edge
    // smoothing.
    EXPECT_GT(partly(), 20);
    const PixelBuffer p = Frame();
    EXPECT_TRUE(Near(p.GetPixel(1, 1), Color::Black));
}

TEST_F(GlRenderTest, CamerasDrawByDepthAndSkipCulledLayers) {
    Camera* back = MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Green);
    back->depth = 0;
    Camera* front = MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black);
    front->depth = 1;
    // Clearing depth alone keeps the picture of the camera drawn before, while making sure that
    // its depths can't hide what this camera draws.
    front->clearFlags = CameraClearFlags::Depth;
    // Every layer but 5 for the front camera and layer 5 alone for the back one, so each box is
    // drawn by exactly one of them.
    front->cullingMask = ~(1 << 5);
    back->cullingMask = 1 << 5;
    // Left box on layer 5 (seen by the back camera only), right box on layer 0 (front camera only).
    MakeMesh("Left", PrimitiveType::Box, {-1.2f, 0, 0}, Color::White)->GetGameObject().SetLayer(5);
    MakeMesh("Right", PrimitiveType::Box, {1.2f, 0, 0}, Color::Yellow);
    PixelBuffer p = Frame();
    // x right on screen is +x in the world: the left box is on the left half.
    Color left = p.GetPixel(kWidth / 2 - 18, kHeight / 2);
    Color right = p.GetPixel(kWidth / 2 + 18, kHeight / 2);
    EXPECT_GT(left.r, 0.15f);
    EXPECT_NEAR(left.r, left.b, 0.02f) << "white box, grey when lit";
    EXPECT_GT(right.r, right.b + 0.1f) << "yellow box";
    EXPECT_TRUE(Near(p.GetPixel(1, 1), Color::Green)) << "the front camera keeps the back camera's colour";

    // The back camera now draws no mesh but still clears to green, and the front one still leaves
    // out layer 5. The left box's place must therefore show the bare clear colour.
    back->cullingMask = 0;
    p = Frame();
    EXPECT_TRUE(Near(p.GetPixel(kWidth / 2 - 18, kHeight / 2), Color::Green)) << "nothing left on layer 5 is seen";
}

TEST_F(GlRenderTest, FogTurnsFarSurfacesToTheFogColour) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black);
    MakeMesh("Near", PrimitiveType::Box, {-0.6f, 0, -2}, Color::White);
    MakeMesh("Far", PrimitiveType::Box, {3, 0, 60}, Color::White, Vec3(12));
    RenderSettings& s = *runtime->Service<RenderSettings>();
    s.fog = true;
    s.fogMode = FogMode::Linear;
    // The near box's front face is at z -2.5, 2.5 from the camera and short of the start at 4, so
    // it gets no fog. The far one's is at z 54, 59 away and past the end at 40, so it takes the
    // fog colour entirely.
    s.fogStart = 4.0f;
    s.fogEnd = 40.0f;
    s.fogColor = Color{0.0f, 1.0f, 1.0f, 1.0f};
    PixelBuffer p = Frame();
    Color far = p.GetPixel(kWidth / 2 + 10, kHeight / 2);
    Color near = p.GetPixel(kWidth / 2 - 22, kHeight / 2);
    EXPECT_TRUE(Near(far, s.fogColor)) << far.r << " " << far.g << " " << far.b;
    EXPECT_GT(near.r, 0.5f) << "a surface before the fog's start keeps its colour";
    EXPECT_TRUE(Near(p.GetPixel(1, 1), Color::Black)) << "the cleared background is not fogged";
}

TEST_F(GlRenderTest, ParticlesLinesAndBlobShadowsLeaveTheirColours) {
    // Looking straight down on a white ground plane at y = 0 with a collider, so shadows find it.
    MakeCamera({0, 10, 0}, {90, 0, 0}, Color::Black);
    MeshRenderer* ground = MakeMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, Color::White);
    auto* collider = ground->GetGameObject().AddComponent<BoxCollider>();
    collider->m_size = Vec3(10, 0.1f, 10);
    // Full ambient light makes the white ground read as white without any Light in the scene, so
    // the bare ground can be checked against 0.9.
    runtime->Service<RenderSettings>()->ambientColor = Color{1, 1, 1, 1};

    GameObject* shadowCaster = GameObject::Create("Shadow");
    shadowCaster->GetTransform().SetPosition({-2, 1, 2});
    auto* shadow = shadowCaster->AddComponent<BlobShadow>();
    shadow->radius = 1.0f;
    shadow->opacity = 1.0f;

    GameObject* lineObject = GameObject::Create("Line");
    auto* line = lineObject->AddComponent<LineRenderer>();
    line->SetPositions({{1, 1, -3}, {3, 1, -3}});
    line->width = 0.6f;
    line->color = Color::Red;

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->GetTransform().SetPosition({2, 2, 2});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // Nothing starts by itself: the single particle emitted below is the only one, and with a
    // speed of 0 it stays at the object's position.
    ps->playOnAwake = false;
    ps->startSpeed = MinMaxFloat{0.0f};
    ps->startSize = MinMaxFloat{1.5f};
    ps->startColor = MinMaxColor{Color::Blue};
    sparks->AddComponent<ParticleSystemRenderer>();
    Step(1);  // physics learns of the ground collider
    // Emitted after the step, so the step doesn't use up any of the particle's life before the
    // frame that is read.
    ps->Emit(1);

    PixelBuffer p = Frame();
    auto project = [&](Vec3 world) { return Vec2(Camera::Main()->WorldToScreenPoint(world)); };
    // The shadow is looked for on the ground at y 0, but the line and the particle at their own
    // heights of 1 and 2. In perspective a point at another height falls on another pixel.
    Vec2 shadowAt = project({-2, 0, 2}), lineAt = project({2, 1, -3}), sparkAt = project({2, 2, 2});
    Color s = p.GetPixel(static_cast<int>(shadowAt.x), static_cast<int>(shadowAt.y));
    Color l = p.GetPixel(static_cast<int>(lineAt.x), static_cast<int>(lineAt.y));
    Color k = p.GetPixel(static_cast<int>(sparkAt.x), static_cast<int>(sparkAt.y));
    Color g = p.GetPixel(static_cast<int>(project({-2, 0, -3}).x), static_cast<int>(project({-2, 0, -3}).y));
    EXPECT_GT(g.r, 0.9f) << "the bare ground";
    EXPECT_LT(s.r, 0.5f) << "the shadow darkens the ground under its object";
    EXPECT_GT(l.r, 0.9f);
    EXPECT_LT(l.g, 0.1f) << "the line is red";
    EXPECT_GT(k.b, 0.9f);
    EXPECT_LT(k.r, 0.3f) << "the particle is blue";

    shadowCaster->GetTransform().SetPosition({-2, 20, 2});  // beyond its reach: no disc
    p = Frame();
    // shadowAt is a point on the ground, so it stays right although the object has moved up. The
    // same pixel must now be bare ground.
    EXPECT_GT(p.GetPixel(static_cast<int>(shadowAt.x), static_cast<int>(shadowAt.y)).r, 0.9f);
}

TEST_F(GlRenderTest, DebugShapesDrawOverTheGroundAndShowFaintlyThroughWhatStandsBeforeThem) {
    // Looking straight down on a white ground plane; a grey box stands over part of it.
    MakeCamera({0, 10, 0}, {90, 0, 0}, Color::Black);
    MakeMesh("Ground", PrimitiveType::Plane, {0, 0, 0}, Color::White);
    MakeMesh("Box", PrimitiveType::Box, {2, 1, 2}, Color::Gray);
    runtime->Service<RenderSettings>()->ambientColor = Color{1, 1, 1, 1};
    RenderSystem& render = *RenderSystem::Of(*runtime);
    ASSERT_TRUE(render.Shapes().Recording()) << "the window's renderer draws debug shapes";
    // The shapes are made during each frame, as a game's view makes them, and forgotten at the next one's start.
    bool draw = true;
    // The hook runs within each frame before drawing, so the shapes it adds belong to the frame
    // that Frame reads back.
    const int hook = runtime->AddStageHook(FrameStage::Animation, [&] {
        if (!draw) return;
        render.Shapes().Disc({-2, 0, 2}, 0.8f, Color::Red);
        render.Shapes().Cross({-2, 0, -2}, 0.8f, Color::Blue, 0.3f);
        render.Shapes().Line({1, 0, -2}, {3, 0, -2}, Color::Green, 0.3f);
        render.Shapes().Disc({2, 0, 2}, 0.8f, Color::Red);  // under the box
    });
    auto at = [&](const PixelBuffer& p, Vec3 world) {
        const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        return p.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    PixelBuffer p = Frame();
    // The box is sampled through (2, 2, 2). From the camera that line meets the box's top at about
    // (2.1, 1.5, 2.1) and the ground at (2.5, 0, 2.5), 0.71 from the hidden disc's centre and so
    // inside its radius of 0.8.
    const Color disc = at(p, {-2, 0, 2}), cross = at(p, {-2, 0, -2}), line = at(p, {2, 0, -2}), box = at(p, {2, 2, 2});
    EXPECT_TRUE(Near(disc, Color::Red, 0.1f)) << disc.r << " " << disc.g << " " << disc.b;
    EXPECT_TRUE(Near(cross, Color::Blue, 0.1f)) << cross.r << " " << cross.g << " " << cross.b;
    EXPECT_TRUE(Near(line, Color::Green, 0.1f)) << line.r << " " << line.g << " " << line.b;
    // Grey has equal red and green, so their difference measures the disc alone: 0 would mean it
    // is fully hidden, and 1 that it is drawn at full strength.
    EXPECT_GT(box.r - box.g, 0.15f) << "the disc under the box shows through";
    EXPECT_LT(box.r - box.g, 0.6f) << "but only faintly";
    EXPECT_GT(at(p, {-2, 0, 0}).g, 0.9f) << "the bare ground";

    draw = false;
    p = Frame();
    EXPECT_GT(at(p, {-2, 0, 2}).g, 0.9f) << "a frame that adds no shapes shows none";
    // The hook refers to locals of this test, so it must be gone before they are.
    runtime->RemoveStageHook(hook);
}

TEST_F(GlRenderTest, UiDrawsOverTheWorldWithRowsFromTheBottom) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black);
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    GameObject* panel = GameObject::Create("Panel");
    panel->GetTransform().SetParent(&canvasObject->GetTransform(), false);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = Vec2(0, 0);
    rect->pivot = Vec2(0, 0);
    // With anchors and pivot in the corner, the panel covers x 0 to 40 and y 0 to 30. Pixel (5, 5)
    // is inside it, while (45, 5) is just past its right edge.
    rect->sizeDelta = Vec2(40, 30);
    panel->AddComponent<Image>()->color = Color{0, 0, 1, 1};
    // Half see-through on top of it: blended, not replacing.
    GameObject* veil = GameObject::Create("Veil");
    veil->GetTransform().SetParent(&panel->GetTransform(), false);
    veil->AddComponent<Image>()->color = Color{1, 0, 0, 0.5f};

    PixelBuffer p = Frame();
    Color bottomLeft = p.GetPixel(5, 5);
    // Half of the veil's red over the panel's blue gives 0.5 of each. This also needs the child to
    // be drawn after its parent.
    EXPECT_TRUE(Near(bottomLeft, Color{0.5f, 0, 0.5f, 1})) << bottomLeft.r << " " << bottomLeft.b;
    EXPECT_TRUE(Near(p.GetPixel(5, kHeight - 5), Color::Black)) << "the image sits at the bottom of the screen";
    EXPECT_TRUE(Near(p.GetPixel(45, 5), Color::Black));
}

TEST_F(GlRenderTest, AnImageShowsARunTimePictureRightSideUpAndItsReplacement) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black);
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    GameObject* shot = GameObject::Create("Shot");
    shot->GetTransform().SetParent(&canvasObject->GetTransform(), false);
    auto* rect = shot->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0, 0);
    rect->sizeDelta = Vec2(40, 40);
    // A picture red in its bottom half and green in its top half (rows run bottom to top).
    PixelBuffer picture(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, y < 2 ? Color::Red : Color::Green);
    RuntimePictures::Set("TestPicture", picture);
    Sprite sprite;
    sprite.name = "TestPicture";
    // The sprite finds its picture by name, and this rectangle takes in all 4 by 4 of its pixels.
    sprite.rect = Rect::FromMinSize({0, 0}, {4, 4});
    auto* image = shot->AddComponent<Image>();
    image->SetSprite(sprite);
    PixelBuffer p = Frame();
    // The picture's 4 rows are spread over 40 pixels, 10 each: y 5 is the middle of the lowest
    // row, which is red, and y 35 the middle of the highest, which is green.
    EXPECT_TRUE(Near(p.GetPixel(20, 5), Color::Red)) << "the picture's bottom at the bottom";
    EXPECT_TRUE(Near(p.GetPixel(20, 35), Color::Green));

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, Color::Blue);
    // The image's sprite is left as it is. A texture kept under this name from the frame before
    // would still show red at the pixel checked next.
    RuntimePictures::Set("TestPicture", picture);  // a new screenshot under the same name
    p = Frame();
    EXPECT_TRUE(Near(p.GetPixel(20, 5), Color::Blue));
    // The picture is registered by name outside this test's objects, so it is taken out again by
    // hand.
    RuntimePictures::Remove("TestPicture");
}

TEST_F(GlRenderTest, UiTextIsDrawnWithTheChineseFont) {
    std::string fontError;
    if (FontLibrary::FindCjkFont(&fontError).empty()) GTEST_SKIP() << fontError;
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black);
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    GameObject* label = GameObject::Create("Label");
    label->GetTransform().SetParent(&canvasObject->GetTransform(), false);
    label->AddComponent<RectTransform>()->sizeDelta = Vec2(90, 40);
    auto* text = label->AddComponent<Text>();
    text->fontSize = 24;
    text->color = Color{1, 1, 0, 1};
    text->SetText("点击开始");
    PixelBuffer p = Frame();
    // The label's 90 by 40 box lies in the middle of the 96 by 128 window: (96 - 90) / 2 = 3 from
    // the left and 64 - 20 = 44 from the bottom.
    const Rect area = Rect::FromMinSize({3, kHeight / 2.0f - 20}, {90, 40});
    int lit = CountWhere(p, area, [](Color c) { return c.r > 0.5f && c.g > 0.5f && c.b < 0.2f; });
    EXPECT_GT(lit, 60) << "glyph pixels in the text's colour";
    // Rows 0 to 19 lie well below the label, which starts at row 44, so not one pixel there may be
    // lit.
    EXPECT_EQ(CountWhere(p, Rect::FromMinSize({0, 0}, {kWidth, 20}), [](Color c) { return c.r > 0.1f; }), 0)
        << "nothing outside the label";
}

TEST_F(GlRenderTest, TheAdOverlayCoversTheFrameWithItsSkipButtonUntilItEnds) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Green);
    std::vector<AdReply> answers;
    // The answer arrives through the callback during a later Frame. Collecting the replies in a
    // list also shows whether more than one came.
    session->AdOverlay().Present(R"({"cmd":"6"})", [&](AdReply r) { answers.push_back(r); });
    PixelBuffer p = Frame();
    const Vec2 screen(kWidth, kHeight);
    const Vec2 skip = DesktopAdOverlay::SkipButton(screen).Center();
    EXPECT_LT(p.GetPixel(2, 2).g, 0.15f) << "the game's frame is hidden";
    EXPECT_GT(p.GetPixel(static_cast<int>(skip.x), static_cast<int>(skip.y) + 3).r, 0.8f) << "the skip button";
    // The window's presses reach the overlay first: a click on the button skips (window y runs downwards).
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = static_cast<int>(skip.x);
    // Turns the bottom-up row of the button into the window's top-down one: row 0 becomes 127 and
    // row 127 becomes 0.
    click.button.y = kHeight - 1 - static_cast<int>(skip.y);
    SDL_PushEvent(&click);
    // This one frame takes the queued press, answers the ad and already draws the game without the
    // overlay.
    p = Frame();
    EXPECT_EQ(answers, std::vector<AdReply>{AdReply::Skip});
    EXPECT_FALSE(InputState::Current().PointerWentDown()) << "the game did not see the press";
    EXPECT_TRUE(Near(p.GetPixel(2, 2), Color::Green)) << "the game shows again";
}

TEST(FontLibraryTest, FindsTheFontRendersLinesAndNamesWhatIsMissing) {
    std::string error;
    const char* saved = std::getenv("QUILL_FONT");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    std::string keep = saved ? saved : "";
    setenv("QUILL_FONT", "/nonexistent/font.ttf", 1);
    EXPECT_TRUE(FontLibrary::FindCjkFont(&error).empty());
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    if (keep.empty()) unsetenv("QUILL_FONT");
    else setenv("QUILL_FONT", keep.c_str(), 1);

    FontLibrary fonts;
    // The environment has been put back by now, so this looks for the font the machine really
    // offers and skips if there is none.
    if (!fonts.Open(error)) GTEST_SKIP() << error;
    TextBitmap one = fonts.Render("中文", 20, 1);
    TextBitmap two = fonts.Render("中文\n中", 20, 1);
    ASSERT_GT(one.width, 20);
    // A bitmap is as wide as its widest line. The added second line is shorter than the first, so
    // the width stays and only the height doubles.
    EXPECT_EQ(two.width, one.width);
    EXPECT_EQ(two.height, 2 * one.height);
    int covered = 0;
    // Starts at byte 3 and goes on in fours, which picks the alpha of each RGBA pixel. More than
    // 128 counts as at least half covered.
    for (size_t i = 3; i < one.rgba.size(); i += 4) covered += one.rgba[i] > 128;
    EXPECT_GT(covered, 40) << "the glyphs have ink";
    EXPECT_EQ(fonts.Render("", 20, 0).width, 0);
}

TEST_F(GlRenderTest, ACasterOutOfViewStillShadowsTheGroundAndCastersOutsideTheMapAreSkipped) {
    Camera* camera = MakeCamera({0, 12, 0.5f}, {90, 0, 0}, Color::Black);
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetRotation(FromEuler({60, 0, 0}));
    MakeMesh("Ground", PrimitiveType::Box, {0, -0.5f, 0}, Color{0.8f, 0.8f, 0.8f, 1}, Vec3(20, 1, 20));
    // Above and behind the camera, so out of its view: its shadow falls 13 / tan(60) = 7.5 further on, at z 1.5.
    MakeMesh("Overhead", PrimitiveType::Box, {0, 13, -6}, Color::Red, Vec3(1.2f));
    // Far outside the shadow map's box.
    MakeMesh("Far away", PrimitiveType::Box, {300, 0, 0}, Color::Red);
    auto brightness = [&](const PixelBuffer& p, Vec3 world) {
        const Vec3 at = camera->WorldToScreenPoint(world);
        const Color c = p.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        return c.r + c.g + c.b;
    };
    const PixelBuffer p = Frame();
    // The spot at z -3 is clear of the shadow around z 1.5 and serves as the measure of lit ground
    // in the same frame.
    EXPECT_LT(brightness(p, {0, 0, 1.5f}), 0.75f * brightness(p, {0, 0, -3}));
    // Three meshes are in the scene and the one at x 300 must not be counted. The number belongs
    // to the frame just drawn, so it is read after Frame.
    EXPECT_EQ(session->Renderer()->ShadowCasters(), 2) << "the ground and the overhead box";
}

TEST_F(GlRenderTest, TheSkyFillsWhatTheMeshesLeaveAndNeverCoversThem) {
    Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black);
    // Replaces the solid black that MakeCamera set, so a black corner would mean that no sky was
    // drawn.
    camera->clearFlags = CameraClearFlags::Skybox;
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetRotation(FromEuler({0, 0, 0}));
    MakeMesh("Box", PrimitiveType::Box, {0, 0, 0}, Color::Red);
    const PixelBuffer p = Frame();
    // Rows run from the bottom, so kHeight - 3 is near the top edge and the corner looks into the
    // upper sky.
    const Color centre = p.GetPixel(kWidth / 2, kHeight / 2), corner = p.GetPixel(2, kHeight - 3);
    EXPECT_GT(centre.r, centre.b + 0.3f) << "the box";
    EXPECT_GT(corner.b, corner.r + 0.05f) << "the sky's blue";
    EXPECT_GT(corner.b, 0.5f);
}

TEST_F(GlRenderTest, AFrameShownAsItIsReadsBackAlikeWhetherItWentToTheWindowOrWasKept) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color{0.1f, 0.2f, 0.3f, 1});
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetRotation(FromEuler({30, 20, 0}));
    MakeMesh("Box", PrimitiveType::Box, {0, 0, 0}, Color::Yellow)->GetTransform().SetRotation(FromEuler({10, 30, 5}));
    GlRenderBackend& gl = *session->Renderer();
    struct Look {
        int samples;
        int smoothing;
    };
    // Plain, multisampled and edge-smoothed frames are each drawn both ways. Both settings are set
    // on every round, so none carries over from the round before.
    for (Look look : {Look{1, 0}, Look{4, 0}, Look{1, 1}}) {
        gl.SetSamples(look.samples);
        gl.SetEdgeSmoothing(look.smoothing);
        gl.SetKeepFrames(false);
        const PixelBuffer straight = Frame();
        gl.SetKeepFrames(true);
        const PixelBuffer kept = Frame();
        // Two empty captures would be equal as well, so the comparison below means something only
        // if there is a picture.
        ASSERT_FALSE(straight.Empty());
        // Nothing in the scene moves between the two frames, so the bytes must match exactly and
        // no tolerance is needed.
        EXPECT_EQ(straight.Rgba(), kept.Rgba()) << look.samples << " samples, smoothing " << look.smoothing;
        EXPECT_EQ(gl.EdgeSmoothing(), look.smoothing == 1);
    }
    // A window of another size gets the frame scaled; the frame itself is read at its own size.
    gl.SetKeepFrames(false);
    // The present size is set apart from the frame's own size: the capture below must still be 96
    // wide and show the same scene, although 192 by 256 is asked for on the window.
    gl.SetPresentSize(kWidth * 2, kHeight * 2);
    const PixelBuffer scaled = Frame();
    EXPECT_EQ(scaled.Width(), kWidth);
    EXPECT_GT(scaled.GetPixel(kWidth / 2, kHeight / 2).r, 0.3f);
    EXPECT_TRUE(Near(scaled.GetPixel(1, 1), Color{0.1f, 0.2f, 0.3f, 1}));
}

}  // namespace
}  // namespace quill
