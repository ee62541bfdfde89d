// Names of the 32 object layers, which serve both physics filtering and camera culling. Layer 0 is "Default";
// the content defines the others (content/layers.json).
#pragma once

#include <string>
#include <string_view>

namespace quill {

class Layers {
public:
    // The index of a named layer, or -1.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static bool Define(int layer, std::string name);
    static void Reset();  // back to only "Default"
    static unsigned Mask(std::string_view name) {
        int l = NameToLayer(name);
        return l < 0 ? 0u : (1u << l);
    }
};

}  // namespace quill
