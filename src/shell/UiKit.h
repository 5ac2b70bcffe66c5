// Builders for the shell's screen parts, so every screen uses the same buttons, panels and
// labels. Positions are local world units (y up, 0 at the parent's centre); sprites are named
// in SpriteNames.h. Texts that come from the tables are built with their English text, which
// the table entry replaces when it arrives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/Math2D.h"

namespace plimsy {

class GameObject;
class Image;
class SlicedImage;
class Text;
class Button;

namespace ui {

enum class ButtonStyle { Primary, Secondary, Round };

GameObject* Child(GameObject& parent, std::string name, Vec2 position = {});
Image* AddImage(GameObject& object, std::string_view sprite, Vec2 size, Color color = {1, 1, 1, 1});
SlicedImage* AddSliced(GameObject& object, std::string_view sprite, Vec2 size, float border,
                       Color color = {1, 1, 1, 1});
// A text that follows the colour scheme; key empty: a fixed text.
Text* Label(GameObject& parent, std::string name, std::string text, float fontSize, Color color, Vec2 size,
            Vec2 position = {}, std::string_view key = {}, std::vector<std::string> arguments = {});
// A pressable with its sprite, label, squeeze feedback and click sound.
GameObject* MakeButton(GameObject& parent, std::string name, ButtonStyle style, Vec2 size, Vec2 position,
                       std::string text, std::string_view key = {}, float fontSize = 44);
// A round button with an icon instead of a label.
GameObject* MakeIconButton(GameObject& parent, std::string name, std::string_view icon, float diameter, Vec2 position);
// The word as a row of letter tiles joined by a traced line (the logo).
GameObject* MakeTileWord(GameObject& parent, std::string name, std::string_view word, float tileSize, Vec2 position);
// A popup panel with a rounded body; returns the body.
GameObject* MakePanel(GameObject& parent, std::string name, Vec2 size, Vec2 position = {});
// A white image that follows the scheme through its own colours (not the tables).
void FollowScheme(Image& image, Color light, Color dark);

}  // namespace ui
}  // namespace plimsy
