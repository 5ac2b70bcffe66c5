#include "HintEffect.h"

#include <vector>

#include "TileActive.h"
#include "platform/Random.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Tween.h"

namespace plimsy {

GameObject* HintEffect::Fly(GameObject& from, const TileActive& tile, bool circleTile) {
    Runtime& rt = from.GetRuntime();
    GameObject* effect = rt.CreateObject("HintEffect");
    effect->SetLocalPosition(from.WorldPosition());
    effect->SetLayer(SortingLayer::Popup);
    const float size = tile.CellSize() * 0.35f;
    auto* sprite = effect->AddComponent<Image>("ui/button_round");
    sprite->SetSize({size, size});
    sprite->SetColor(tile.Gradient().Evaluate(0));

    const Vec2 target = tile.Owner().WorldPosition();
    const float h = tile.Owner().LocalScale().x * tile.CellSize() * 0.5f;
    const float targetY = circleTile ? target.y - h : target.y;
    // Opposite eases on the two axes bend the path; which way is drawn per flight.
    const bool bendUp = Random::Value01() <= 0.5;
    Tween::MoveLocalX(*effect, target.x, 0.5f).SetEase(bendUp ? Ease::InQuad : Ease::OutQuad);
    Tween::MoveLocalY(*effect, targetY, 0.5f)
        .SetEase(bendUp ? Ease::OutQuad : Ease::InQuad)
        .OnComplete([effect, target, h, circleTile] {
            if (!circleTile) {
                Tween::Scale(*effect, 0.f, 1.f).OnComplete([effect] { effect->GetRuntime().Destroy(effect); });
                return;
            }
            const float q = h * 0.5f;
            const float X = target.x, Y = target.y;
            std::vector<Vec2> points = {{X + h, Y},     {X + q, Y - h}, {X + h, Y - q}, {X, Y + h},
                                        {X + h, Y + q}, {X + q, Y + h}, {X - h, Y},     {X - q, Y + h},
                                        {X - h, Y + q}, {X, Y - h},     {X - h, Y - q}, {X - q, Y - h}};
            Tween::Path(*effect, points, 0.5f, PathType::CubicBezier, true).SetLoops(2).OnComplete([effect] {
                effect->GetRuntime().Destroy(effect);
            });
        });
    return effect;
}

}  // namespace plimsy
