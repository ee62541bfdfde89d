/*
 * Acts in two places, both chosen by m_type. On the first frame a Sub looks up the link that
 * OnUpdate then opens and closes, while a Master makes its copies and has nothing more to do on
 * later frames.
 */
#include "game/enemies/OffMeshLinkExt.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/ObjectCopy.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace game {
namespace {
const bool kTypes = quill::RegisterEnum<OffMeshLinkExt::Type>(
    {{"Master", OffMeshLinkExt::Type::Master}, {"Sub", OffMeshLinkExt::Type::Sub}});
const bool kRegistered = quill::TypeRegistry::Register<OffMeshLinkExt>(
    "OffMeshLinkExt", [](auto& t) { t.Field("m_type", &OffMeshLinkExt::m_type); });
}  // namespace

void OffMeshLinkExt::OnFirstFrame() {
    if (m_type == Type::Sub) {
        m_link = GetGameObject().GetComponent<quill::OffMeshLink>();
        if (!m_link.Get())
            quill::Log::Error(GetGameObject().Path() + ": OffMeshLinkExt (Sub) needs an OffMeshLink on its object");
        return;
    }
    // Gather first: the copies are links too and must not be copied again.
    std::vector<quill::GameObject*> originals;
    for (quill::OffMeshLink* link : GetRuntime().FindAll<quill::OffMeshLink>())
        originals.push_back(&link->GetGameObject());
    for (quill::GameObject* original : originals) {
        const quill::Transform& pose = original->GetTransform();
        quill::GameObject* copy =
            quill::InstantiateCopy(*original, pose.Position(), pose.Rotation(), &GetTransform());
        // A copy that could not be made is passed over, and the remaining originals still get
        // theirs.
        if (copy) copy->SetName(kDuplicateName);
    }
}

void OffMeshLinkExt::OnUpdate() {
    if (m_type != Type::Sub) return;
    // Decided afresh each frame, so the link reopens on the first update that finds it unoccupied.
    // Without a link, which the first frame has already logged, the update does nothing.
    if (quill::OffMeshLink* link = m_link.Get()) link->SetActivated(!link->Occupied());
}

}  // namespace game
