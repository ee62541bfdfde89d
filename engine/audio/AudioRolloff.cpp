/*
 * Computes the gain a sound keeps at a distance, and registers the roll-off names for content.
 */
#include "engine/audio/AudioRolloff.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"

namespace quill {
namespace {
const bool kRegistered = RegisterEnum<AudioRolloffMode>(
    {{"Logarithmic", AudioRolloffMode::Logarithmic}, {"Linear", AudioRolloffMode::Linear}});
// OpenAL rejects a reference distance of 0; both backends use the same floor.
constexpr float kMinReference = 1e-4f;
}  // namespace

float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance, float factor) {
    float minD = std::max(minDistance, kMinReference);
    // Raising maxD to at least minD keeps the bounds of the clamp in order.
    float maxD = std::max(maxDistance, minD);
    factor = std::max(factor, 0.0f);
    float d = std::clamp(distance, minD, maxD);
    float gain;
    // With distances 1 to 11 and factor 1, d = 6 gives 0.5 in linear mode and 1 / (1 + 5), about
    // 0.17, otherwise.
    if (mode == AudioRolloffMode::Linear)
        gain = maxD > minD ? 1.0f - factor * (d - minD) / (maxD - minD) : 1.0f;
    else
        gain = minD / (minD + factor * (d - minD));
    return std::clamp(gain, 0.0f, 1.0f);
}

}  // namespace quill
