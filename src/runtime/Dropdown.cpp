#include "runtime/Dropdown.h"

#include <algorithm>

#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"

namespace plimsy {

void Dropdown::Awake() {
    Selectable::Awake();
    RefreshCaption();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
    RefreshCaption();
}

void Dropdown::SetValue(int value) { Set(value, true); }
void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

void Dropdown::Set(int value, bool notify) {
    if (options_.empty()) return;
    value = std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
    const bool changed = value != value_;
    value_ = value;
    RefreshCaption();
    if (changed && notify) OnValueChanged.Invoke(value_);
}

void Dropdown::SetCaption(Text* caption) {
    caption_ = caption;
    RefreshCaption();
}

void Dropdown::SetItemColors(Color background, Color selected, Color text) {
    itemColor_ = background;
    selectedColor_ = selected;
    textColor_ = text;
}

void Dropdown::RefreshCaption() {
    if (Text* t = caption_.Get(); t && !options_.empty()) t->SetText(options_[static_cast<size_t>(value_)]);
}

void Dropdown::OnPointerClick(PointerEvent&) {
    if (IsInteractableNow() && !IsExpanded()) Show();
}

void Dropdown::Show() {
    if (IsExpanded() || options_.empty() || !IsActiveAndEnabled()) return;
    Runtime& rt = GetRuntime();
    const HitShape* shape = Owner().GetHitShape();
    const Rect own = shape ? shape->LocalRect() : Rect{-50, -25, 100, 50};

    GameObject* list = rt.CreateObject("Dropdown List", &Owner());
    list->SetLayer(SortingLayer::Overlay);
    list->SetSortingOrder(1000);
    list_ = list;

    // Catches every tap outside the options.
    GameObject* blocker = rt.CreateObject("Blocker", list);
    blocker->AddComponent<HitShape>()->SetRect({100000, 100000});
    blocker->AddComponent<Button>()->OnClick.Connect([this] { Hide(); });

    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject* item = rt.CreateObject("Item " + std::to_string(i), list);
        item->SetLocalPosition({own.Center().x, own.y - itemHeight_ * (static_cast<float>(i) + 0.5f)});
        auto* bg = item->AddComponent<Image>();
        bg->SetSize({own.width, itemHeight_});
        bg->SetColor(static_cast<int>(i) == value_ ? selectedColor_ : itemColor_);
        GameObject* label = rt.CreateObject("Label", item);
        auto* text = label->AddComponent<Text>(options_[i], fontSize_);
        text->SetSize({own.width, itemHeight_});
        text->SetColor(textColor_);
        const int index = static_cast<int>(i);
        item->AddComponent<Button>()->OnClick.Connect([this, index] {
            Hide();
            SetValue(index);
        });
    }
}

void Dropdown::Hide() {
    if (GameObject* list = list_.Get()) GetRuntime().Destroy(list);
    list_.Reset();
}

}  // namespace plimsy
