// A fingerprint of a content folder, so that a recording can tell whether it is played on the content it was
// made with. Expects a readable folder; reads every file in it, so it belongs off any frame's path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quill {

// FNV-1a (64 bits) over every regular file under `folder` except hidden ones (a name starting with '.', such as
// an editor's swap file), in the order of their relative paths ('/'-separated, compared byte by byte); each file
// adds its relative path, a zero byte, its size as 8 bytes little-endian and its bytes. The same files give the
// same hash on every machine, wherever the folder is. On a file or folder that can't be read: nullopt, and
// `error` names it.
std::optional<uint64_t> HashContentFolder(const std::string& folder, std::string& error);

// The hash as 16 lower-case hex digits, as replay headers record it.
std::string FormatContentHash(uint64_t hash);

}  // namespace quill
