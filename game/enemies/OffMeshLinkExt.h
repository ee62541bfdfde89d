// The navigation mesh's jump links for enemies: a Master doubles every off-mesh link of the scene once on its first
// frame; a Sub keeps the link on its own object open only while no agent is crossing it, so that one agent at a time
// jumps. Expects (for a Sub) an OffMeshLink on its object.
#pragma once

#include "engine/core/Component.h"
#include "engine/navigation/OffMeshLink.h"

namespace game {

class OffMeshLinkExt : public quill::Component {
public:
    enum class Type : int { Master = 0, Sub = 1 };

    static inline const char* const kDuplicateName = "OffMeshLink-Duplicate";

    Type m_type = Type::Master;

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Ref<quill::OffMeshLink> m_link;
};

}  // namespace game
