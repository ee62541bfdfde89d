// The content folder's hash, as a replay header is written or checked: the whole shipped content folder, read
// and hashed (warm file cache), against only reading the same files, so the hashing's own share shows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/content/ContentHash.h"

namespace {

void BM_HashShippedContent(benchmark::State& state) {
    std::string error;
    for (auto _ : state) {
        std::optional<uint64_t> hash = quill::HashContentFolder(QUILL_SOURCE_CONTENT_DIR, error);
        if (!hash) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(hash);
    }
}
BENCHMARK(BM_HashShippedContent)->Unit(benchmark::kMillisecond);

void BM_ReadShippedContent(benchmark::State& state) {
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        size_t bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(QUILL_SOURCE_CONTENT_DIR)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
                bytes += static_cast<size_t>(in.gcount());
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadShippedContent)->Unit(benchmark::kMillisecond);

}  // namespace
