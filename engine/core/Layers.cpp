/*
 * Keeps one table of 32 names, indexed by layer number and built on first use with only layer 0
 * named. Lookups scan it from 0 up, so if two layers share a name the lower one wins.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace quill {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Undefined layers hold empty names, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < 32 ? Names()[layer] : std::string(); }

bool Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer > 31 || name.empty()) {
        Log::Error("Layer " + std::to_string(layer) + " \"" + name + "\" can't be defined (0-31, non-empty name)");
        return false;
    }
    Names()[layer] = std::move(name);
    return true;
}

void Layers::Reset() {
    Names() = {};
    Names()[0] = "Default";
}

}  // namespace quill
