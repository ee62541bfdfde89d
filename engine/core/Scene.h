// One loaded scene: its name and its root objects in order. The runtime also keeps a scene of objects that
// persist across scene loads.
#pragma once

#include <string>
#include <vector>

namespace quill {

class GameObject;

class Scene {
public:
    Scene(std::string name, bool persistent) : m_name(std::move(name)), m_persistent(persistent) {}
    const std::string& Name() const { return m_name; }
    bool IsPersistent() const { return m_persistent; }
    const std::vector<GameObject*>& Roots() const {
        if (m_holes) Compact();
        return m_roots;
    }
    // The root object with that name, or nullptr; `path` may continue into its children ("A/B").
    GameObject* Find(std::string_view path) const;

private:
    friend class Runtime;
    friend class GameObject;
    // Detaching a root leaves a null in its place (each root knows its slot), so detaching many costs each
    // one the same; the holes close up once there are many or when someone looks at the list.
    void Compact() const;
    std::string m_name;
    bool m_persistent;
    mutable std::vector<GameObject*> m_roots;
    mutable size_t m_holes = 0;
};

}  // namespace quill
