// How hard and how long a camera shake is: the largest offset in world units and the duration in seconds.
// Plain record; other components carry it as a designer field ({"Power": 0.5, "Time": 1}).
#pragma once

namespace game {

struct CameraShakeValues {
    float Power = 0.5f;
    float Time = 1.0f;

    CameraShakeValues() = default;
    CameraShakeValues(float power, float time) : Power(power), Time(time) {}
};

}  // namespace game
