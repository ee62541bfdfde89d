// Settings of the outside links (server hosts, time-outs, ad replies): read from the environment first
// (QUILLBROOK_<NAME in capitals>), then "settings.json" in the data folder, then "settings.json" in the content folder.
// Expects a flat JSON object of text or number values; a file that is not one is reported and ignored.
#pragma once

#include <optional>
#include <string>

namespace quill {

class PlatformSettings {
public:
    // The setting `name` (e.g. "switch_host" <- QUILLBROOK_SWITCH_HOST), or nullopt when nothing sets it.
    static std::optional<std::string> Get(const std::string& name);
    static std::optional<double> GetNumber(const std::string& name);
    // A host setting as a base address: a bare host name gets "https://"; a trailing "/" is dropped.
    static std::optional<std::string> HostAddress(const std::string& name);
    // Forgets the files read so far (they are read once, on the first look-up).
    static void Reload();
    // Tests: a value that wins over everything else; nullopt removes it.
    static void SetOverride(const std::string& name, std::optional<std::string> value);
};

}  // namespace quill
