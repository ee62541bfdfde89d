// Helpers of the end-to-end tests: run the built executable with arguments (and environment changes), capture
// its exit status, stdout and stderr; make temporary content folders; read trace lines.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace quill::e2e {

namespace fs = std::filesystem;

// The lines of a trace text that are JSON objects.
inline std::vector<nlohmann::json> TraceLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object()) lines.push_back(j);
    return lines;
}

// The trace lines of one kind of event.
inline std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& trace, const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& j : trace)
        if (j.value("event", "") == kind) out.push_back(j);
    return out;
}

// The index of the first event of `kind` (with `subtype`, when given); the trace's size when there is none.
inline size_t FirstEventIndex(const std::vector<nlohmann::json>& trace, const std::string& kind,
                              const std::string& subtype = "") {
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].value("event", "") == kind && (subtype.empty() || trace[i].value("subtype", "") == subtype))
            return i;
    return trace.size();
}

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The trace lines of stdout that are JSON objects.
    std::vector<nlohmann::json> Trace() const { return TraceLines(out); }
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A trace written to a file (--trace FILE).
inline std::vector<nlohmann::json> ReadTrace(const fs::path& path) { return TraceLines(ReadFile(path)); }

inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "quillbrook-e2e-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        m_path = mkdtemp(buf.data()) ? fs::path(buf.data()) : fs::path();
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

// Writes content/scenes/<name>.json holding `objects` (a JSON list of scene objects).
inline void WriteScene(const fs::path& contentDir, const std::string& name, const std::string& objects) {
    WriteFile(contentDir / "scenes" / (name + ".json"), "{\"objects\": " + objects + "}\n");
}

// Runs a program (looked up on PATH) with its arguments. `env` sets variables (an empty value removes the variable).
inline RunResult RunProgram(const std::vector<std::string>& command, const std::map<std::string, std::string>& env = {}) {
    RunResult result;
    TempDir io;
    std::string outPath = io / "stdout", errPath = io / "stderr";

    std::vector<std::string> argStore = command;
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        std::string key = entry.substr(0, entry.find('='));
        if (!env.count(key)) envStore.push_back(entry);
    }
    for (const auto& [key, value] : env)
        if (!value.empty()) envStore.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.err = "could not start " + std::string(argv[0]);
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

// Runs the executable. `env` sets variables (an empty value removes the variable).
inline RunResult RunQuillbrook(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> command{QUILL_EXECUTABLE};
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command, env);
}

}  // namespace quill::e2e
