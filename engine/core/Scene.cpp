/*
 * Finds objects by path from the roots down, and closes the null gaps detached roots leave,
 * renumbering the remaining roots' slots.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace quill {

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    for (GameObject* o : m_roots) {
        if (!o || o->Name() != root) continue;
        if (slash == std::string_view::npos) return o;
        // A miss under this root goes on to the next root of the same name.
        if (Transform* t = o->GetTransform().Find(path.substr(slash + 1))) return &t->GetGameObject();
    }
    return nullptr;
}

void Scene::Compact() const {
    std::erase(m_roots, nullptr);
    for (size_t i = 0; i < m_roots.size(); ++i) m_roots[i]->m_rootSlot = i;
    m_holes = 0;
}

}  // namespace quill
