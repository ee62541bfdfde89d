/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target. The
 * order carries the guarantee: write, flush, close, check the target again, rename, then flush the
 * folder. A failure before the rename removes the temporary file and leaves the target alone.
 * DataFilePath builds paths inside the application's data folder from bare file names.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/platform/Application.h"

namespace quill::AtomicFile {

namespace {

std::string Why() { return std::strerror(errno); }

}  // namespace

bool Replace(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
             const std::function<void(const std::string& tempPath)>& beforeRename) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.parent_path();
    // A path such as "saves/" ends in a separator and so has no file name.
    if (target.filename().empty()) {
        error = "\"" + path + "\" is not a file path";
        return false;
    }
    // Only a regular file is replaced: a folder, a device, a FIFO or a symbolic link at the path is left alone
    // (renaming over a link would drop it; over a device node, destroy it).
    auto refuseOther = [&] {
        std::error_code statusError;
        // symlink_status looks at the link itself, not at what it points to; a missing target is
        // accepted.
        const fs::file_status status = fs::symlink_status(target, statusError);
        if (!fs::exists(status) || fs::is_regular_file(status)) return false;
        error = "\"" + path + "\" exists and is not a regular file; it is left as it is";
        return true;
    };
    if (refuseOther()) return false;
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder \"" + folder.string() + "\": " + ec.message();
        return false;
    }
    // For "save.json" this gives ".save.json.XXXXXX". It must sit in the target's folder, because
    // rename cannot cross file systems.
    std::string tempName = ".";
    tempName += target.filename().string();
    tempName += ".XXXXXX";
    std::string temp = (folder / tempName).string();
    // mkstemp overwrites the X characters in place, so it needs a writable, zero-terminated
    // buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        error = "cannot create a temporary file next to \"" + path + "\": " + Why();
        return false;
    }
    std::string tempPath(name.data());
    // Callers build the message, errno text included, before this runs, so close and unlink cannot
    // change the reported reason.
    auto fail = [&](const std::string& what) {
        error = what;
        if (fd >= 0) close(fd);
        unlink(tempPath.c_str());
        return false;
    };
    size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so each pass continues after the last byte
        // accepted; an interrupted call is simply repeated.
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write \"" + tempPath + "\": " + Why());
        }
        written += static_cast<size_t>(n);
    }
    // mkstemp creates the file readable by its owner alone; this opens reading to others.
    fchmod(fd, 0644);
    if (fsync(fd) != 0) return fail("cannot flush \"" + tempPath + "\" to disk: " + Why());
    if (close(fd) != 0) {
        // The descriptor must not be closed a second time, so `fail` is told there is none.
        fd = -1;
        return fail("cannot close \"" + tempPath + "\": " + Why());
    }
    fd = -1;
    if (beforeRename) beforeRename(tempPath);
    // The target may have changed while the bytes were being written.
    if (refuseOther()) {
        unlink(tempPath.c_str());
        return false;
    }
    if (std::rename(tempPath.c_str(), path.c_str()) != 0) return fail("cannot replace \"" + path + "\": " + Why());
    // Makes the rename itself durable.
    int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

std::string DataFilePath(const std::string& fileName, std::string& error) {
    // A zero byte would cut the path short once it is passed on as a C string.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos || fileName.find('\0') != std::string::npos) {
        error = "\"" + fileName + "\" is not a plain file name";
        return {};
    }
    return Application::PersistentDataPath() + "/" + fileName;
}

}  // namespace quill::AtomicFile
