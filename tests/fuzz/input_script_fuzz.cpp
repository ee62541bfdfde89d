// Fuzzes the input-script reader: each input is a whole script. A script is either refused with an error
// naming its source and line, or read into lines ordered by time that apply to a headless run without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeSetup.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<quill::Runtime> runtime = [] {
        quill::Log::SetEcho(false);
        quill::RuntimeSetup setup;
        setup.headless = true;
        return std::make_unique<quill::Runtime>(setup);
    }();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    std::optional<quill::InputScript> script = quill::InputScript::Parse(in, "fuzz.jsonl", error);
    if (!script) {
        if (error.rfind("fuzz.jsonl:", 0) != 0) std::abort();  // an error names where it was found
        return 0;
    }
    if (!error.empty()) std::abort();
    const auto& lines = script->Lines();
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].t < lines[i - 1].t) std::abort();
    script->SetNativeHandler([](const std::string&) {});
    script->SetTapHandler([](const std::string&) {});
    // Apply everything: the last line's time, bounded so a far-future line doesn't stall a fuzz run.
    const double end = lines.empty() ? 0.0 : std::min(lines.back().t, 1e6);
    script->ApplyDue(end, *runtime, quill::InputState::Current());
    // A frame samples what was queued, so the queue doesn't grow from one input to the next.
    runtime->Step(1.0 / 60.0);
    return 0;
}
