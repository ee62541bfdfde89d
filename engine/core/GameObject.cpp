/*
 * Keeps an object's cached state (active in the hierarchy, owning scene) in step with its own flag
 * and its parent, and tells the runtime about the changes. SetActive and OnParentChanged share one
 * path: the flags of the whole subtree are refreshed first, then the runtime activates or
 * deactivates the subtree, but only if this object's effective state flipped. A parent change
 * comes in two halves, one run while the old parent is still linked and one after the new link is
 * in place.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quill {

GameObject::GameObject(Runtime& runtime, std::string name) : m_runtime(&runtime), m_name(std::move(name)) {}

// Popping from the back destroys the components in the reverse of the order they were added.
GameObject::~GameObject() {
    // Components go first, while the object they point at still exists.
    while (!m_components.empty()) m_components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime* r = Runtime::Current();
    return r ? r->CreateObject(std::move(name), parent) : nullptr;
}

void GameObject::SetTagRecursively(const std::string& tag) {
    m_tag = tag;
    for (Transform* c : m_transform.Children()) c->GetGameObject().SetTagRecursively(tag);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " of \"" + Path() + "\" is outside 0-31");
        return;
    }
    m_layer = layer;
}

// An out-of-range layer leaves every object unchanged and logs one error per object in the
// subtree.
void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : m_transform.Children()) c->GetGameObject().SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // Switching on a child of an inactive parent changes only its own flag: the effective state is
    // false before and after, so the runtime hears nothing.
    bool was = m_activeInHierarchy;
    RefreshHierarchyActive();
    if (was == m_activeInHierarchy) return;
    if (m_activeInHierarchy)
        m_runtime->ActivateSubtree(*this);
    else
        m_runtime->DeactivateSubtree(*this);
}

// Reads the parent's cached flag instead of walking up, so that flag must already be current; the
// recursion ensures this by setting each object before its children.
void GameObject::RefreshHierarchyActive() {
    Transform* p = m_transform.Parent();
    m_activeInHierarchy = m_activeSelf && (!p || p->GetGameObject().m_activeInHierarchy);
    for (Transform* c : m_transform.Children()) c->GetGameObject().RefreshHierarchyActive();
}

std::string GameObject::Path() const {
    std::string path = m_name;
    for (const Transform* t = m_transform.Parent(); t; t = t->Parent()) path = t->GetGameObject().m_name + "/" + path;
    return path;
}

// The stored slot counts only if the list really holds this object there; a non-root gets the root
// count, one past the last index.
int GameObject::RootIndex() const {
    if (!m_scene) return 0;
    const auto& roots = m_scene->Roots();
    if (m_rootSlot < roots.size() && roots[m_rootSlot] == this) return static_cast<int>(m_rootSlot);
    return static_cast<int>(roots.size());  // not a root
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, std::string typeName) {
    if (!component) return nullptr;
    Component* raw = component.get();
    // Owner and type name are set before registration, which can run the component's callbacks
    // inside this call.
    raw->m_owner = this;
    if (!typeName.empty()) raw->m_typeName = std::move(typeName);
    m_components.push_back(std::move(component));
    m_runtime->RegisterComponent(*raw);
    return raw;
}

void GameObject::OnParentChanging(GameObject* /*newParent*/) {
    // Only an object without a parent leaves the root list, so this has to run before the link
    // changes.
    if (!m_transform.Parent()) m_runtime->DetachRoot(*this);
}

void GameObject::OnParentChanged() {
    Transform* p = m_transform.Parent();
    if (!p) {
        // A detached object stays in its own scene and falls back to the active one only if it has
        // none.
        m_runtime->AttachRoot(*this, m_scene ? *m_scene : m_runtime->ActiveScene());
    } else {
        Scene* scene = p->GetGameObject().m_scene;
        // The whole subtree takes over the new parent's scene, walked with an explicit stack
        // rather than recursion.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->m_scene = scene;
            for (Transform* c : o->m_transform.Children()) stack.push_back(&c->GetGameObject());
        }
    }
    bool was = m_activeInHierarchy;
    RefreshHierarchyActive();
    if (was != m_activeInHierarchy) {
        if (m_activeInHierarchy)
            m_runtime->ActivateSubtree(*this);
        else
            m_runtime->DeactivateSubtree(*this);
    }
}

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

void SetActive(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& o : objects) SetActive(o, active);
}

}  // namespace quill
