#include "TileActive.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "ShownCapitals.h"
#include "platform/Random.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"

namespace plimsy {

namespace {

// A light grey letter ground would vanish for some players; idle tiles stay white with black.
constexpr Color kIdleBackground = colors::White;
constexpr Color kIdleLetter = colors::Black;

Color AlphaOf(Color c, float a) { return WithAlpha(c, a); }

// Per tile: a word of five letters throws about forty sparks, lively without hiding the board.
constexpr int kSparksPerTile = 8;
constexpr int kSparksSortingOrder = 100;
// Three swings, over before a quick player starts the next trace.
constexpr float kShakeSeconds = 0.35f;

void KillTweens(Runtime& rt, const Component* c) {
    if (c) Tween::KillTweensOf(rt, *c);
}

}  // namespace

std::string_view TileShapeSprite(TileShape shape) {
    switch (shape) {
        case TileShape::Normal: return "board/tile_normal";
        case TileShape::SquareHorizontal: return "board/tile_square_horizontal";
        case TileShape::SquareVertical: return "board/tile_square_vertical";
        case TileShape::Left: return "board/tile_round_left";
        case TileShape::Right: return "board/tile_round_right";
        case TileShape::Up: return "board/tile_round_up";
        case TileShape::Down: return "board/tile_round_down";
        case TileShape::CornerDownLeft: return "board/tile_corner_down_left";
        case TileShape::CornerDownRight: return "board/tile_corner_down_right";
        case TileShape::CornerUpLeft: return "board/tile_corner_up_left";
        case TileShape::CornerUpRight: return "board/tile_corner_up_right";
    }
    return "board/tile_normal";
}

bool ShapeForCorners(const CornerFlags& c, Direction direction, TileShape& shape) {
    const auto [bl, br, tl, tr] = c;
    const int count = bl + br + tl + tr;
    if (count == 4) {
        shape = (direction == Direction::Up || direction == Direction::Down) ? TileShape::SquareVertical
                                                                             : TileShape::SquareHorizontal;
        return true;
    }
    if (count == 3) {
        if (!tr) shape = TileShape::CornerUpRight;
        else if (!tl) shape = TileShape::CornerUpLeft;
        else if (!br) shape = TileShape::CornerDownRight;
        else shape = TileShape::CornerDownLeft;
        return true;
    }
    if (count == 2) {
        if (bl && br) {
            shape = TileShape::Up;
            return true;
        }
        if (tl && tr) {
            shape = TileShape::Down;
            return true;
        }
        if (bl && tl) {
            shape = TileShape::Right;
            return true;
        }
        if (br && tr) {
            shape = TileShape::Left;
            return true;
        }
    }
    return false;
}

TileActive* TileActive::Create(GameObject& root, float cell) {
    Runtime& rt = root.GetRuntime();
    auto* tile = root.AddComponent<TileActive>();
    tile->cell_ = cell;

    GameObject* bg = rt.CreateObject("Background", &root);
    tile->background = bg->AddComponent<Image>(std::string(TileShapeSprite(TileShape::Normal)));
    tile->background->SetSize({cell, cell});

    GameObject* ring = rt.CreateObject("FoundOutline", &root);
    tile->outline = ring->AddComponent<Image>("board/found_outline");
    tile->outline->SetSize({cell, cell});
    tile->outline->SetColor(AlphaOf(colors::Black, 0.55f));
    ring->SetActive(false);

    GameObject* hint = rt.CreateObject("HintMark", &root);
    hint->SetLocalPosition({0, 0});
    tile->hintSprite = hint->AddComponent<Image>("board/hint_mark");
    tile->hintSprite->SetSize({cell, cell});
    hint->SetActive(false);

    GameObject* letter = rt.CreateObject("Letter", &root);
    tile->text = letter->AddComponent<Text>("", cell * 0.6f);
    tile->text->SetSize({cell, cell});
    tile->text->SetBold(true);
    tile->text->SetRichText(false);
    tile->text->SetColor(kIdleLetter);

    GameObject* number = rt.CreateObject("HintNumber", &root);
    // Inside the hint mark's corner bracket: on the bracket itself white would hide white.
    number->SetLocalPosition({-cell * 0.21f, cell * 0.21f});
    tile->hintIndicator = number->AddComponent<Text>("", cell * 0.22f);
    tile->hintIndicator->SetSize({cell * 0.35f, cell * 0.35f});
    tile->hintIndicator->SetRichText(false);
    tile->hintIndicator->SetColor(AlphaOf(colors::White, 0));

    GameObject* tickObject = rt.CreateObject("FoundTick", &root);
    tickObject->SetLocalPosition({cell * 0.3f, -cell * 0.3f});
    tile->tick = tickObject->AddComponent<Image>("board/found_tick");
    tile->tick->SetSize({cell * 0.28f, cell * 0.28f});
    tickObject->SetActive(false);

    GameObject* burst = rt.CreateObject("Burst", &root);
    tile->partices = burst->AddComponent<Image>("board/found_burst");
    tile->partices->SetSize({cell, cell});
    burst->SetActive(false);
    return tile;
}

bool TileActive::ContainsWorld(Vec2 world) const {
    std::optional<Vec2> local = Owner().InverseTransformPoint(world);
    if (!local) return false;
    const float half = cell_ * 0.5f;
    return local->x >= -half && local->x <= half && local->y >= -half && local->y <= half;
}

void TileActive::SetShape(TileShape shape) {
    shape_ = shape;
    background->SetSprite(std::string(TileShapeSprite(shape)));
    outline->SetSprite(std::string(TileShapeSprite(shape)) + "_outline");
}

void TileActive::ApplyChecker(const ColorGradient& color) {
    // A cell of a quarter tile gives four squares a side: readable as a pattern, not as noise.
    background->SetCheckerMaterial(color.Evaluate(0), color.Evaluate(1), cell_ * 0.25f);
}

void TileActive::Setup(const Tile& t, const ColorGradient& color) {
    tile = t;
    text->SetText(ShownCapitals(GetRuntime(), tile.Letter));
    originalGradient = color;
    isUsingCheckerMark = color.HasDistinctEnds();
    if (tile.StartTile) {
        Activate(color, kNoCorners, Direction::None, isUsingCheckerMark);
        // Not only colour marks where a word begins: a dot in the corner.
        GameObject* mark = GetRuntime().CreateObject("StartMark", &Owner());
        mark->SetLocalPosition({cell_ * 0.32f, cell_ * 0.32f});
        mark->AddComponent<Image>("board/start_mark")->SetSize({cell_ * 0.16f, cell_ * 0.16f});
        mark->SetSiblingIndex(2);
        mark->SetActive(!tile.Locked);
    }
    if (tile.Hinted && !tile.Locked) ShowHint(false);
    // A word found in an earlier run takes the found look at once, without the burst.
    if (tile.Locked) ShowFound();
}

void TileActive::ShowFound() {
    // Found differs in more than colour: a pale ground, a ring, a tick, and a lighter letter
    // weight; the letter keeps full strength so it stays as readable as before.
    const Color a = FoundGround(originalGradient.Evaluate(0));
    if (isUsingCheckerMark) background->SetCheckerMaterial(a, FoundGround(originalGradient.Evaluate(1)), cell_ * 0.25f);
    background->SetColor(a);
    outline->Owner().SetActive(true);
    tick->Owner().SetActive(true);
    text->SetBold(false);
    text->SetColor(kFoundInk);
}

void TileActive::Activate(const ColorGradient& color, const CornerFlags& newCorners, Direction direction,
                          bool useCheckmark) {
    if (tile.Locked) {
        ShowFound();
    } else {
        if (useCheckmark) ApplyChecker(color);
        background->SetColor(color.Evaluate(0));
        text->SetColor(LetterInk(color, letterContrast));
    }
    background->Owner().SetSortingOrder(-tile.y);
    TileShape shape;
    if (ShapeForCorners(newCorners, direction, shape)) SetShape(shape);
}

void TileActive::Deactivate(float) {
    if (tile.Locked) return;
    SetShape(TileShape::Normal);
    if (!tile.StartTile && !tile.Hinted) {
        text->SetColor(kIdleLetter);
        background->SetColor(kIdleBackground);
        background->SetNormalMaterial();
    } else {
        text->SetColor(Ink());
        if (isUsingCheckerMark)
            background->SetCheckerColors(originalGradient.Evaluate(0), originalGradient.Evaluate(1));
    }
}

void TileActive::Lock() {
    tile.Locked = true;
    HideHint();
    // A found word needs no pointer to where it starts; the dot would also ride on the bubble.
    if (GameObject* mark = Owner().FindChild("StartMark")) mark->SetActive(false);
    Runtime& rt = GetRuntime();
    partices->Owner().SetActive(true);
    partices->SetAlpha(1);
    partices->Owner().SetLocalScale(0.6f);
    Tween::Scale(partices->Owner(), 1.6f, 0.5f).SetEase(Ease::OutQuad);
    Tween::Fade(*partices, 0, 0.5f).OnComplete([p = partices->Owner().GetHandle()] {
        if (GameObject* o = p.Get()) o->SetActive(false);
    });
    // The sparks fly over the neighbouring tiles, so they sort above the whole board.
    // Star-shaped and paling towards white, so they read on the word's own colour too.
    const Color from = originalGradient.Evaluate(0);
    const Color to = Lerp(originalGradient.Evaluate(1), colors::White, 0.55f);
    if (GameObject* sparks = rt.Instantiate(WordFoundBurst(from, to, kSparksPerTile), &Owner())) {
        sparks->SetSortingOrder(kSparksSortingOrder);
        sparks->SetLocalScale(cell_ / 150.f);
        if (auto* fx = sparks->GetComponent<ParticleSystem>()) {
            ParticleSettings& settings = fx->Settings();
            settings.sprite = "board/spark";
            settings.startSize = {40, 58};
            settings.sizeOverLifetime = ParticleCurve::Linear(1, 0.45f);
            settings.startSpeed = {260, 360};
            settings.startRadius = 30;
            settings.startRotation = {0, 90};
        }
    }
    Tween::Fade(*hintIndicator, 0, 0.3f);
    KillTweens(rt, text);
    KillTweens(rt, background);
    ShowFound();
}

void TileActive::ColorBackground(const ColorGradient& color) {
    background->SetColor(color.Evaluate(0));
    text->SetColor(LetterInk(color, letterContrast));
}

void TileActive::ShowHint(bool animate) {
    const ColorGradient& g = originalGradient;
    hintIndicator->SetText(std::to_string(tile.OrderInSequence + 1));
    hintSprite->Owner().SetActive(true);
    if (animate) {
        Runtime& rt = GetRuntime();
        if (!tile.StartTile) {
            if (isUsingCheckerMark) {
                background->SetCheckerMaterial(colors::White, colors::White, cell_ * 0.25f);
                Image* bg = background;
                Tween::Value(rt, 0.f, 1.f, 1.f,
                             [bg, g](float t) {
                                 bg->SetCheckerColors(Lerp(colors::White, g.Evaluate(0), t),
                                                      Lerp(colors::White, g.Evaluate(1), t));
                             })
                    .SetDelay(0.6f)
                    .SetLink(*this);
            }
            background->SetColor(colors::White);
            Tween::ColorTo(*background, g.Evaluate(0), 1.f).SetDelay(0.6f);
        }
        hintIndicator->SetColor(AlphaOf(Ink(), 0));
        Tween::Fade(*hintIndicator, 1, 1.f).SetDelay(0.6f);
        Tween::ColorTo(*text, Ink(), 1.f).SetDelay(0.6f);
    } else {
        if (isUsingCheckerMark) ApplyChecker(g);
        background->SetColor(g.Evaluate(0));
        text->SetColor(Ink());
        hintIndicator->SetColor(Ink());
    }
    tile.Hinted = true;
}

void TileActive::HideHint() { hintSprite->Owner().SetActive(false); }

void TileActive::AnimateHintEffect(float delay) {
    if (!hintSprite->Owner().ActiveSelf()) return;
    TweenSequence s = TweenSequence::Create(GetRuntime());
    s.AppendInterval(delay).Append(Tween::Fade(*hintSprite, 0.1f, 0.3f)).Append(Tween::Fade(*hintSprite, 1, 0.8f));
    s.SetLink(*this);
}

void TileActive::AnimateOut() {
    const float duration = Random::Range(0.1f, 0.5f);
    const float delay = Random::Range(0.f, 0.1f);
    Tween::Fade(*text, 0, duration).SetEase(Ease::OutSine).SetDelay(delay);
}

void TileActive::Shake() {
    // A second shake before the first ends starts from the same place, so the tile never drifts.
    if (!shaking_) homeX_ = Owner().LocalPosition().x;
    shaking_ = true;
    GameObject& self = Owner();
    const float home = homeX_, reach = cell_ * 0.08f;
    Tween::Value(GetRuntime(), 0.f, 1.f, kShakeSeconds,
                 [&self, home, reach](float t) {
                     Vec2 p = self.LocalPosition();
                     p.x = home + reach * (1 - t) * std::sin(t * 6 * std::numbers::pi_v<float>);
                     self.SetLocalPosition(p);
                 })
        .SetLink(*this)
        .OnComplete([this] {
            Vec2 p = Owner().LocalPosition();
            p.x = homeX_;
            Owner().SetLocalPosition(p);
            shaking_ = false;
        });
}

void TileActive::AnimateToBubble() {
    Tween::Fade(*text, 0, 0.3f);
    SetShape(TileShape::Normal);
    Tween::Scale(Owner(), 0.5f, 0.8f).SetEase(Ease::OutSine);
}

void TileActive::UpdateLetter(const std::string& letter) { text->SetText(ShownCapitals(GetRuntime(), letter)); }

}  // namespace plimsy
