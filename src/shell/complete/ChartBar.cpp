#include "shell/complete/ChartBar.h"

#include <string>

#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "shell/complete/Tooltip.h"

namespace plimsy {

void ChartBar::Start() {
    Button* b = button.Get();
    if (!b) b = Owner().GetComponent<Button>();
    if (b) clicked_ = b->OnClick.Connect([this] { OnClick(); });
}

void ChartBar::OnClick() {
    Tooltip* t = tooltip.Get();
    if (!t) return;
    const Vec2 base = Owner().WorldPosition();
    const float scaleY = Owner().WorldMatrix().Apply({0, 1}).y - Owner().WorldMatrix().Apply({0, 0}).y;
    t->Show(std::to_string(data), {base.x, base.y + height * scaleY});
}

}  // namespace plimsy
