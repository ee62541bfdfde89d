// How a positional sound's loudness falls off with distance from the listener. One formula for every backend:
// the null backend computes it, the OpenAL backend hands the same parameters to OpenAL's clamped distance models.
#pragma once

namespace quill {

enum class AudioRolloffMode {
    Logarithmic,  // min / distance beyond the minimum distance; stays at its value at the maximum distance
    Linear,       // full volume up to the minimum distance, silent from the maximum distance on
};

// Gain (0..1) at `distance` from the listener. `factor` scales the attenuation (the spatial blend: 0 none, 1 full):
//   d = clamp(distance, min, max)
//   Logarithmic: min / (min + factor * (d - min))
//   Linear:      1 - factor * (d - min) / (max - min)
// A maximum distance below the minimum counts as the minimum.
float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance, float factor = 1.0f);

}  // namespace quill
