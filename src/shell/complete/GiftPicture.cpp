#include "shell/complete/GiftPicture.h"

#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "shell/UiKit.h"
#include "shell/complete/CompleteSprites.h"

namespace plimsy {

GiftPicture* GiftPicture::Create(GameObject& parent, std::string name, float size) {
    GameObject* root = ui::Child(parent, std::move(name));
    auto* gift = root->AddComponent<GiftPicture>();
    GameObject* picture = ui::Child(*root, "Picture");
    ui::AddImage(*picture, sprites::complete::Gift, {size, size});
    return gift;
}

void GiftPicture::PlayJump() {
    GameObject* picture = Owner().FindChild("Picture");
    if (!picture || jump_.IsActive()) return;
    picture->SetLocalPosition({0, 0});
    picture->SetLocalScale(1);
    jump_ = TweenSequence::Create(GetRuntime());
    jump_.SetLink(*picture)
        .Append(Tween::Scale(*picture, Vec2{1.12f, 0.86f}, 0.12f).SetEase(Ease::OutQuad))
        .Append(Tween::MoveLocalY(*picture, 34, 0.22f).SetEase(Ease::OutQuad))
        .Join(Tween::Scale(*picture, Vec2{0.92f, 1.1f}, 0.22f).SetEase(Ease::OutQuad))
        .Append(Tween::MoveLocalY(*picture, 0, 0.2f).SetEase(Ease::InQuad))
        .Join(Tween::Scale(*picture, 1.f, 0.2f).SetEase(Ease::InQuad))
        .AppendInterval(0.5f)
        .SetLoops(-1);
}

}  // namespace plimsy
