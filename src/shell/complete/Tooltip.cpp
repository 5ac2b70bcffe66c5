#include "shell/complete/Tooltip.h"

#include "platform/Input.h"
#include "runtime/GameObject.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "runtime/Image.h"
#include "runtime/Text.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/complete/CompleteSprites.h"
#include "shell/shop/ItemView.h"

namespace plimsy {

namespace {

constexpr Vec2 kTextBody{160, 56};
constexpr float kCellPitch = 200;
constexpr Vec2 kCellsBody{kCellPitch * Tooltip::kCells + 20, 250};

}  // namespace

Tooltip* Tooltip::Create(GameObject& parent, std::string name) {
    GameObject* root = ui::Child(parent, std::move(name));
    auto* tooltip = root->AddComponent<Tooltip>();
    GameObject* bodyObject = ui::Child(*root, "Body", {0, 34});
    tooltip->body = ui::AddSliced(*bodyObject, sprites::complete::Pill, kTextBody, 26, palette::Ink);
    Text* label = ui::Label(*bodyObject, "Text", "", 28, palette::OnButton, {150, 44});
    label->SetBold(true);
    tooltip->text = label;

    const Template cell = BundleContentView::MakeTemplate();
    for (size_t i = 0; i < kCells; ++i) {
        GameObject* slot = root->GetRuntime().Instantiate(cell, bodyObject);
        slot->SetName("Cell" + std::to_string(i));
        slot->SetLocalPosition({(static_cast<float>(i) - (kCells - 1) * 0.5f) * kCellPitch, 0});
        slot->SetActive(false);
        tooltip->bundleContentView[i] = slot->GetComponent<BundleContentView>();
    }
    root->SetActive(false);
    return tooltip;
}

void Tooltip::ShowToolTip(const std::vector<BundleContent>& contents, Vec2 worldPosition) {
    shown_.clear();
    if (Text* t = text.Get()) t->Owner().SetActive(false);
    size_t shownCells = 0;
    for (size_t i = 0; i < kCells; ++i) {
        BundleContentView* cell = bundleContentView[i].Get();
        if (!cell) continue;
        const bool used = i < contents.size() && contents[i].item != nullptr;
        cell->Owner().SetActive(used);
        if (!used) continue;
        cell->Setup(*contents[i].item, contents[i].multiplier);
        ++shownCells;
    }
    // Keep the used cells centred in a panel that fits them.
    const float width = kCellPitch * static_cast<float>(shownCells == 0 ? 1 : shownCells) + 20;
    float x = -(static_cast<float>(shownCells) - 1) * 0.5f * kCellPitch;
    for (size_t i = 0; i < kCells; ++i)
        if (BundleContentView* cell = bundleContentView[i].Get(); cell && cell->Owner().ActiveSelf()) {
            cell->Owner().SetLocalPosition({x, 0});
            x += kCellPitch;
        }
    if (SlicedImage* b = body.Get()) {
        b->SetSize({width, kCellsBody.y});
        b->Owner().SetLocalPosition({0, kCellsBody.y * 0.5f + 10});
    }
    Open(worldPosition);
}

void Tooltip::ShowToolTip(const std::string& value, Vec2 worldPosition) {
    shown_ = value;
    for (auto& h : bundleContentView)
        if (BundleContentView* cell = h.Get()) cell->Owner().SetActive(false);
    if (Text* t = text.Get()) {
        t->Owner().SetActive(true);
        t->SetText(value);
    }
    if (SlicedImage* b = body.Get()) {
        b->SetSize(kTextBody);
        b->Owner().SetLocalPosition({0, 34});
    }
    Open(worldPosition);
}

void Tooltip::Open(Vec2 worldPosition) {
    Owner().SetLocalScale(1);
    Owner().SetActive(true);
    Owner().SetWorldPosition(worldPosition);
    waitForRelease_ = GetRuntime().GetInput().AnyPointerHeld();
    SetWantsUpdate(true);
    hide_.Kill();
    Handle<Tooltip> self(this);
    hide_ = Tween::DelayedCall(GetRuntime(), kVisibleSeconds, [self] {
                if (self) self->CloseTooltip();
            }).SetLink(Owner());
}

void Tooltip::CloseTooltip() {
    hide_.Kill();
    SetWantsUpdate(false);
    Owner().SetLocalScale(0);
    Owner().SetActive(false);
}

bool Tooltip::IsOpen() const { return Owner().ActiveSelf(); }

void Tooltip::Update() {
    const bool held = GetRuntime().GetInput().AnyPointerHeld();
    if (waitForRelease_) {
        waitForRelease_ = held;
        return;
    }
    if (held) CloseTooltip();
}

}  // namespace plimsy
