// A pile that grows by one visible piece each time a level event adds to it, and calls its callbacks when the
// last piece shows. Expects its pieces (inactive at start) in the order they appear; the callbacks are optional.
#pragma once

#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class PilePuzzle : public quill::Component {
public:
    std::vector<quill::Ref<quill::GameObject>> m_showObjects;
    quill::CallbackList m_customEvents;

    // Shows the next piece; nothing once the pile is complete.
    void AddToPile();
    void Done();

    int PileIndex() const { return m_pileIndex; }
    int PileSize() const { return m_pileSize; }

protected:
    void OnFirstFrame() override;

private:
    int m_pileSize = 0;
    int m_pileIndex = 0;
};

}  // namespace game
