// A node of the scene: a name, an active flag, a drawing layer and sorting order (inherited
// from the parent unless set), a 2D transform (local position, scale, z rotation in degrees)
// relative to the parent, children and components. Objects are created and destroyed through
// the runtime; Destroy takes effect at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Math2D.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/SortingLayer.h"

namespace plimsy {

class Graphic;
class HitShape;
class CanvasGroup;
class RectClip;
class Scene;

// A template: builds the content of a fresh root object. Instantiate creates the root
// with the template's name, runs the builder, and only then wakes the new objects, so builders
// set fields before any Awake runs.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

class GameObject final : public RuntimeObject {
public:
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsPendingDestroy() const { return pendingDestroy_; }

    SortingLayer Layer() const;
    void SetLayer(SortingLayer layer);
    void ClearLayer() { layer_.reset(); }
    bool HasOwnLayer() const { return layer_.has_value(); }
    int SortingOrder() const;
    void SetSortingOrder(int order) { order_ = order; }
    void ClearSortingOrder() { order_.reset(); }

    Vec2 LocalPosition() const { return position_; }
    void SetLocalPosition(Vec2 p) { position_ = p; }
    Vec2 LocalScale() const { return scale_; }
    void SetLocalScale(Vec2 s) { scale_ = s; }
    void SetLocalScale(float uniform) { scale_ = {uniform, uniform}; }
    float LocalRotation() const { return rotation_; }
    void SetLocalRotation(float degrees) { rotation_ = degrees; }
    Affine2D LocalMatrix() const { return Affine2D::Compose(position_, rotation_, scale_); }
    Affine2D WorldMatrix() const;
    Vec2 WorldPosition() const { return WorldMatrix().Position(); }
    void SetWorldPosition(Vec2 world);
    Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
    // World point to this object's local space; nullopt for a degenerate (zero-scale) transform.
    std::optional<Vec2> InverseTransformPoint(Vec2 world) const;

    GameObject* Parent() const { return parent_; }
    // Moves the object under `parent` (nullptr: a root of its scene). With keepWorldPosition the
    // object stays where it is on screen; otherwise its local values are kept.
    void SetParent(GameObject* parent, bool keepWorldPosition = false);
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsDescendantOf(const GameObject* ancestor) const;
    // A direct child by name, or a path of names separated by '/'.
    GameObject* FindChild(std::string_view nameOrPath) const;
    // First object with this name in the subtree below (depth first), inactive ones included.
    GameObject* FindDescendant(std::string_view name) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    Runtime& GetRuntime() const { return *runtime_; }
    Scene* GetScene() const { return scene_; }
    Handle<GameObject> GetHandle() { return Handle<GameObject>(this); }

    // Drawing and hit-testing parts, found once when components are added.
    const std::vector<Graphic*>& Graphics() const { return graphics_; }
    HitShape* GetHitShape() const { return hitShape_; }
    CanvasGroup* GetCanvasGroup() const { return group_; }
    RectClip* GetRectClip() const { return clip_; }

    // Visits this object and its descendants depth first, parents before children.
    void ForEachInSubtree(const std::function<void(GameObject&)>& visit);

private:
    friend class Runtime;
    friend class Scene;
    friend class RenderPipeline;
    GameObject(Runtime& runtime, std::string name);

    void Attach(std::unique_ptr<Component> component);
    void RemoveComponentNow(Component* component);
    void SetSceneRecursive(Scene* scene);
    void RefreshActiveInHierarchy();

    Runtime* runtime_;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool suspended_ = false;  // being built by a template: no Awake yet
    std::optional<SortingLayer> layer_;
    std::optional<int> order_;
    Vec2 position_;
    Vec2 scale_{1, 1};
    float rotation_ = 0;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Graphic*> graphics_;
    HitShape* hitShape_ = nullptr;
    CanvasGroup* group_ = nullptr;
    RectClip* clip_ = nullptr;
    uint64_t drawnStamp_ = 0;
};

}  // namespace plimsy
