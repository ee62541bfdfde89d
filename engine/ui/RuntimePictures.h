// Pictures made while the game runs (the level end's screenshot shown on its page), kept by name for images
// whose sprite has no sheet. Each Set bumps the picture's version, so a renderer knows to upload it again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/PixelBuffer.h"

namespace quill {

class RuntimePictures {
public:
    struct Entry {
        const PixelBuffer* picture = nullptr;  // valid until the next Set, Remove or Clear of that name
        uint64_t version = 0;
    };

    static void Set(const std::string& name, PixelBuffer picture);
    static void Remove(const std::string& name);
    static std::optional<Entry> Find(const std::string& name);
    static void Clear();
};

}  // namespace quill
