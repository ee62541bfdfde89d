// A slot label of a prize-wheel ring: a 3D text written by code. Expects a TextMesh on the slot object or, failing
// that, in its children.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/TextMesh.h"

namespace game {

class SpinnerSlot : public quill::Component {
public:
    void Initialize(const std::string& text);
    const quill::TextMesh* Text() const { return m_text; }

protected:
    void OnCreate() override;

private:
    void FindText();
    quill::TextMesh* m_text = nullptr;
};

}  // namespace game
