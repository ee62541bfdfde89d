// Replacing a file so that readers see the old file or the new one, never a half-written one: the bytes go to a
// temporary file in the same folder, which is flushed to disk and then renamed over the target.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quill {

namespace AtomicFile {

// Writes `bytes` to `path` (its folder is created when missing). On failure returns false, sets `error`, and
// leaves the old file as it was. `beforeRename` (tests) runs once the temporary file is complete, with its path.
bool Replace(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
             const std::function<void(const std::string& tempPath)>& beforeRename = {});

// A plain file name ("Screenshot.png": no folders, no "..") in the app's data folder; empty with `error` set
// when the name is not a plain file name.
std::string DataFilePath(const std::string& fileName, std::string& error);

}  // namespace AtomicFile
}  // namespace quill
