// Fuzzes the content loader: each input is one scene file, next to the game's own templates, clips, sounds
// and sprites. The scene is checked; a scene the check passes is loaded into a headless run and stepped. Bad
// content must end as errors, never as a crash, a hang or unbounded memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeSetup.h"

namespace {

namespace fs = std::filesystem;

struct Env {
    fs::path folder;
    std::unique_ptr<quill::ContentLibrary> library;
    std::unique_ptr<quill::Runtime> runtime;
    int inputs = 0;

    Env() {
        quill::Log::SetEcho(false);
        folder = fs::temp_directory_path() / ("quill_content_fuzz_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "scenes");
        // The game's shared content, so fuzzed scenes can instance real templates.
        const fs::path game = QUILL_SOURCE_CONTENT_DIR;
        for (const char* shared : {"templates", "clips", "sounds", "sprites", "layers.json"})
            fs::create_directory_symlink(game / shared, folder / shared);
        Build();
    }
    void Build() {
        runtime.reset();
        library.reset();
        quill::RuntimeSetup setup;
        setup.headless = true;
        setup.prefsInMemory = true;
        runtime = std::make_unique<quill::Runtime>(setup);
        library = std::make_unique<quill::ContentLibrary>(folder);
        quill::ContentLibrary::SetCurrent(library.get());
        runtime->SetSceneSource(library.get());
        inputs = 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Env* env = new Env();
    // A fresh run now and then, so what loaded scenes leave behind (logs, caches) stays bounded.
    if (++env->inputs > 2000) env->Build();
    std::ofstream(env->folder / "scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    env->library->ClearCache();
    if (!env->library->CheckScene("Fuzz").empty()) return 0;
    if (env->runtime->LoadSceneNow("Fuzz"))
        for (int i = 0; i < 3; ++i) env->runtime->Step(1.0 / 30.0);
    return 0;
}
