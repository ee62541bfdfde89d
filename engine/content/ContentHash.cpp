/*
 * Computes one 64-bit fingerprint from the names, sizes and bytes of a folder's files. The files
 * are listed first and sorted, then each is fed through Mix into a single running hash, so the
 * order of the steps is part of the result. Any failure to list or read gives no hash at all
 * rather than a partial one.
 */
#include "engine/content/ContentHash.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace quill {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// The result doesn't depend on how the data is cut into calls, so the buffer size can change
// freely. Without the unsigned cast, a byte of 0x80 or more would be sign-extended where char is
// signed and flip the upper bits as well.
void Mix(uint64_t& hash, const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= kFnvPrime;
    }
}

// One dotted part anywhere is enough: "a/.git/config" is hidden through its middle part.
bool Hidden(const fs::path& relative) {
    for (const fs::path& part : relative)
        if (!part.empty() && part.native()[0] == '.') return true;
    return false;
}

}  // namespace

std::optional<uint64_t> HashContentFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "\"" + folder + "\" is not a folder";
        return std::nullopt;
    }
    std::vector<std::string> files;
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Relative, so a dotted folder above the content folder hides nothing.
        const fs::path relative = it->path().lexically_relative(folder);
        if (Hidden(relative)) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) files.push_back(relative.generic_string());
    }
    if (ec) {
        error = "\"" + folder + "\" can't be listed: " + ec.message();
        return std::nullopt;
    }
    // Directory iteration has no specified order; without the sort, equal folders could hash
    // differently.
    std::sort(files.begin(), files.end());

    uint64_t hash = kFnvOffset;
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        const fs::path path = fs::path(folder) / name;
        // Built only when needed (appended, as GCC 12 misreads a literal + temporary string here).
        const auto unreadable = [&path] {
            std::string text = "\"";
            text += path.string();
            text += "\" can't be read";
            return text;
        };
        std::ifstream in(path, std::ios::binary);
        const uintmax_t size = fs::file_size(path, ec);
        if (!in || ec) {
            error = unreadable();
            return std::nullopt;
        }
        Mix(hash, name.data(), name.size());
        // The zero byte ends the path, so the path and what follows can't run together.
        Mix(hash, "", 1);
        std::array<char, 8> sizeBytes{};
        // Lowest byte first by shifting, whatever the machine's byte order: a size of 258 gives 2,
        // 1 and six zeros.
        for (int i = 0; i < 8; ++i) sizeBytes[i] = static_cast<char>((static_cast<uint64_t>(size) >> (8 * i)) & 0xff);
        Mix(hash, sizeBytes.data(), sizeBytes.size());
        uintmax_t read = 0;
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read usually comes up short and sets the fail state, but its bytes still
            // count, so they are mixed before the loop tests the stream again.
            const std::streamsize got = in.gcount();
            Mix(hash, buffer.data(), static_cast<size_t>(got));
            read += static_cast<uintmax_t>(got);
        }
        // A file that changed size while it was read (or failed midway) gives no stable fingerprint.
        if (in.bad() || read != size) {
            error = unreadable();
            return std::nullopt;
        }
    }
    return hash;
}

std::string FormatContentHash(uint64_t hash) {
    // Sixteen digits and the terminator; 255 becomes "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace quill
