#include "shell/UiKit.h"

#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/HitShape.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/BubbleClickAnimation.h"
#include "shell/DarkModeSwitch.h"
#include "shell/LocalizeText.h"
#include "shell/PlayClickSound.h"
#include "shell/SpriteNames.h"
#include "shell/UiPalette.h"

namespace plimsy::ui {

GameObject* Child(GameObject& parent, std::string name, Vec2 position) {
    GameObject* o = parent.GetRuntime().CreateObject(std::move(name), &parent);
    o->SetLocalPosition(position);
    return o;
}

Image* AddImage(GameObject& object, std::string_view sprite, Vec2 size, Color color) {
    auto* image = object.AddComponent<Image>(std::string(sprite));
    image->SetSize(size);
    image->SetColor(color);
    return image;
}

SlicedImage* AddSliced(GameObject& object, std::string_view sprite, Vec2 size, float border, Color color) {
    auto* image = object.AddComponent<SlicedImage>(std::string(sprite));
    image->SetSize(size);
    image->SetColor(color);
    image->SetBorders(border, border, border, border);
    return image;
}

Text* Label(GameObject& parent, std::string name, std::string text, float fontSize, Color color, Vec2 size,
            Vec2 position, std::string_view key, std::vector<std::string> arguments) {
    GameObject* o = Child(parent, std::move(name), position);
    auto* label = o->AddComponent<Text>(std::move(text), fontSize);
    label->SetSize(size);
    label->SetColor(color);
    if (!key.empty()) o->AddComponent<LocalizeText>("", std::string(key), std::move(arguments));
    if (color == palette::Ink || color == palette::InkMuted) o->AddComponent<DarkModeSwitch>();
    return label;
}

GameObject* MakeButton(GameObject& parent, std::string name, ButtonStyle style, Vec2 size, Vec2 position,
                       std::string text, std::string_view key, float fontSize) {
    GameObject* o = Child(parent, std::move(name), position);
    const std::string_view sprite = style == ButtonStyle::Primary     ? sprites::ButtonGreen
                                    : style == ButtonStyle::Secondary ? sprites::ButtonBlue
                                                                      : sprites::ButtonRound;
    AddSliced(*o, sprite, size, size.y * 0.45f);
    o->AddComponent<Button>();
    o->AddComponent<BubbleClickAnimation>();
    o->AddComponent<PlayClickSound>();
    if (!text.empty() || !key.empty()) {
        // The pill has a darker lower lip; the label sits on the face above it.
        Text* label = Label(*o, "Label", std::move(text), fontSize, palette::OnButton, {size.x - 40, size.y},
                            {0, size.y * 0.04f}, key);
        label->SetBold(true);
    }
    return o;
}

GameObject* MakeIconButton(GameObject& parent, std::string name, std::string_view icon, float diameter, Vec2 position) {
    GameObject* o = Child(parent, std::move(name), position);
    AddImage(*o, sprites::ButtonRound, {diameter, diameter});
    o->AddComponent<HitShape>()->SetCircle({0, 0}, diameter * 0.5f);
    o->AddComponent<Button>();
    o->AddComponent<BubbleClickAnimation>();
    o->AddComponent<PlayClickSound>();
    GameObject* glyph = Child(*o, "Icon", {0, diameter * 0.03f});
    AddImage(*glyph, icon, {diameter * 0.5f, diameter * 0.5f}, palette::TileInk);
    return o;
}

GameObject* MakeTileWord(GameObject& parent, std::string name, std::string_view word, float tileSize, Vec2 position) {
    GameObject* root = Child(parent, std::move(name), position);
    const float step = tileSize * 1.04f;
    const float start = -step * static_cast<float>(word.size() - 1) * 0.5f;
    // The traced path behind the tiles, as a found word on the board.
    GameObject* trace = Child(*root, "Trace", {0, -tileSize * 0.02f});
    AddSliced(*trace, sprites::ProgressFill,
              {step * static_cast<float>(word.size() - 1) + tileSize * 0.5f, tileSize * 0.42f}, tileSize * 0.2f,
              palette::Amber);
    for (size_t i = 0; i < word.size(); ++i) {
        const float tilt = (i % 2 == 0 ? -1.f : 1.f) * 3.f;
        GameObject* tile = Child(*root, std::string("Tile") + word[i],
                                 {start + step * static_cast<float>(i), (i % 2 == 0 ? 1.f : -1.f) * tileSize * 0.06f});
        tile->SetLocalRotation(tilt);
        AddSliced(*tile, sprites::LetterTile, {tileSize, tileSize}, tileSize * 0.28f);
        Text* letter = Label(*tile, "Letter", std::string(1, word[i]), tileSize * 0.62f, palette::TileInk,
                             {tileSize, tileSize}, {0, tileSize * 0.05f});
        letter->SetBold(true);
    }
    return root;
}

GameObject* MakePanel(GameObject& parent, std::string name, Vec2 size, Vec2 position) {
    GameObject* panel = Child(parent, std::move(name), position);
    AddSliced(*panel, sprites::Panel, size, 48, palette::PanelCream);
    // Taps on the panel stay on the panel (they must not reach the shade behind it).
    panel->AddComponent<HitShape>();
    panel->AddComponent<DarkModeSwitch>();
    return panel;
}

void FollowScheme(Image& image, Color light, Color dark) {
    auto* s = image.Owner().AddComponent<DarkModeSwitch>();
    s->useOverrideColor = true;
    s->overrideColors = {light, dark};
}

}  // namespace plimsy::ui
