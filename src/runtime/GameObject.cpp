#include "runtime/GameObject.h"

#include <algorithm>

#include "platform/Log.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Graphic.h"
#include "runtime/HitShape.h"
#include "runtime/RectClip.h"
#include "runtime/Runtime.h"
#include "runtime/Scene.h"

namespace plimsy {
GameObject::GameObject(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, so a component's destructor can still reach its parent.
    children_.clear();
    components_.clear();
}

SortingLayer GameObject::Layer() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->layer_) return *o->layer_;
    return SortingLayer::Default;
}

void GameObject::SetLayer(SortingLayer layer) { layer_ = layer; }

int GameObject::SortingOrder() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->order_) return *o->order_;
    return 0;
}

Affine2D GameObject::WorldMatrix() const {
    Affine2D m = LocalMatrix();
    for (const GameObject* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

void GameObject::SetWorldPosition(Vec2 world) {
    if (!parent_) {
        position_ = world;
        return;
    }
    Affine2D inv;
    if (parent_->WorldMatrix().Invert(inv)) position_ = inv.Apply(world);
}

std::optional<Vec2> GameObject::InverseTransformPoint(Vec2 world) const {
    Affine2D inv;
    if (!WorldMatrix().Invert(inv)) return std::nullopt;
    return inv.Apply(world);
}

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool couldRun = runtime_->CanRun(*this);
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    const bool canRun = runtime_->CanRun(*this);
    if (!couldRun && canRun) runtime_->WakeSubtree(*this);
    if (couldRun && !canRun) runtime_->SleepSubtree(*this);
}

void GameObject::RefreshActiveInHierarchy() {
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (auto& c : children_) c->RefreshActiveInHierarchy();
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    if (parent == this || (parent && parent->IsDescendantOf(this))) {
        Log::Error("Cannot parent '" + name_ + "' under itself or its own descendant");
        return;
    }
    const bool couldRun = runtime_->CanRun(*this);
    const Affine2D world = WorldMatrix();
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    Scene* scene = parent ? parent->scene_ : scene_;
    auto& to = parent ? parent->children_ : scene->roots_;
    to.push_back(std::move(self));
    parent_ = parent;
    SetSceneRecursive(scene);
    if (keepWorldPosition) {
        Affine2D local = world;
        Affine2D inv;
        if (parent && parent->WorldMatrix().Invert(inv)) local = inv * world;
        position_ = local.Position();
        rotation_ = local.RotationDegrees();
        scale_ = local.Scale();
        if (local.Determinant() < 0) scale_.y = -scale_.y;
    }
    RefreshActiveInHierarchy();
    const bool canRun = runtime_->CanRun(*this);
    if (!couldRun && canRun) runtime_->WakeSubtree(*this);
    if (couldRun && !canRun) runtime_->SleepSubtree(*this);
}

int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int current = SiblingIndex();
    if (current < 0) return;
    const int target = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    std::unique_ptr<GameObject> self = std::move(list[static_cast<size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + target, std::move(self));
}

void GameObject::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty() && node) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : node->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node == this ? nullptr : const_cast<GameObject*>(node);
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (GameObject* found = c->FindDescendant(name)) return found;
    }
    return nullptr;
}

void GameObject::ForEachInSubtree(const std::function<void(GameObject&)>& visit) {
    visit(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInSubtree(visit);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    if (auto* g = dynamic_cast<Graphic*>(c)) graphics_.push_back(g);
    if (auto* h = dynamic_cast<HitShape*>(c); h && !hitShape_) hitShape_ = h;
    if (auto* g = dynamic_cast<CanvasGroup*>(c); g && !group_) group_ = g;
    if (auto* r = dynamic_cast<RectClip*>(c); r && !clip_) clip_ = r;
    runtime_->OnAttached(c);
}

void GameObject::RemoveComponentNow(Component* c) {
    std::erase(graphics_, c);
    if (hitShape_ == c) hitShape_ = nullptr;
    if (group_ == c) group_ = nullptr;
    if (clip_ == c) clip_ = nullptr;
    auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    std::unique_ptr<Component> doomed = std::move(*it);
    components_.erase(it);
    doomed.reset();
    // Another component of the same kind takes over the cached slot.
    for (const auto& other : components_) {
        if (!hitShape_) hitShape_ = dynamic_cast<HitShape*>(other.get());
        if (!group_) group_ = dynamic_cast<CanvasGroup*>(other.get());
        if (!clip_) clip_ = dynamic_cast<RectClip*>(other.get());
    }
}

}  // namespace plimsy
