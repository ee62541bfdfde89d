// The camera components as a level's content places them: a rig and introduction written the way the camera
// manager's header shows, every setup kind and view component with its designer fields, read without errors.
#include <gtest/gtest.h>

#include "engine/content/ContentFixture.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"
#include "game/camera/CameraEvent.h"
#include "game/camera/CameraEventSequence.h"
#include "game/camera/CameraSetup_Default.h"
#include "game/camera/CameraSetup_TargetRotate.h"
#include "game/camera/CameraSetup_ThirdPerson.h"
#include "game/camera/PinchZoom.h"

namespace game::test {
namespace {

// Loads one scene written as JSON through the content fixture and then inspects the live
// components. The scene places a camera rig, an introduction with two events and an end setup, and
// one object each for the setup kinds and the view components. References between them are node
// paths, so a load without logged errors is the first check. After that the test samples resolved
// references, numbers and types from the loaded scene, and ends by asking the type registry for
// the component names themselves.
class CameraContentTest : public quill::test::ContentFixture {};

TEST_F(CameraContentTest, ARigAnIntroductionAndEverySetupKindLoadFromContent) {
    // Node references are written as paths from the scene's root, such as Intro/Overview/View, and
    // are also used by objects outside that branch. Renaming a node here means changing each path
    // that runs through it.
    Write("scenes/Level.json", R"({"objects": [
  {"name": "Camera", "position": [0, 4, -6], "rotation": [25, 0, 0],
   "components": [{"type": "Camera"}, {"type": "IngameCamera"},
                  {"type": "PinchZoom", "m_zoomSpeed": 0.2, "m_wheelSpeedMultiplier": 4,
                   "m_perspectiveFOVMinMax": [30, 70], "m_orthoSizeMinMax": [3, 9], "m_shadowDistanceMinMax": [80, 135]},
                  {"type": "IgnoreFog", "revertFogState": true}]},
  {"name": "CameraManager", "components": [{"type": "CameraManager", "m_dontDestroyOnLoad": false, "m_defaultSpeed": 25}]},
  {"name": "Intro", "components": [
     {"type": "CameraEventSequence", "m_skippable": true, "m_letterbox": true,
      "m_sequence": ["Intro/Overview", "Intro/Goal"], "m_endCameraSetup": "Intro/EndSetup"}],
   "children": [
     {"name": "Overview", "components": [{"type": "CameraEvent", "m_camera": "Intro/Overview/View",
                                          "m_duration": 1.5, "m_speed": 30}],
      "children": [{"name": "View", "position": [0, 12, -14], "rotation": [40, 0, 0],
                    "components": [{"type": "Camera"}]}]},
     {"name": "Goal", "components": [{"type": "CameraEventInitial", "m_duration": 1.0}]},
     {"name": "EndSetup", "components": [{"type": "CameraSetup_Default"}]}]},
  {"name": "Node"},
  {"name": "Setups", "components": [
     {"type": "CameraSetup_NewLocation", "m_newCamera": "Intro/Overview/View", "m_newPlayerPos": "Node"},
     {"type": "CameraSetup_LookAt", "m_camera": "Intro/Overview/View"},
     {"type": "CameraSetup_SmoothRotation", "m_startNode": "Node", "m_endNode": "Node", "m_rotateSpeed": 2},
     {"type": "CameraSetup_NewYRotation", "m_takeRotationFrom": "Node"},
     {"type": "CameraSetup_NewDefault", "m_takeRotAndPosFrom": "Node", "m_distance": 5, "m_xRotation": 20, "m_update": false},
     {"type": "CameraSetup_ThirdPerson", "m_followTarget": "Node", "m_rotateSpeed": 3, "m_active": false},
     {"type": "CameraSetup_TargetRotate", "m_target": "Node", "m_takeRotAndPosFrom": "Node", "m_distance": 7, "m_xRotation": 15}]},
  {"name": "Views", "components": [
     {"type": "LookAt", "m_initializeOnStart": true, "m_target": "Node", "m_heightOffset": 1, "m_speed": 2,
      "m_rotateXAxis": false, "m_rotateYAxis": true, "m_rotateZAxis": false},
     {"type": "KeepRotation"},
     {"type": "RotateTowardsTarget", "m_initializeOnStart": true, "m_speed": 15, "m_target": "Node"},
     {"type": "FollowTarget", "m_speed": 2, "m_target": "Node", "m_forceSetPlayerAsTarget": false,
      "m_followAfterDeath": true, "m_followOnYAxis": true, "m_offset": [0, 1, 0], "m_unparentOnStart": false,
      "m_userForcedY": false, "m_forceYTo": 0, "m_enabled": true},
     {"type": "PlayerTrail"}]}
]})");
    Library();
    ASSERT_TRUE(runtime->LoadSceneNow("Level"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();

    const CameraEventSequence* intro = runtime->FindFirst<CameraEventSequence>();
    ASSERT_NE(intro, nullptr);
    // Both entries have to be there before the code below indexes 0 and 1.
    ASSERT_EQ(intro->m_sequence.size(), 2u);
    EXPECT_FLOAT_EQ(intro->m_sequence[0]->m_duration, 1.5f);
    // The content gives only a node path, so the cast checks that the reference found the
    // CameraSetup_Default component on that node.
    EXPECT_NE(dynamic_cast<CameraSetup_Default*>(intro->m_endCameraSetup.Get()), nullptr);
    // The initial event stands for the game camera's pose.
    const PositionRotationPair start = intro->m_sequence[1]->GetCameraWorldData();
    // Goal names no camera of its own, so the height of 4 comes from the Camera object at [0, 4,
    // -6], not from the Overview view at height 12.
    EXPECT_NEAR(start.Position.y, 4.0f, 1e-5f);

    const CameraSetup_TargetRotate* rotate = runtime->FindFirst<CameraSetup_TargetRotate>();
    ASSERT_NE(rotate, nullptr);
    EXPECT_FLOAT_EQ(rotate->m_distance, 7.0f);
    // The JSON has no field for the camera type. The component itself has to supply it.
    EXPECT_EQ(rotate->Type, CameraType::TargetRotation);
    EXPECT_EQ(runtime->FindFirst<CameraSetup_ThirdPerson>()->Type, CameraType::ThirdPerson);
    // The pair [3, 9] loads as a vector with the minimum in x and the maximum in y.
    EXPECT_FLOAT_EQ(runtime->FindFirst<PinchZoom>()->m_orthoSizeMinMax.y, 9.0f);

    // Every type above registered cleanly under its own name.
    for (const char* name : {"CameraManager", "IngameCamera", "CameraEventSequence", "CameraEvent", "CameraEventInitial",
                             "CameraSetup", "CameraSetup_Default", "CameraSetup_NewLocation", "CameraSetup_LookAt",
                             "CameraSetup_SmoothRotation", "CameraSetup_NewYRotation", "CameraSetup_NewDefault",
                             "CameraSetup_ThirdPerson", "CameraSetup_TargetRotate", "FollowTarget",
                             "InterpolateRotations", "TargetRotator", "LookAtPlayer", "LookAt", "KeepRotation",
                             "RotateTowardsTarget", "PinchZoom", "IgnoreFog", "PlayerTrail"}) {
        // CameraSetup, InterpolateRotations, TargetRotator and LookAtPlayer are not placed by the
        // JSON above, so this lookup is what covers them here.
        EXPECT_NE(quill::TypeRegistry::Find(name), nullptr) << name;
        // The match is by substring, so one problem can be reported under several names: a message
        // about CameraSetup_Default also contains CameraSetup.
        for (const std::string& problem : quill::TypeRegistry::Problems())
            EXPECT_EQ(problem.find(name), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace game::test
