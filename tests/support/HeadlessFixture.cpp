#include "support/HeadlessFixture.h"

#include "engine/core/Random.h"
#include "engine/platform/Application.h"

namespace quill::test {

HeadlessFixture::HeadlessFixture() {
    m_echo = Log::Echo();
    Log::SetEcho(false);
    m_listener = Log::AddListener([this](LogLevel level, std::string_view text) {
        log.push_back({level, std::string(text)});
    });
    Random::Seed(1);
    Application::SetHeadless(true);  // null audio and rendering backends: tests never touch devices
    runtime = std::make_unique<Runtime>();
    runtime->SetSceneSource(&scenes);
}

HeadlessFixture::~HeadlessFixture() {
    runtime.reset();
    Log::RemoveListener(m_listener);
    Log::SetEcho(m_echo);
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
