/*
 * Keeps a headless runtime alive for one test and collects log messages in memory instead of
 * echoing them. The listener is attached before the runtime starts and removed after it ends, so
 * startup and shutdown messages are captured too. The log also carries across a relaunch, so
 * queries and error counts span both runs.
 */
#include "support/HeadlessFixture.h"

#include "engine/content/ContentLibrary.h"
#include "engine/platform/Preferences.h"

namespace quill::test {

RuntimeSetup HeadlessFixture::TestSetup() {
    RuntimeSetup setup;
    setup.headless = true;
    return setup;
}

HeadlessFixture::HeadlessFixture(RuntimeSetup setup) : m_setup(setup) {
    m_echo = Log::Echo();
    Log::SetEcho(false);
    m_listener = Log::AddListener([this](LogLevel level, std::string_view text) {
        log.push_back({level, std::string(text)});
    });
    runtime = std::make_unique<Runtime>(std::move(setup));
    runtime->SetSceneSource(&scenes);
}

HeadlessFixture::~HeadlessFixture() {
    // Ends the runtime while the scene source and log it uses still exist; does nothing if a
    // derived fixture already reset it.
    runtime.reset();
    Log::RemoveListener(m_listener);
    Log::SetEcho(m_echo);
}

void HeadlessFixture::Relaunch() {
    // This shared reference keeps the store alive once the old runtime is gone.
    std::shared_ptr<Preferences> prefs = Preferences::SharedCurrent();
    ContentLibrary* content = ContentLibrary::Current();
    SceneSource* source = runtime->GetSceneSource();
    // Without this, the new runtime would be built while the old one still existed.
    runtime.reset();
    runtime = std::make_unique<Runtime>(m_setup);
    runtime->SetSceneSource(source);
    if (prefs) Preferences::SetSharedCurrent(std::move(prefs));
    if (content) ContentLibrary::SetCurrent(content);
}

void HeadlessFixture::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) runtime->Step(dt);
}

bool HeadlessFixture::Logged(const std::string& text) const {
    for (const auto& l : log)
        if (l.text == text) return true;
    return false;
}

bool HeadlessFixture::LoggedContaining(const std::string& part) const {
    for (const auto& l : log)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

int HeadlessFixture::ErrorCount() const {
    int n = 0;
    for (const auto& l : log) n += l.level == LogLevel::Error;
    return n;
}

}  // namespace quill::test
