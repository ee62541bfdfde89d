// A scene object: name, tag, layer, active flag, its Transform and its components, in one scene.
// Create objects and add components through these calls so the runtime can run their callbacks.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace quill {

class Scene;
class Runtime;

class GameObject : public Object {
public:
    ~GameObject() override;

    // A new empty object at the root of the active scene, or under `parent` (local pose zero).
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    void SetTagRecursively(const std::string& tag);
    int Layer() const { return m_layer; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    // Activation. Deactivating disables every enabled component below and ends their routines.
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    Scene* GetScene() const { return m_scene; }
    Runtime& GetRuntime() const { return *m_runtime; }
    // The path from the scene root, "Level/Goal/Cage".
    std::string Path() const;
    int RootIndex() const;

    // Destroy was requested; the object stays readable and findable until the end of the frame.
    bool IsDestroyPending() const { return m_destroyPending; }

    // Components. Adding runs the creation and enable callbacks inside the call (unless a scene or template
    // is being built, in which case they run when the build ends).
    Component* AddComponent(std::unique_ptr<Component> component, std::string typeName = {});
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyedCalled) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyedCalled) out.push_back(t);
        return out;
    }
    // Self first, then children depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : m_transform.Children())
            if (T* t = c->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &m_transform; t; t = t->Parent()) {
            const GameObject& o = t->GetGameObject();
            if (!includeInactive && !o.m_activeInHierarchy) continue;
            if (T* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }

    // Called by Transform when the parent changes.
    void OnParentChanging(GameObject* newParent);
    void OnParentChanged();

private:
    friend class Runtime;
    friend class Component;
    friend class Scene;
    GameObject(Runtime& runtime, std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : m_transform.Children())
            c->GetGameObject().CollectInChildren<T>(out, includeInactive);
    }
    void RefreshHierarchyActive();

    Runtime* m_runtime;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyPending = false;
    Scene* m_scene = nullptr;
    size_t m_rootSlot = 0;  // position in the scene's root list while a root
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
};

// Sets a referenced object active or inactive; an empty or freed handle is skipped.
void SetActive(const Ref<GameObject>& object, bool active);
// The same for every object of a list (designer lists of objects to show or hide together).
void SetActive(const std::vector<Ref<GameObject>>& objects, bool active);

}  // namespace quill
