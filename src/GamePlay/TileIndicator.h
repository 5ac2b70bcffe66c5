// A letter on a tile-shaped patch of a word's colour ramp, for screens that show words as
// tiles outside the board in play.
#pragma once

#include <cstdint>
#include <string>

#include "LevelGeneration/ColorGradient.h"
#include "TileActive.h"
#include "runtime/Component.h"
#include "runtime/Object.h"

namespace plimsy {

class GameObject;
class Text;
class TileActiveMesh;

class TileIndicator : public Component {
public:
    TileIndicator() { SetWantsUpdate(false); }
    // A square of side size: the mesh below, the letter on top.
    static TileIndicator* Create(GameObject& parent, std::string name, float size);

    Handle<Text> text;
    Handle<TileActiveMesh> tileMesh;
    bool darkMode = false;  // set by the screen from the player's colour scheme

    void Setup(const std::string& letter, const CornerFlags& corners, const ColorGradient& gradient,
               int32_t levelHeight, int32_t yPos);
    void UpdateLetter(const std::string& letter);
    void UpdateMeshAndCorners(const CornerFlags& newCorners, const ColorGradient& color);
};

}  // namespace plimsy
