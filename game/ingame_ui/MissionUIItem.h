// One mission row: caption, icon and count of a mission, and its completed or open look. Used by the in-level
// missions panel and the menu's level details. Expects every text and icon of the row listed (each entry of a
// list shows the same thing) and the two looks as objects.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/MissionDefinition.h"

namespace game {

class MissionUIItem : public quill::Component {
public:
    std::vector<quill::Ref<quill::Text>> m_descText;
    std::vector<quill::Ref<quill::Image>> m_descIcon;
    std::vector<quill::Ref<quill::Text>> m_descCount;
    quill::Ref<quill::GameObject> m_contentAchieved;
    quill::Ref<quill::GameObject> m_contentNotAchieved;
    quill::Ref<quill::ParticleSystem> m_activationParticle;  // optional

    // The catalogue definition shown, once initialised.
    std::optional<MissionDefinition> Mission;

    void Initialize(const MissionDefinition& mDef);
    void Initialize(const MissionDefinition& mDef, bool completed);
    // "n/target" in every count text.
    void UpdateTexts(int newCount);
    void ShowCompleteVisuals(bool animate);
    void ShowNotCompleteVisuals();
    // Whether this row shows `mDef` (same type, subtype and target).
    bool Shows(const MissionDefinition& mDef) const;
};

}  // namespace game
