/*
 * Mirrors the log into a UI text through a listener registered while the component is enabled;
 * Append rebuilds the text and trims it per message. Toggle changes the panel's visibility and
 * does not itself touch the listener.
 */
#include "game/core/DebugLogVisual.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<DebugLogVisual>("DebugLogVisual", [](auto& t) {
    t.Field("m_content", &DebugLogVisual::m_content);
    t.Field("m_isActive", &DebugLogVisual::m_isActive);
    t.Field("m_text", &DebugLogVisual::m_text);
    t.Operation("Toggle", &DebugLogVisual::Toggle);
});
}  // namespace

void DebugLogVisual::OnEnable() {
    m_listener = quill::Log::AddListener([this](quill::LogLevel, std::string_view message) { Append(message); });
}

// The listener captures `this`, so it must not outlive the component; 0 stands for no listener.
void DebugLogVisual::OnDisable() {
    if (m_listener) quill::Log::RemoveListener(m_listener);
    m_listener = 0;
}

void DebugLogVisual::Toggle() {
    m_isActive = !m_isActive;
    if (quill::GameObject* content = m_content.Get()) content->SetActive(m_isActive);
}

void DebugLogVisual::Append(std::string_view message) {
    quill::Text* text = m_text.Get();
    if (!text) return;
    std::string all = text->text + "\n" + std::string(message);
    // Keep the last kMaxLines line breaks' worth: the panel shows the newest messages.
    int breaks = static_cast<int>(std::count(all.begin(), all.end(), '\n'));
    // With a text that began empty, the 41st message makes 41 breaks. The search starts at index
    // 1, past the leading break, so the cut lands on the second one and 40 remain.
    size_t cut = 0;
    while (breaks > kMaxLines) {
        cut = all.find('\n', cut + 1);
        --breaks;
    }
    if (cut > 0) all.erase(0, cut);
    text->SetText(all);
}

}  // namespace game
