/*
 * Moves an object along a path by keeping one number, the distance travelled in world units.
 * Advance adds speed times dt to it, handles the ends and has Place turn it into a position and
 * rotation. Fractions are converted to a distance when they are set, so if the path's length
 * changes later, the distance stays and the fraction shifts.
 */
#include "engine/navigation/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationWorld.h"

namespace quill {

namespace {
const bool kRegistered = TypeRegistry::Register<SplineFollower>("SplineFollower", [](auto& t) {
    t.Field("path", &SplineFollower::path);
    t.Field("follow", &SplineFollower::follow);
    t.Field("speed", &SplineFollower::speed);
    t.Field("loop", &SplineFollower::loop);
    t.Field("orient", &SplineFollower::orient);
    t.Field("projectOnly", &SplineFollower::projectOnly);
    t.Field("startPercent", &SplineFollower::startPercent);
    t.Field("endReached", &SplineFollower::endReached);
    t.Operation("SetPercent", &SplineFollower::SetPercent);
    t.Operation("SetFollow", &SplineFollower::SetFollow);
    t.Operation("SetSpeed", &SplineFollower::SetSpeed);
});
}  // namespace

void SplineFollower::OnEnable() {
    if (NavigationWorld* w = NavigationWorld::Of(GetRuntime())) w->AddFollower(*this);
}

void SplineFollower::OnDisable() {
    if (NavigationWorld* w = NavigationWorld::Of(GetRuntime())) w->RemoveFollower(*this);
}

void SplineFollower::OnFirstFrame() {
    // SetPercent also sets this flag, so a position chosen before the first frame is not
    // overwritten by startPercent.
    if (m_started) return;
    m_started = true;
    SplinePath* p = path.Get();
    if (!p || projectOnly) return;
    float f = std::isfinite(startPercent) ? std::clamp(startPercent, 0.0f, 1.0f) : 0.0f;
    m_distance = f * p->Length();
    Place();
}

float SplineFollower::Percent() const {
    SplinePath* p = path.Get();
    if (!p) return 0.0f;
    if (projectOnly) return p->NearestFraction(GetTransform().Position());
    float len = p->Length();
    return len > 0.0f ? std::clamp(m_distance / len, 0.0f, 1.0f) : 0.0f;
}

void SplineFollower::SetPercent(float fraction) {
    m_started = true;
    m_arrived = false;
    SplinePath* p = path.Get();
    if (!p) return;
    float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    m_distance = f * p->Length();
    if (!projectOnly) Place();
}

void SplineFollower::Place() {
    SplinePath* p = path.Get();
    if (!p) return;
    float len = p->Length();
    Transform& t = GetTransform();
    t.SetPosition(p->PointAtDistance(m_distance));
    if (orient && len > 0.0f) {
        Vec3 dir = p->TangentAtFraction(m_distance / len);
        // The tangent points towards the path's end; flipping it makes a follower that runs
        // backwards face its direction of travel.
        if (speed < 0.0f) dir = -dir;
        if (glm::length(dir) > 0.0f) t.SetRotation(LookRotation(dir));
    }
}

void SplineFollower::Arrive() {
    // Set before the listeners run, so that one calling SetPercent clears the flag and the next
    // arrival is reported again.
    m_arrived = true;
    OnEndReached.Raise();
    endReached.Invoke();
}

void SplineFollower::Advance(float dt) {
    if (!follow || projectOnly || dt <= 0.0f || !IsActiveAndEnabled() || IsDestroyPending()) return;
    SplinePath* p = path.Get();
    if (!p) return;
    float len = p->Length();
    if (len <= 0.0f || !std::isfinite(speed)) return;
    m_distance += speed * dt;
    bool arrive = false;
    if (m_distance >= len && speed > 0.0f) {
        if (loop) {
            // Keeps the overshoot, so looping loses no travel: at length 10, a distance of 10.5
            // becomes 0.5. A step spanning several laps still reports one arrival.
            m_distance = std::fmod(m_distance, len);
            arrive = true;
        } else {
            m_distance = len;
            // Later frames are clamped to the end again, and m_arrived keeps them from reporting
            // it again.
            arrive = !m_arrived;
        }
    } else if (m_distance <= 0.0f && speed < 0.0f) {
        if (loop) {
            // fmod keeps the negative sign, so at length 10 a distance of -0.5 becomes 9.5.
            m_distance = len + std::fmod(m_distance, len);
            arrive = true;
        } else {
            m_distance = 0.0f;
            arrive = !m_arrived;
        }
    } else if (m_distance > 0.0f && m_distance < len) {
        // Leaving an end, for example after the speed changes sign, makes the next arrival count
        // as new.
        m_arrived = false;
    }
    // The object is placed before the arrival is reported, so listeners see it at its new
    // position.
    Place();
    if (arrive) Arrive();
}

}  // namespace quill
