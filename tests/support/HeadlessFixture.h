// A headless runtime for tests: a manual clock (Step), the log captured instead of printed, and scenes given
// as C++ builder functions.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quill::test {

// Scenes made by functions, for engine tests that need no content files.
class FunctionSceneSource : public SceneSource {
public:
    void Add(std::string name, std::function<void()> build) { m_scenes[std::move(name)] = std::move(build); }
    std::function<void()> Prepare(const std::string& name) override {
        auto it = m_scenes.find(name);
        if (it == m_scenes.end()) {
            Log::Error("Scene \"" + name + "\" couldn't be loaded: it does not exist");
            return {};
        }
        return it->second;
    }

private:
    std::map<std::string, std::function<void()>> m_scenes;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

class HeadlessFixture : public ::testing::Test {
protected:
    HeadlessFixture();
    ~HeadlessFixture() override;

    // Runs `frames` frames of `dt` seconds.
    void Step(int frames = 1, double dt = 1.0 / 60.0);
    bool Logged(const std::string& text) const;
    bool LoggedContaining(const std::string& part) const;
    int ErrorCount() const;

    std::unique_ptr<Runtime> runtime;
    FunctionSceneSource scenes;
    std::vector<LogLine> log;

private:
    int m_listener = 0;
    bool m_echo = true;
};

}  // namespace quill::test
