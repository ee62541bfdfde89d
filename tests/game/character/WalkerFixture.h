// A small walking level built in C++ on top of the game's real content (the character models and their clips):
// a square of ground tagged "Ground" with nothing around it, the level's state machine and touch input, and the
// walking character with the default model. Touches go through the input state, as the window's would.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterAudioController.h"
#include "game/character/PlayerCharacter.h"
#include "game/character/UserInput.h"
#include "game/core/GameManager.h"
#include "game/progress/CharacterLibrary.h"
#include "support/GameFixture.h"

namespace game::test {

class WalkerFixture : public GameFixture {
protected:
    static constexpr double kDt = 1.0 / 60.0;
    static constexpr float kGroundHalf = 3.0f;  // the ground spans [-3, 3] in x and z

    WalkerFixture() : m_content(std::make_unique<quill::ContentLibrary>(QUILL_SOURCE_CONTENT_DIR)) {
        quill::ContentLibrary::SetCurrent(m_content.get());
        runtime->SetSceneSource(&scenes);
        quill::Screen::Set(1080, 1920, 96.0f);
        m_input.SetTraced(false);
        quill::InputState::SetCurrent(&m_input);
        CharacterLibrary::SetCurrentCharacter(quill::TemplateRef("Character_Default"));
        scenes.Add("Walk", [this] { BuildLevel(); });
    }
    ~WalkerFixture() override {
        runtime.reset();
        quill::Layers::Reset();
    }

    // Loads the level and runs its first frame; touch input is then switched on as the end of the
    // introduction would do.
    void Load() {
        ASSERT_TRUE(runtime->LoadSceneNow("Walk"));
        Step(1, kDt);
        ASSERT_NE(Player(), nullptr);
        ASSERT_NE(Manager(), nullptr);
        UserInput::Instance.Get()->SetInputEnabled(true);
    }
    // The first touch of the level and the short wait after it: the state is Ingame afterwards.
    void StartPlay() {
        Tap();
        Step(6, kDt);
        ASSERT_EQ(Manager()->GameState, GameState::Ingame);
    }

    void Down(float x = 540, float y = 960) { m_input.Queue(quill::InputEvent::PointerDown(x, y)); }
    void Move(float x, float y) { m_input.Queue(quill::InputEvent::PointerMove(x, y)); }
    void Up(float x = 540, float y = 960) { m_input.Queue(quill::InputEvent::PointerUp(x, y)); }
    // A short touch: pressed for one frame, released in the next (a leg switch on release).
    void Tap() {
        Down();
        Step(1, kDt);
        Up();
        Step(1, kDt);
    }
    // A flick upward on the screen of `pixels`, within two frames.
    void Swipe(float dx, float dy) {
        Down();
        Step(1, kDt);
        Move(540 + dx, 960 + dy);
        Step(1, kDt);
        Up(540 + dx, 960 + dy);
        Step(1, kDt);
    }
    void Seconds(double s) { Step(static_cast<int>(s / kDt + 0.5), kDt); }

    quill::InputState& Input() { return m_input; }
    PlayerCharacter* Player() const { return PlayerCharacter::Instance.Get(); }
    GameManager* Manager() const { return GameManager::Instance.Get(); }
    quill::Vec3 Position() const { return Player()->GetGameObject().GetTransform().Position(); }

    // Extra ground: a box of walkable top at height 0, tagged `tag`.
    quill::GameObject* Ground(const std::string& name, quill::Vec3 centre, quill::Vec3 size,
                              const std::string& tag = "Ground") {
        quill::GameObject* o = quill::GameObject::Create(name);
        o->GetTransform().SetPosition(centre - quill::Vec3(0.0f, size.y / 2.0f, 0.0f));
        o->SetTag(tag);
        o->SetLayer(quill::Layers::NameToLayer("Ground"));
        o->AddComponent<quill::BoxCollider>()->m_size = size;
        return o;
    }

    quill::Vec3 m_floorCentre{0.0f, 0.0f, 0.0f};
    quill::Vec3 m_floorSize{2 * kGroundHalf, 1.0f, 2 * kGroundHalf};
    float m_addPerQuickTap = 40.0f;
    float m_maxSpeed = 320.0f;
    std::function<void()> m_extraScene;

private:
    void BuildLevel() {
        quill::GameObject* systems = quill::GameObject::Create("LevelSystems");
        systems->AddComponent<GameManager>();
        systems->AddComponent<UserInput>();
        Ground("Floor", m_floorCentre, m_floorSize);

        quill::GameObject* walker = quill::GameObject::Create("Player");
        auto* rb = walker->AddComponent<quill::Rigidbody>();
        rb->m_isKinematic = true;
        auto* capsule = walker->AddComponent<quill::CapsuleCollider>();
        capsule->m_radius = 0.3f;
        capsule->m_height = 1.4f;
        capsule->m_center = quill::Vec3(0.0f, 0.7f, 0.0f);
        walker->AddComponent<CharacterAudioController>();
        auto* player = walker->AddComponent<PlayerCharacter>();
        player->m_rotationSpeedAddPerQuickTap = m_addPerQuickTap;
        player->m_maxRotationSpeed = m_maxSpeed;
        if (m_extraScene) m_extraScene();
    }

    std::unique_ptr<quill::ContentLibrary> m_content;
    quill::InputState m_input;
};

}  // namespace game::test
