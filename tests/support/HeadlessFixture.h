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
#include "engine/core/RuntimeSetup.h"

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

// Each test gets a fresh Runtime, and with it fresh run-wide services (input, screen, application, clock, random,
// preferences, content): nothing a test sets there reaches the next one.
class HeadlessFixture : public ::testing::Test {
protected:
    // Headless (null audio and rendering backends: tests never touch devices), otherwise the defaults.
    static RuntimeSetup TestSetup();

    HeadlessFixture() : HeadlessFixture(TestSetup()) {}
    explicit HeadlessFixture(RuntimeSetup setup);
    ~HeadlessFixture() override;

    // Replaces the runtime with a fresh one made from the same setup, as the app's next launch: the preferences
    // store, the current content library and the scene source carry over (as a store on disk and the installed
    // content would); everything else starts afresh.
    void Relaunch();

    // Runs `frames` frames of `dt` seconds.
    void Step(int frames = 1, double dt = 1.0 / 60.0);
    bool Logged(const std::string& text) const;
    bool LoggedContaining(const std::string& part) const;
    int ErrorCount() const;

    std::unique_ptr<Runtime> runtime;
    FunctionSceneSource scenes;
    std::vector<LogLine> log;

private:
    RuntimeSetup m_setup;
    int m_listener = 0;
    bool m_echo = true;
};

}  // namespace quill::test
