// One ring of the prize wheel: a rigid body that turns about its forward axis, gets a random kick and coasts to
// rest; its angle decides the slot under the pointer. Expects a Rigidbody on its object (only the forward-axis
// rotation free), 8 SpinnerSlots (slot 1 first) and the two dim overlays.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "game/spinner/Spinner.h"

namespace game {

class SpinnerSlot;

class SpinnerRing : public quill::Component {
public:
    enum class Type { Top = 0, Bottom = 1 };

    static constexpr float kMaxAngularVelocity = 10000.0f;  // so the kick is applied in full
    static constexpr float kSpinningSpeed = 0.03f;          // rad/s above which the ring counts as spinning

    Type m_type = Type::Top;
    Spinner::State m_afterState = Spinner::State::AfterSpin;
    quill::Vec2 m_forceMinMax{0.0f, 0.0f};  // range of the kick (an impulse torque)
    float m_idleForce = 0.0f;               // angular acceleration of the idle drift
    std::vector<quill::Ref<SpinnerSlot>> m_slots;
    quill::Ref<quill::GameObject> m_dimFull;
    quill::Ref<quill::GameObject> m_dimHole;

    // Takes the body, raises its speed limit, then idles. The overloads label slot i with entry i.
    void Initialize();
    void Initialize(const std::array<Spinner::Prize, Spinner::kSlotCount>& prizes);
    void Initialize(const std::array<int, Spinner::kSlotCount>& multipliers);
    void Idle();
    void Spin();
    void Stop();
    bool IsSpinning() const;
    // The slot (1..8) under the pointer.
    int GetPrizeIndex() const;
    // True once each time the pointer passes into another slot's segment.
    bool ValidForTickAudio();
    // A one-second turn to the centre of the current slot.
    void Stabilize();
    void RandomizeRotation();
    void SetDim(Spinner::Dim dim);

    // The angle about the forward axis, in [0, 360).
    float Angle() const;
    // The slot of an angle in degrees (any value; brought into [0, 360) first): slot k is centred at 45(k-1),
    // and a boundary belongs to the lower slot, so 337.5 is slot 8 and 22.5 is slot 1.
    static int SlotOfAngle(float degrees);
    // The segment (0..7) the tick sound compares.
    static int SegmentOfAngle(float degrees);
    static float NormalizeAngle(float degrees);

    quill::Rigidbody* Body() const { return m_body; }
    int LastTickSegment() const { return m_lastIndex; }

protected:
    void OnCreate() override;

private:
    quill::Routine IdleRoutine();
    quill::Routine StabilizeRoutine();
    quill::Routine RandomRotationRoutine();
    void SetAngle(float degrees);
    void LabelSlots(const std::vector<std::string>& labels);

    quill::Rigidbody* m_body = nullptr;
    quill::RoutineSlot m_idleRoutine;
    quill::RoutineSlot m_turnRoutine;
    int m_lastIndex = 0;
};

}  // namespace game
