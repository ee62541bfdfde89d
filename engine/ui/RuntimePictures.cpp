/*
 * Keeps named pictures in one process-wide map; Find hands out a pointer into it, not a copy.
 */
#include "engine/ui/RuntimePictures.h"

#include <map>

namespace quill {
namespace {
struct Stored {
    PixelBuffer picture;
    uint64_t version = 0;
};
std::map<std::string, Stored>& Pictures() {
    static std::map<std::string, Stored> pictures;
    return pictures;
}
// One counter serves every name and Clear does not reset it, so a picture removed and set again
// still gets a new version.
uint64_t g_nextVersion = 1;
}  // namespace

void RuntimePictures::Set(const std::string& name, PixelBuffer picture) {
    Stored& s = Pictures()[name];
    s.picture = std::move(picture);
    s.version = g_nextVersion++;
}

void RuntimePictures::Remove(const std::string& name) { Pictures().erase(name); }

std::optional<RuntimePictures::Entry> RuntimePictures::Find(const std::string& name) {
    auto it = Pictures().find(name);
    if (it == Pictures().end()) return std::nullopt;
    return Entry{&it->second.picture, it->second.version};
}

void RuntimePictures::Clear() { Pictures().clear(); }

}  // namespace quill
