// The dependency container of one scene: the scene's services bound by type, and templates
// instantiated with the service fields of their components filled in before any of them
// wakes. A component receives services by implementing Injectable.
//
//   container.Bind<PopupManager>(manager);
//   class ShopPopup : public BasePopup, public Injectable {
//       void Inject(const DiContainer& c) override { popupManager_ = c.Resolve<PopupManager>(); }
//   };
//   container.Instantiate(kShopPopup, canvas);   // ShopPopup::Inject runs before Awake
#pragma once

#include <string>
#include <typeindex>
#include <unordered_map>

#include "runtime/GameObject.h"

namespace plimsy {

class DiContainer;
class Runtime;
class Scene;

class Injectable {
public:
    virtual ~Injectable() = default;
    // Takes what the component needs; unbound services resolve to null.
    virtual void Inject(const DiContainer& container) = 0;
};

// A value handed out by the container, readable as Instance or as the wrapped type.
template <class T>
struct Inject {
    T* instance = nullptr;
    T* Instance() const { return instance; }
    operator T*() const { return instance; }  // NOLINT: a wrapper stands in for the value
};

class DiContainer {
public:
    explicit DiContainer(Runtime& runtime) : runtime_(&runtime) {}
    Runtime& GetRuntime() const { return *runtime_; }

    // Binds (or rebinds) the service of type T; the container does not own it.
    template <class T>
    void Bind(T* service) {
        bindings_[std::type_index(typeid(T))] = const_cast<void*>(static_cast<const void*>(service));
    }
    template <class T>
    void Unbind() {
        bindings_.erase(std::type_index(typeid(T)));
    }
    template <class T>
    T* Resolve() const {
        auto it = bindings_.find(std::type_index(typeid(T)));
        return it == bindings_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Fills the service fields of every component below root (root included).
    void InjectGameObject(GameObject& root) const;
    // Instantiates into the parent's scene (the active scene without a parent).
    GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr) const;
    // Instantiates into a scene that is still being built.
    GameObject* Instantiate(const Template& tmpl, Scene& scene, GameObject* parent = nullptr) const;
    // Injects every root of a scene being built (its components wake at activation).
    void InjectScene(Scene& scene) const;

private:
    Template Wrapped(const Template& tmpl) const;
    Runtime* runtime_;
    std::unordered_map<std::type_index, void*> bindings_;
};

}  // namespace plimsy
