// A small racing level for the car and race-rule tests: the walking level's systems on a wide floor, a player
// car on four wheel spheres (colliders tagged "Player"), and the trace captured.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/racing/CarWheel.h"
#include "game/racing/PlayerCar.h"
#include "../character/WalkerFixture.h"

namespace game::test {

// The car pointers stay null until BuildCar has run, so tests load the level before they use car,
// playerCar or the helpers that read them.
class RaceFixture : public WalkerFixture {
protected:
    static constexpr float kAcceleration = 25.0f;
    static constexpr float kMaxSpeed = 20.0f;

    RaceFixture() {
        m_floorSize = quill::Vec3(400.0f, 1.0f, 400.0f);
        // Each trace line must be valid JSON, since parse throws on anything else.
        quill::Trace::SetSink([this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
        // extraRace is looked up when this lambda runs, not now, so a derived constructor or a
        // test body can still set it before loading. It runs after BuildCar and may therefore use
        // the car.
        m_extraScene = [this] {
            BuildCar();
            if (extraRace) extraRace();
        };
    }
    // The sink captures this fixture, so it has to be removed before the trace vector is
    // destroyed.
    ~RaceFixture() override { quill::Trace::SetSink({}); }

    // The player car with its pivot on the floor (the wheels just touch it), heading +z.
    void BuildCar() {
        quill::GameObject* o = quill::GameObject::Create("PlayerCar");
        o->GetTransform().SetPosition(carStart);
        o->SetTag("Player");
        auto* rb = o->AddComponent<quill::Rigidbody>();
        rb->m_mass = 100.0f;
        auto* body = o->AddComponent<quill::BoxCollider>();
        body->m_size = quill::Vec3(1.0f, 0.4f, 2.0f);
        body->m_center = quill::Vec3(0.0f, 0.5f, 0.0f);
        car = o->AddComponent<Car>();
        car->Acceleration = kAcceleration;
        car->MaxSpeed = kMaxSpeed;
        car->TurnAcc = 0.1f;
        car->TurnMaxSpeed = 10.0f;
        car->DownForce = 10000.0f;
        car->WheelAngle = 20.0f;
        for (auto [x, z] : {std::pair{-0.5f, 0.8f}, {0.5f, 0.8f}, {-0.5f, -0.8f}, {0.5f, -0.8f}}) {
            quill::GameObject* w = quill::GameObject::Create("Wheel", &o->GetTransform());
            w->SetTag("Player");
            // A centre 0.2 up with a radius of 0.2 puts the bottom of each wheel at the height of
            // the car's pivot.
            w->GetTransform().SetLocalPosition(quill::Vec3(x, 0.2f, z));
            w->AddComponent<quill::SphereCollider>()->m_radius = 0.2f;
            // The sign of z decides the axle: 0.8 is a front wheel, -0.8 a rear one.
            w->AddComponent<CarWheel>()->m_position = z > 0 ? CarWheel::Position::Front : CarWheel::Position::Rear;
        }
        // Added last, when the rigidbody, the Car and all four wheels are already in place.
        playerCar = o->AddComponent<PlayerCar>();
    }

    // A static box (a wall, a trigger volume) centred at `centre`.
    quill::GameObject* Box(const std::string& name, quill::Vec3 centre, quill::Vec3 size, bool trigger = false) {
        quill::GameObject* o = quill::GameObject::Create(name);
        o->GetTransform().SetPosition(centre);
        auto* box = o->AddComponent<quill::BoxCollider>();
        box->m_size = size;
        box->m_isTrigger = trigger;
        return o;
    }

    quill::Rigidbody* Body() const { return playerCar->m_rb.Get(); }
    quill::Vec3 CarPosition() const { return playerCar->GetTransform().Position(); }
    float Heading() const { return quill::ToEuler(playerCar->GetTransform().Rotation()).y; }

    // Returns copies in the order they were traced; objects without an "event" key are passed
    // over. Nothing here empties the trace, so a test that loads twice also sees the events of its
    // first load.
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : trace)
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }

    quill::Vec3 carStart{0.0f, 0.0f, 0.0f};
    std::function<void()> extraRace;
    Car* car = nullptr;
    PlayerCar* playerCar = nullptr;
    std::vector<nlohmann::json> trace;
};

}  // namespace game::test
