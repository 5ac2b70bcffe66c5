#include "shell/complete/Tooltip.h"

#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/complete/CompleteSprites.h"

namespace plimsy {

Tooltip* Tooltip::Create(GameObject& parent, std::string name) {
    GameObject* root = ui::Child(parent, std::move(name));
    auto* tooltip = root->AddComponent<Tooltip>();
    GameObject* body = ui::Child(*root, "Body", {0, 34});
    ui::AddSliced(*body, sprites::complete::Pill, {160, 56}, 26, palette::Ink);
    Text* label = ui::Label(*body, "Text", "", 28, palette::OnButton, {150, 44});
    label->SetBold(true);
    tooltip->text = label;
    root->SetActive(false);
    return tooltip;
}

void Tooltip::Show(const std::string& value, Vec2 worldPosition) {
    shown_ = value;
    if (Text* t = text.Get()) t->SetText(value);
    Owner().SetActive(true);
    Owner().SetWorldPosition(worldPosition);
    hide_.Kill();
    Handle<Tooltip> self(this);
    hide_ = Tween::DelayedCall(GetRuntime(), kVisibleSeconds, [self] {
                if (self) self->Hide();
            }).SetLink(Owner());
}

void Tooltip::Hide() {
    hide_.Kill();
    Owner().SetActive(false);
}

}  // namespace plimsy
