/*
 * Duplicates a live object tree in two passes. CopyNode walks the original depth first, creating
 * each object and its registered components while recording originals and their counterparts in a
 * shared map and two lists. Copy then goes through the lists to apply activation and field values,
 * and finally runs a caller-supplied function that poses the root. Fields must wait for the full
 * walk, since a component may refer to an object further down the tree.
 */
#include "engine/content/ObjectCopy.h"

#include <functional>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quill {

namespace {

struct CopiedComponent {
    const Component* from;
    Component* to;
    const TypeInfo* type;
};

struct CopiedObject {
    const GameObject* from;
    GameObject* to;
};

void CopyNode(const GameObject& o, Transform* parent, Runtime& runtime, CopyMap& map,
              std::vector<CopiedObject>& objects, std::vector<CopiedComponent>& components) {
    GameObject* copy = runtime.CreateObject(o.Name(), parent);
    copy->SetTag(o.Tag());
    copy->SetLayer(o.Layer());
    const Transform& t = o.GetTransform();
    copy->GetTransform().SetLocalPose(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    map.Add(o, *copy);
    objects.push_back({&o, copy});
    for (const auto& c : o.Components()) {
        const TypeInfo* type = TypeRegistry::Of(*c);
        if (!type || !type->CanCreate()) {
            Log::Warning("A copy of \"" + o.Path() + "\" lacks its component " +
                         detail::ReadableTypeName(typeid(*c)) + ": the type isn't registered");
            continue;
        }
        Component* nc = copy->AddComponent(type->Create(), type->Name());
        if (!c->Enabled()) nc->SetEnabled(false);
        map.Add(*c, *nc);
        components.push_back({c.get(), nc, type});
    }
    for (Transform* child : t.Children())
        CopyNode(child->GetGameObject(), &copy->GetTransform(), runtime, map, objects, components);
}

GameObject* Copy(const GameObject& original, Transform* parent, const std::function<void(GameObject&)>& place) {
    Runtime& runtime = original.GetRuntime();
    CopyMap map;
    std::vector<CopiedObject> objects;
    std::vector<CopiedComponent> components;
    GameObject* root = nullptr;
    {
        Runtime::BuildScope scope(runtime);
        CopyNode(original, parent, runtime, map, objects, components);
        // CopyNode appends an object before it descends, so the first entry is the copied root and
        // the list is never empty.
        root = objects.front().to;
        for (const auto& o : objects)
            if (!o.from->ActiveSelf()) o.to->SetActive(false);
        // The map is complete here. With root A and child B, a field on A's component that points
        // to B can be matched to B's copy, though B was created after that component.
        for (const auto& c : components) c.type->CopyFields(*c.from, *c.to, map);
        // Posing comes last and overrides the pose CopyNode gave the root; descendants keep their
        // copied local poses.
        place(*root);
    }
    return root;
}

}  // namespace

GameObject* InstantiateCopy(const GameObject& original) {
    Vec3 position = original.GetTransform().Position();
    Quat rotation = original.GetTransform().Rotation();
    return Copy(original, nullptr, [&](GameObject& o) {
        o.GetTransform().SetLocalPose(position, rotation, original.GetTransform().LocalScale());
    });
}

GameObject* InstantiateCopy(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    return Copy(original, parent,
                [&](GameObject& o) { o.GetTransform().SetPositionAndRotation(position, rotation); });
}

GameObject* InstantiateCopyUnder(const GameObject& original, Transform& parent) {
    return Copy(original, &parent, [](GameObject& o) {
        o.GetTransform().SetLocalPose(Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f), Vec3(1.0f));
    });
}

}  // namespace quill
