/*
 * Runs one ring as a physics body: a small torque keeps it idling, an impulse spins it, angular
 * drag slows it, and Stabilize then turns it onto the middle of the slot it stopped in. The
 * winning slot is read from the body's angle, so the physics decides the result. Idling and
 * turning have separate routine slots; Stop ends the idling but not a turn in progress.
 */
#include "game/spinner/SpinnerRing.h"

#include <cmath>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/spinner/SpinnerSlot.h"

namespace game {
namespace {

const bool kRegistered = [] {
    quill::RegisterEnum<SpinnerRing::Type>({{"Top", SpinnerRing::Type::Top}, {"Bottom", SpinnerRing::Type::Bottom}});
    return quill::TypeRegistry::Register<SpinnerRing>("SpinnerRing", [](auto& t) {
        t.Field("m_type", &SpinnerRing::m_type);
        t.Field("m_afterState", &SpinnerRing::m_afterState);
        t.Field("m_forceMinMax", &SpinnerRing::m_forceMinMax);
        t.Field("m_idleForce", &SpinnerRing::m_idleForce);
        t.Field("m_slots", &SpinnerRing::m_slots);
        t.Field("m_dimFull", &SpinnerRing::m_dimFull);
        t.Field("m_dimHole", &SpinnerRing::m_dimHole);
    });
}();

// A ring must be a body that stops by itself, and lead the page into the state that follows its spin.
const bool kChecked = quill::ContentLibrary::AddComponentCheck<SpinnerRing>(
    [](const SpinnerRing& ring, const quill::ContentLibrary::ObjectReport& report) {
        const quill::Rigidbody* body = ring.GetGameObject().GetComponent<quill::Rigidbody>();
        if (!body)
            report("SpinnerRing", "a ring needs a Rigidbody on its object");
        else if (!(body->AngularDrag() > 0.0f))
            report("Rigidbody.angularDrag", "a ring's angular drag must be above 0, or it never stops");
        const Spinner::State expected =
            ring.m_type == SpinnerRing::Type::Top ? Spinner::State::AfterSpin : Spinner::State::AfterBonusSpin;
        if (ring.m_afterState != expected)
            report("SpinnerRing.m_afterState", ring.m_type == SpinnerRing::Type::Top
                                                   ? "the top ring leads to AfterSpin"
                                                   : "the bottom ring leads to AfterBonusSpin");
    });

}  // namespace

// Brings an angle into 0 up to but not including 360: -30 becomes 330 and 725 becomes 5. Infinite
// or NaN input gives 0, so the slot arithmetic always gets a usable number.
float SpinnerRing::NormalizeAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;  // -tiny + 360 rounds up to 360
}

int SpinnerRing::SlotOfAngle(float degrees) {
    const float a = NormalizeAngle(degrees);
    const int k = static_cast<int>(std::ceil(std::fmod(a + 22.5f, 360.0f) / 45.0f));
    // The slot-1 boundary at 337.5 gives 0 there: it is slot 8's upper edge.
    return (k + 7) % 8 + 1;
}

// Counts from 0 and puts an edge into the next segment: 22.5 gives 1 here but slot 1, the first,
// in SlotOfAngle. Use it to notice a change of segment, not to find the prize.
int SpinnerRing::SegmentOfAngle(float degrees) {
    return static_cast<int>(std::floor((NormalizeAngle(degrees) + 22.5f) / 45.0f)) % 8;
}

void SpinnerRing::OnCreate() { m_body = GetGameObject().GetComponent<quill::Rigidbody>(); }

void SpinnerRing::Initialize() {
    if (!m_body) m_body = GetGameObject().GetComponent<quill::Rigidbody>();
    if (m_body) m_body->SetMaxAngularVelocity(kMaxAngularVelocity);
    else quill::Log::Error("Couldn't find the Rigidbody of the spinner ring " + GetGameObject().Name());
    // Spin draws between x and y, so bounds entered the wrong way round are put in order first.
    if (m_forceMinMax.x > m_forceMinMax.y) std::swap(m_forceMinMax.x, m_forceMinMax.y);
    Idle();
}

void SpinnerRing::LabelSlots(const std::vector<std::string>& labels) {
    if (m_slots.size() < labels.size())
        quill::Log::Error("The spinner ring " + GetGameObject().Name() + " has " + std::to_string(m_slots.size()) +
                          " slots instead of " + std::to_string(labels.size()) + "; labelling those there are");
    for (size_t i = 0; i < m_slots.size() && i < labels.size(); ++i)
        if (SpinnerSlot* slot = m_slots[i].Get()) slot->Initialize(labels[i]);
}

// Starts the ring idling as well as labelling it. Prizes appear as plain numbers, and the overload
// for multipliers adds an X, so 3 reads 3X.
void SpinnerRing::Initialize(const std::array<Spinner::Prize, Spinner::kSlotCount>& prizes) {
    Initialize();
    std::vector<std::string> labels;
    for (const Spinner::Prize& p : prizes) labels.push_back(std::to_string(p.CoinPrize));
    LabelSlots(labels);
}

void SpinnerRing::Initialize(const std::array<int, Spinner::kSlotCount>& multipliers) {
    Initialize();
    std::vector<std::string> labels;
    for (int m : multipliers) labels.push_back(std::to_string(m) + "X");
    LabelSlots(labels);
}

void SpinnerRing::Idle() {
    Stop();
    m_idleRoutine.Restart(*this, IdleRoutine());
}

// Has no end of its own: each frame's push works against the drag until Stop ends the routine.
quill::Routine SpinnerRing::IdleRoutine() {
    for (;;) {
        if (m_body)
            m_body->AddTorque(GetTransform().Forward() * (m_idleForce * static_cast<float>(quill::Time::FixedDeltaTime())),
                              quill::ForceMode::Acceleration);
        co_await quill::NextFrame{};
    }
}

// The kick adds to the turning the ring already has and leaves the idle torque running; a start
// from rest needs Stop first.
void SpinnerRing::Spin() {
    if (!m_body) return;
    const float kick = quill::Random::Range(m_forceMinMax.x, m_forceMinMax.y);
    m_body->WakeUp();
    m_body->AddTorque(GetTransform().Forward() * kick, quill::ForceMode::Impulse);
}

// Both steps are needed: with the routine still alive, the next frame's torque would set the ring
// turning again.
void SpinnerRing::Stop() {
    m_idleRoutine.Stop();
    if (m_body) m_body->SetAngularVelocity(quill::Vec3(0.0f));
}

bool SpinnerRing::IsSpinning() const {
    return m_body && glm::length(m_body->AngularVelocity()) > kSpinningSpeed;
}

float SpinnerRing::Angle() const {
    const quill::Quat q = m_body ? m_body->Rotation() : GetTransform().Rotation();
    return NormalizeAngle(quill::ToEuler(q).z);
}

int SpinnerRing::GetPrizeIndex() const { return SlotOfAngle(Angle()); }

// Answers true once per segment entered and remembers it, so a second call at the same angle gets
// false. Only one caller should poll it.
bool SpinnerRing::ValidForTickAudio() {
    const int segment = SegmentOfAngle(Angle());
    if (segment == m_lastIndex) return false;
    m_lastIndex = segment;
    return true;
}

void SpinnerRing::SetAngle(float degrees) {
    const quill::Quat current = m_body ? m_body->Rotation() : GetTransform().Rotation();
    quill::Vec3 euler = quill::ToEuler(current);
    euler.z = degrees;
    const quill::Quat q = quill::FromEuler(euler);
    if (m_body) m_body->MoveRotation(q);
    else GetTransform().SetRotation(q);
}

void SpinnerRing::Stabilize() { m_turnRoutine.Restart(*this, StabilizeRoutine()); }

quill::Routine SpinnerRing::StabilizeRoutine() {
    // Fixed before the turn starts, so the ring can't drift to another slot. At 100 degrees the
    // slot is 3, and 45 * 3 - 45 gives its middle, 90.
    const float target = std::fmod(45.0f * static_cast<float>(GetPrizeIndex()) - 45.0f, 360.0f);
    for (float t = 0.0f; t <= 1.0f; t += static_cast<float>(quill::Time::DeltaTime())) {
        const quill::Quat current = m_body ? m_body->Rotation() : GetTransform().Rotation();
        quill::Vec3 euler = quill::ToEuler(current);
        euler.z = target;
        // Blends from the present rotation with a growing t, so the ring closes in on the target
        // over about a second.
        const quill::Quat q = quill::Nlerp(current, quill::FromEuler(euler), t);
        if (m_body) m_body->MoveRotation(q);
        else GetTransform().SetRotation(q);
        co_await quill::NextFrame{};
    }
}

// Shares its routine slot with Stabilize, so starting either one ends the other and the two don't
// fight over the rotation.
void SpinnerRing::RandomizeRotation() { m_turnRoutine.Restart(*this, RandomRotationRoutine()); }

quill::Routine SpinnerRing::RandomRotationRoutine() {
    co_await quill::Seconds{0.1};
    SetAngle(quill::Random::Range(0.0f, 360.0f));
}

// Each ring picks its own part of a wheel-wide setting. Both overlays start as off, so Bottom_Full
// covers the bottom ring and clears any earlier dim from the top one.
void SpinnerRing::SetDim(Spinner::Dim dim) {
    using D = Spinner::Dim;
    const bool top = m_type == Type::Top;
    bool full = false, hole = false;
    switch (dim) {
        case D::None: break;
        case D::Bottom_Full: full = !top; break;
        case D::Bottom_Hole: hole = !top; break;
        case D::Top_Full: full = top; break;
        case D::Top_Hole: hole = top; break;
        case D::All_Full: full = true; break;
        case D::All_Holes: hole = true; break;
    }
    quill::SetActive(m_dimFull, full);
    quill::SetActive(m_dimHole, hole);
}

}  // namespace game
