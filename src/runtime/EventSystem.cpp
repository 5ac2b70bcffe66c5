#include "runtime/EventSystem.h"

#include "runtime/HitShape.h"
#include "runtime/RenderPipeline.h"
#include "runtime/Runtime.h"

namespace plimsy {
namespace {

template <class H>
H* FindUp(GameObject* from, Component** owner) {
    for (GameObject* o = from; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (c->IsPendingDestroy() || !c->IsActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                if (owner) *owner = c.get();
                return h;
            }
        }
    }
    return nullptr;
}

}  // namespace

IPointerHandler* EventSystem::FindPressHandler(GameObject* from, Component** owner) {
    return FindUp<IPointerHandler>(from, owner);
}

IDragHandler* EventSystem::FindDragHandler(GameObject* from, Component** owner) {
    return FindUp<IDragHandler>(from, owner);
}

EventSystem::Target EventSystem::Resolve(Vec2 world) const {
    for (const RaycastHit& hit : runtime_.Renderer().Raycast(world)) {
        Target t;
        t.hit = hit.object;
        FindPressHandler(hit.object, &t.press);
        FindDragHandler(hit.object, &t.drag);
        if (t.press || t.drag) return t;
        if (hit.shape->Blocking()) return {nullptr, nullptr, hit.object};
    }
    return {};
}

PointerEvent EventSystem::MakeEvent(int id, const Pointer& p, Vec2 position, Vec2 delta) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = position;
    e.pressPosition = p.pressPosition;
    e.delta = delta;
    e.dragging = p.dragging;
    e.eligibleForClick = p.eligibleForClick;
    e.hitObject = p.hit.Get();
    return e;
}

Component* EventSystem::PressTarget(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.press.Get();
}

void EventSystem::Process(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) {
        if (const auto* t = std::get_if<TouchEvent>(&event)) {
            switch (t->phase) {
                case TouchPhase::Began: Down(t->fingerId, t->position); break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary: Move(t->fingerId, t->position); break;
                case TouchPhase::Ended: Up(t->fingerId, t->position, false); break;
                case TouchPhase::Canceled: Up(t->fingerId, t->position, true); break;
            }
        } else if (const auto* m = std::get_if<MouseEvent>(&event)) {
            if (m->action == MouseAction::Wheel) {
                Scroll(m->position, m->wheel);
                continue;
            }
            if (m->button != MouseButton::Left && m->action != MouseAction::Move) continue;
            switch (m->action) {
                case MouseAction::Down: Down(kMousePointer, m->position); break;
                case MouseAction::Move: Move(kMousePointer, m->position); break;
                case MouseAction::Up: Up(kMousePointer, m->position, false); break;
                default: break;
            }
        } else if (const auto* l = std::get_if<LifecycleEvent>(&event)) {
            if (l->kind == LifecycleKind::FocusLost || l->kind == LifecycleKind::Paused) CancelAll();
        }
    }
}

void EventSystem::CancelAll() {
    std::vector<int> ids;
    for (const auto& [id, p] : pointers_) ids.push_back(id);
    for (int id : ids) {
        auto it = pointers_.find(id);
        if (it != pointers_.end()) Up(id, it->second.lastPosition, true);
    }
}

void EventSystem::Down(int id, Vec2 world) {
    if (auto it = pointers_.find(id); it != pointers_.end()) Up(id, it->second.lastPosition, true);
    const Target t = Resolve(world);
    Pointer p;
    p.press = t.press;
    p.drag = t.drag;
    p.hit = t.hit;
    p.pressPosition = p.lastPosition = world;
    pointers_[id] = p;
    PointerEvent e = MakeEvent(id, p, world, {});
    if (Component* c = p.press.Get()) dynamic_cast<IPointerHandler*>(c)->OnPointerDown(e);
    if (Component* c = p.drag.Get()) dynamic_cast<IDragHandler*>(c)->OnInitializePotentialDrag(e);
}

void EventSystem::Move(int id, Vec2 world) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    const Vec2 delta = world - p.lastPosition;
    if (delta == Vec2{}) return;
    p.lastPosition = world;
    const bool beyondSlop = Distance(world, p.pressPosition) > dragThreshold_;
    if (p.eligibleForClick && beyondSlop) {
        p.eligibleForClick = false;
        PointerEvent e = MakeEvent(id, p, world, delta);
        if (Component* c = p.press.Get()) dynamic_cast<IPointerHandler*>(c)->OnPressCanceled(e);
    }
    Component* drag = p.drag.Get();
    if (!drag) return;
    if (!p.dragging && beyondSlop) {
        p.dragging = true;
        // The opening delta spans the whole way from the press, so a handler can tell the
        // drag's direction.
        PointerEvent begin = MakeEvent(id, p, world, world - p.pressPosition);
        dynamic_cast<IDragHandler*>(drag)->OnBeginDrag(begin);
        drag = pointers_.count(id) ? p.drag.Get() : nullptr;
    }
    if (p.dragging && drag) {
        PointerEvent e = MakeEvent(id, p, world, delta);
        dynamic_cast<IDragHandler*>(drag)->OnDrag(e);
    }
}

void EventSystem::Up(int id, Vec2 world, bool canceled) {
    if (!canceled) Move(id, world);
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer p = it->second;
    pointers_.erase(it);
    PointerEvent e = MakeEvent(id, p, world, {});
    if (Component* c = p.press.Get()) {
        dynamic_cast<IPointerHandler*>(c)->OnPointerUp(e);
        if (!canceled && p.eligibleForClick && Resolve(world).press == p.press.Get()) {
            if (Component* again = p.press.Get()) dynamic_cast<IPointerHandler*>(again)->OnPointerClick(e);
        }
    }
    if (p.dragging) {
        if (Component* c = p.drag.Get()) dynamic_cast<IDragHandler*>(c)->OnEndDrag(e);
    }
}

void EventSystem::Scroll(Vec2 world, Vec2 wheel) {
    const Target t = Resolve(world);
    if (!t.drag) return;
    PointerEvent e;
    e.pointerId = kMousePointer;
    e.position = e.pressPosition = world;
    e.scrollDelta = wheel;
    e.hitObject = t.hit;
    dynamic_cast<IDragHandler*>(t.drag)->OnScroll(e);
}

}  // namespace plimsy
