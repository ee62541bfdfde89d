// Cost of encoding the level-end screenshot: a 1080x1080 picture with smooth shading, edges and a few flat
// areas, as a rendered frame has, written as the PNG file.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/platform/PixelBuffer.h"

namespace {

quill::PixelBuffer RenderedLikePicture(int side) {
    quill::PixelBuffer picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = static_cast<float>(x) / side, v = static_cast<float>(y) / side;
            const bool disc = (u - 0.5f) * (u - 0.5f) + (v - 0.4f) * (v - 0.4f) < 0.05f;
            const float shade = 0.5f + 0.5f * std::sin(12.0f * u + 7.0f * v);
            picture.SetPixel(x, y, disc ? quill::Color{0.9f, 0.3f * shade, 0.2f, 1.0f}
                                        : quill::Color{0.2f + 0.3f * v, 0.6f * shade, 0.8f - 0.4f * u, 1.0f});
        }
    return picture;
}

void BM_EncodeScreenshot(benchmark::State& state) {
    const quill::PixelBuffer picture = RenderedLikePicture(1080);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = picture.EncodePng();
        bytes = png.size();
        benchmark::DoNotOptimize(png);
    }
    state.counters["file_KiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_EncodeScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
