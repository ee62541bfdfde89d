/*
 * Keeps one sorted, process-wide list of installers and runs it in order against a given runtime.
 */
#include "engine/core/RuntimeModule.h"

#include <algorithm>

namespace quill {
namespace {
struct Entry {
    std::string name;
    int order;
    RuntimeModule::Installer installer;
};
std::vector<Entry>& Entries() {
    // Built on first use, so static initialisers in other files can register in whatever order
    // they run.
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

bool RuntimeModule::Register(std::string name, int order, Installer installer) {
    auto& e = Entries();
    e.push_back({std::move(name), order, std::move(installer)});
    // Stable, so equal orders keep registration order: 100, -1000, 100 becomes -1000, then both
    // 100s as they came.
    std::stable_sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    return true;
}

void RuntimeModule::InstallAll(Runtime& runtime) {
    for (const Entry& e : Entries()) e.installer(runtime);
}

std::vector<std::string> RuntimeModule::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.push_back(e.name);
    return names;
}

}  // namespace quill
