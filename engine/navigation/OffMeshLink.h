// A connection between two points of the navigation mesh that agents cross in a straight line (a jump over a gap,
// a drop); it expects two objects marking its ends, each placed on or just above the walkable surface.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace quill {

class NavigationWorld;

// The link is part of the mesh while it is enabled on an active object: the mesh's links are rebuilt when links
// come, go, or their ends move (checked once per frame). A copy of a link's object is a link of its own.
// Switching `activated` off keeps the link in the mesh but no path uses it until it is switched on again.
class OffMeshLink : public Component {
public:
    Ref<GameObject> startTransform;
    Ref<GameObject> endTransform;
    bool bidirectional = true;
    bool activated = true;
    float cost = 1.0f;  // multiplies the link's length in path costs; <= 0 means 1

    void SetActivated(bool on);
    bool Activated() const { return activated; }
    // An agent is crossing the link right now.
    bool Occupied() const;
    // The link joins the mesh at both ends (false while no mesh exists or an end is far from it).
    bool IsConnected() const;

    unsigned Key() const { return m_key; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    NavigationWorld* World() const;
    unsigned m_key = 0;
};

}  // namespace quill
