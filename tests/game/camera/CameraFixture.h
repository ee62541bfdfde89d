// A walking level with the camera rig's inputs: the in-game camera placed 6 units behind and 4 above the
// character's start, pitched down 25 degrees, the camera manager, the level data and an introduction whose
// events are given per test. The in-level UI's cutscene calls are recorded.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraEvent.h"
#include "game/camera/CameraEventSequence.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraSetup_Default.h"
#include "game/camera/FollowTarget.h"
#include "game/camera/IngameCamera.h"
#include "game/core/LevelHooks.h"
#include "game/progress/LevelData.h"
#include "game/character/WalkerFixture.h"

namespace game::test {

class CameraFixture : public WalkerFixture {
protected:
    struct EventSpec {
        quill::Vec3 position;
        quill::Vec3 euler;
        float duration;
    };

    CameraFixture() {
        m_floorSize = {30.0f, 1.0f, 30.0f};
        m_extraScene = [this] {
            BuildCameraLevel();
            if (m_more) m_more();
        };
        m_introSource =
            CameraManager::StartSequenceSource.Bind([this]() -> CameraEventSequence* { return m_intro.Get(); });
        m_hooks.push_back(IngameUIHooks::StartCutscene.Bind([this](bool letterbox) { barsIn.push_back(letterbox); }));
        m_hooks.push_back(IngameUIHooks::EndCutscene.Bind([this](bool letterbox) { barsOut.push_back(letterbox); }));
        m_hooks.push_back(IngameUIHooks::OnStartPrewarm.Bind([this] { ++prewarms; }));
    }
    ~CameraFixture() override {
        runtime.reset();
    }

    // Loads the level and runs its first frame (the introduction starts in it).
    void LoadLevel() {
        ASSERT_TRUE(runtime->LoadSceneNow("Walk"));
        Step(1, kDt);
        ASSERT_NE(Camera(), nullptr);
    }
    // Loads the level and plays its introduction to the end: the level then waits for the first touch.
    void LoadPastIntroduction() {
        LoadLevel();
        for (int i = 0; i < 1000 && Manager()->GameState != GameState::WaitingForStart; ++i) Step(1, kDt);
        Step(1, kDt);
        ASSERT_EQ(Manager()->GameState, GameState::WaitingForStart);
        ASSERT_FALSE(Camera()->LevelIntroduction);
    }

    // A sequence under the scene root with one child per event, each with a preview camera "View".
    CameraEventSequence* MakeSequence(const std::string& name, const std::vector<EventSpec>& events) {
        quill::GameObject* root = quill::GameObject::Create(name);
        auto* sequence = root->AddComponent<CameraEventSequence>();
        for (size_t i = 0; i < events.size(); ++i) {
            quill::GameObject* e = quill::GameObject::Create("Event" + std::to_string(i), &root->GetTransform());
            quill::GameObject* view = quill::GameObject::Create("View", &e->GetTransform());
            view->GetTransform().SetPosition(events[i].position);
            view->GetTransform().SetEulerAngles(events[i].euler);
            auto* event = e->AddComponent<CameraEvent>();
            event->m_camera = view->AddComponent<quill::Camera>();
            event->m_duration = events[i].duration;
            sequence->m_sequence.emplace_back(event);
        }
        quill::GameObject* end = quill::GameObject::Create("End", &root->GetTransform());
        sequence->m_endCameraSetup = end->AddComponent<CameraSetup_Default>();
        return sequence;
    }

    CameraManager* Camera() const { return CameraManager::Instance.Get(); }
    quill::Transform& Anchor() const { return Camera()->CameraFollower->GetTransform(); }
    quill::Transform& MoveParent() const { return Camera()->CameraMoveParent->GetTransform(); }
    quill::Transform& LocalTarget() const { return Camera()->LocalStaticTarget->GetTransform(); }
    quill::Transform& GameCamera() const { return Camera()->IngameCamera->GetTransform(); }

    // Designer values of the level.
    std::vector<EventSpec> m_introEvents{{{0, 12, -14}, {40, 0, 0}, 0.2f}};
    float m_startCameraSpeed = 1.0f;
    float m_levelTimeScale = 1.0f;
    std::function<void()> m_more;  // more objects for the scene

    quill::Ref<CameraEventSequence> m_intro;
    std::vector<bool> barsIn, barsOut;
    int prewarms = 0;
    // The fixture's hook bindings (the introduction source can be unbound by a test).
    quill::Connection m_introSource;
    std::vector<quill::Connection> m_hooks;

private:
    void BuildCameraLevel() {
        quill::GameObject* data = quill::GameObject::Create("LevelData");
        auto* level = data->AddComponent<LevelData>();
        level->StartCameraSpeed = m_startCameraSpeed;
        level->TimeScale = m_levelTimeScale;

        quill::GameObject* camera = quill::GameObject::Create("GameCamera");
        camera->GetTransform().SetPosition({0.0f, 4.0f, -6.0f});
        camera->GetTransform().SetEulerAngles({25.0f, 0.0f, 0.0f});
        camera->AddComponent<quill::Camera>();
        camera->AddComponent<IngameCamera>();

        quill::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
        m_intro = MakeSequence("Intro", m_introEvents);
    }
};

inline testing::AssertionResult Near(quill::Vec3 a, quill::Vec3 b, float tolerance) {
    if (glm::length(a - b) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tolerance
                                       << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace game::test
