// One letter tile of the board in play: shows its tile's state (idle, start, traced, hinted,
// found) and, while traced, the shape that joins it to its neighbours in the path.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "BoardLook.h"
#include "LevelGeneration/ColorGradient.h"
#include "LevelGeneration/Tile.h"
#include "LevelGeneration/Types.h"
#include "platform/Math2D.h"
#include "runtime/Component.h"

namespace plimsy {

class Image;
class Text;

// Bottom-left, bottom-right, top-left, top-right; set = square corner (the path goes on there).
using CornerFlags = std::array<bool, 4>;
inline constexpr CornerFlags kNoCorners{false, false, false, false};

enum class TileShape {
    Normal,
    SquareHorizontal,
    SquareVertical,
    Left,  // rounded on the left side only
    Right,
    Up,
    Down,
    CornerDownLeft,  // rounded at the bottom-left corner only
    CornerDownRight,
    CornerUpLeft,
    CornerUpRight,
};

// The sprite of a shape, by path under assets/ ("board/tile_normal", ...).
std::string_view TileShapeSprite(TileShape shape);
// The shape for the corner flags of a traced tile; none when the flags leave it unchanged
// (no corner, one corner or two opposite ones).
bool ShapeForCorners(const CornerFlags& corners, Direction direction, TileShape& shape);

class TileActive : public Component {
public:
    TileActive() { SetWantsUpdate(false); }

    // Makes the tile's pictures and labels under root for a cell of `cell` units; call once.
    static TileActive* Create(GameObject& root, float cell);

    void Setup(const Tile& tile, const ColorGradient& color);
    void Activate(const ColorGradient& color, const CornerFlags& newCorners, Direction direction, bool useCheckmark);
    void Deactivate(float animDelay = 0);
    void Lock();
    void ColorBackground(const ColorGradient& color);
    void ShowHint(bool animate);
    void HideHint();
    void AnimateHintEffect(float delay);
    void AnimateOut();
    // A short side-to-side shake: the trace on this tile counted for nothing.
    void Shake();
    bool IsShaking() const { return shaking_; }
    void AnimateToBubble();
    void UpdateLetter(const std::string& letter);
    bool Equals(const TileActive& other) const { return tile.Equals(other.tile); }

    const ColorGradient& Gradient() const { return originalGradient; }
    bool IsLocked() const { return tile.Locked; }
    bool IsHinted() const { return tile.Hinted; }
    bool IsStartTile() const { return tile.StartTile; }
    GridPosition Position() const { return tile.Position(); }
    bool UseCheckermark() const { return isUsingCheckerMark; }
    const Tile& GetTile() const { return tile; }
    TileShape Shape() const { return shape_; }
    float CellSize() const { return cell_; }
    // Whether a world point lies on this tile's square.
    bool ContainsWorld(Vec2 world) const;

    Text* text = nullptr;
    Text* hintIndicator = nullptr;
    Image* background = nullptr;
    Image* hintSprite = nullptr;
    Image* outline = nullptr;   // the found look: a bold ring, so found words differ in more than colour
    Image* tick = nullptr;      // and a small tick in the corner
    Image* partices = nullptr;  // the burst when the word is found
    ColorGradient originalGradient;
    Tile tile;
    bool isUsingCheckerMark = false;
    // The least contrast of the letter with its ground, set from the board's look before Setup.
    double letterContrast = kDefaultLetterContrast;

    // The letter colour on this tile's word colour.
    Color Ink() const { return LetterInk(originalGradient, letterContrast); }

private:
    void ShowFound();
    void SetShape(TileShape shape);
    void ApplyChecker(const ColorGradient& color);
    TileShape shape_ = TileShape::Normal;
    float cell_ = 100;
    bool shaking_ = false;
    float homeX_ = 0;
};

}  // namespace plimsy
