/*
 * Converts asset references between "@kind/Name" text and a kind-and-name pair, using one
 * kind-to-word switch in both directions and checking names only when parsing.
 */
#include "engine/content/AssetRef.h"

namespace quill {

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Template: return "template";
        case AssetKind::Clip: return "clip";
        case AssetKind::Sound: return "sound";
        case AssetKind::Sprite: return "sprite";
    }
    return "template";
}

const char* AssetKindFolder(AssetKind kind) {
    switch (kind) {
        case AssetKind::Template: return "templates";
        case AssetKind::Clip: return "clips";
        case AssetKind::Sound: return "sounds";
        case AssetKind::Sprite: return "sprites";
    }
    return "templates";
}

bool AssetRef::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash still yields a last, empty segment: for "a/" start
    // becomes 2, equal to the size, and the name is rejected.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view seg = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<AssetRef> AssetRef::Parse(std::string_view text) {
    if (text.size() < 2 || text.front() != '@') return std::nullopt;
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // In "@sprite/A/B" the first slash is at 7, so the kind is the 6 characters "sprite"; later
    // slashes stay in the name, "A/B".
    std::string_view kindText = text.substr(1, slash - 1);
    std::string_view name = text.substr(slash + 1);
    // A new kind must be listed here too, or its text parses as nothing.
    for (AssetKind k : {AssetKind::Template, AssetKind::Clip, AssetKind::Sound, AssetKind::Sprite}) {
        if (kindText == AssetKindName(k)) {
            if (!IsSafeName(name)) return std::nullopt;
            return AssetRef(k, std::string(name));
        }
    }
    return std::nullopt;
}

// Without a slash, find gives npos and substr returns the whole name.
std::string AssetRef::Sheet() const { return m_name.substr(0, m_name.find('/')); }

std::string AssetRef::SpriteName() const {
    size_t slash = m_name.find('/');
    return slash == std::string::npos ? std::string() : m_name.substr(slash + 1);
}

// The constructors don't check names, so Parse accepts this text again only if the name passes
// IsSafeName.
std::string AssetRef::ToString() const {
    if (Empty()) return {};
    return std::string("@") + AssetKindName(m_kind) + "/" + m_name;
}

}  // namespace quill
