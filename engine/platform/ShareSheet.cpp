/*
 * Keeps the newest share request in one mutex-guarded record for the whole process and hands its
 * file to an external program on demand. Share stores the request in both modes, after tracing it
 * when headless or logging it otherwise. OpenLast works on copies taken under the lock, checks the
 * file, starts the opener and returns while it runs.
 */
#include "engine/platform/ShareSheet.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"

extern char** environ;

namespace quill {

namespace {

struct ShareState {
    std::mutex mutex;
    std::optional<ShareRequest> last;
    std::string opener = "xdg-open";
};

// Built on first use, which C++ makes thread-safe; callers still lock the mutex for each access to
// the fields.
ShareState& State() {
    static ShareState s;
    return s;
}

}  // namespace

void ShareSheet::Share(const ShareRequest& r) {
    if (Application::Headless()) {
        Trace::Emit("share", {{"text", r.text},
                              {"file", r.filePath},
                              {"mime", r.mimeType},
                              {"subject", r.subject},
                              {"address", r.address},
                              {"chooser", r.chooserTitle}});
    } else {
        Log::Info("share: \"" + r.text + "\" with " + (r.filePath.empty() ? "no file" : "\"" + r.filePath + "\""));
    }
    std::lock_guard lock(State().mutex);
    State().last = r;
}

std::optional<ShareRequest> ShareSheet::Last() {
    std::lock_guard lock(State().mutex);
    return State().last;
}

void ShareSheet::ClearLast() {
    std::lock_guard lock(State().mutex);
    State().last.reset();
}

void ShareSheet::SetOpener(std::string program) {
    std::lock_guard lock(State().mutex);
    State().opener = program.empty() ? "xdg-open" : std::move(program);
}

bool ShareSheet::OpenLast() {
    std::optional<ShareRequest> request;
    std::string opener;
    {
        // Copying lets the file checks and the spawn run unlocked, while a concurrent Share or
        // SetOpener can't change the strings in use.
        std::lock_guard lock(State().mutex);
        request = State().last;
        opener = State().opener;
    }
    if (!request || request->filePath.empty()) {
        Log::Error("share: there is no shared file to open");
        return false;
    }
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(request->filePath, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        Log::Error("share: \"" + request->filePath + "\" is not a file");
        return false;
    }
    // An absolute path can't be read as an option of the opener.
    std::string path = file.string();
    // The vector points into `opener` and `path`, so both must stay alive and unmodified until the
    // spawn returns.
    std::vector<char*> argv{opener.data(), path.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno, hence strerror(rc) below.
    int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Error("share: cannot start \"" + opener + "\": " + std::strerror(rc));
        return false;
    }
    // Reap it in the background so that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so only EINTR repeats it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace quill
