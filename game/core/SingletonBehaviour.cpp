/*
 * Shortens a compiler's type name for log messages, keeping the raw name if demangling fails.
 */
#include "game/core/SingletonBehaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace game {

std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free as deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : mangled;
    size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace game
