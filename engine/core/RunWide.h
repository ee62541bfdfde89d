// Run-wide state as a per-runtime service: every Runtime gets its own instance of T, made from its RuntimeSetup
// while it is made (before every engine module), and static facades reach the current runtime's instance.
// Expects T to be constructible from `const RuntimeSetup&`; without a current runtime, one process-wide instance
// made from a default setup stands in (tools and tests that run no frames).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/RuntimeSetup.h"

namespace quill {

template <class T>
class RunWide {
public:
    // The current runtime's instance, or the stand-in when there is no current runtime.
    static T& Get() {
        if (Runtime* r = Runtime::Current())
            if (T* t = r->Service<T>()) return *t;
        return Fallback();
    }
    // The stand-in used without a runtime.
    static T& Fallback() {
        static T fallback{RuntimeSetup{}};
        return fallback;
    }
    // For a static initialiser next to the facade: `const bool k = RunWide<ScreenState>::Register("screen");`.
    static bool Register(std::string name) {
        return RuntimeModule::Register(std::move(name), RuntimeModule::kRunWideOrder,
                                       [](Runtime& r) { r.AddService(std::make_unique<T>(r.Setup())); });
    }
};

}  // namespace quill
