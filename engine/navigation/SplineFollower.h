// Moves its object along a SplinePath at a speed in world units per second and reports its position as a
// fraction of the path; it expects `path` to name a SplinePath (on any object).
#pragma once

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/navigation/SplinePath.h"

namespace quill {

// While `follow` is on, the object moves each frame (scaled time, after routines) and turns along the path when
// `orient` is set. Reaching the end (the start with a negative speed) raises OnEndReached and `endReached` once;
// the follower then stays there until moved back (SetPercent) or, with `loop`, wraps around and goes on, raising
// them at every wrap. In `projectOnly` mode the follower never moves its object: Percent() is the fraction of
// the path point nearest to the object. Removing the follower leaves the object where it is.
class SplineFollower : public Component {
public:
    Ref<SplinePath> path;
    bool follow = false;
    float speed = 1.0f;
    bool loop = false;
    bool orient = true;
    bool projectOnly = false;
    float startPercent = 0.0f;   // where the follower starts, on its first frame
    CallbackList endReached;     // designer bindings called at each arrival

    Event<> OnEndReached;        // code listeners called at each arrival

    // The position along the path as a fraction [0, 1] (0 without a path).
    float Percent() const;
    // Puts the follower at a fraction, clamped to [0, 1] (so -0.1 is the start), and moves the object there at
    // once (except in projectOnly mode). Clears the arrival so that the end is reported again.
    void SetPercent(float fraction);
    void SetFollow(bool on) { follow = on; }
    void SetSpeed(float s) { speed = s; }
    float Speed() const { return speed; }
    // Advances by `dt` seconds of travel (the frame hook calls it; tests may too).
    void Advance(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    void Place();
    void Arrive();
    float m_distance = 0.0f;
    bool m_arrived = false;
    bool m_started = false;
};

}  // namespace quill
