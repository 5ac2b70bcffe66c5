// Reads the live game for scripts and the demonstration player: the board on screen with the
// paths of its words in design coordinates, the buttons a player could press, and fields of the
// player record in use. Everything is looked up afresh on each call, so a regenerated level or
// a new scene never leaves a stale answer behind.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Math2D.h"

namespace plimsy {

class Button;
class Runtime;

struct BoardPath {
    std::string word;
    std::vector<Vec2> points;  // tile centres, design coordinates (y down), in tracing order
};

class GameProbe {
public:
    explicit GameProbe(Runtime& runtime) : runtime_(runtime) {}
    Runtime& GetRuntime() const { return runtime_; }

    // World point to the 750 x 1334 design of scripts, relative to the camera.
    Vec2 WorldToDesign(Vec2 world) const;

    // The board is built, restored and takes touches.
    bool BoardReady() const;
    // Hidden words of the current level in level order, and whether each is found.
    size_t HiddenWordCount() const;
    bool HiddenWordFound(size_t index) const;
    // Hidden word `index` (0-based, level order); an error text when there is no such word.
    std::optional<BoardPath> HiddenWordPath(size_t index, std::string& error) const;
    // A traceable bonus word not in the bag yet, over tiles a finger can still reach.
    std::optional<BoardPath> BonusWordPath(std::string& error) const;

    // The board in play once it is built and restored; null otherwise.
    class GameGrid* Board() const;
    // Found hidden words of the board in play.
    size_t HiddenWordsFound() const;

    struct ButtonSpot {
        std::string name;
        Vec2 point;  // design coordinates
    };
    // The buttons below the active object named `rootName` a finger could press now.
    std::vector<ButtonSpot> ButtonsUnder(const std::string& rootName) const;

    // The middle of a drawn object named `objectName` below the object named `rootName`.
    std::optional<Vec2> DrawnObjectUnder(const std::string& rootName, const std::string& objectName) const;

    // A point where a tap lands on the popup shade (the dimmed screen around a popup).
    std::optional<Vec2> ShadePoint() const;
    // Where a player taps to move on from the open popup `popupName`: its button that accepts,
    // continues, claims or closes; else its tap-anywhere line; else (withShade) the shade.
    // Buttons that lead elsewhere (the terms page, the shop, a video) are never chosen.
    std::optional<Vec2> MoveOnPoint(const std::string& popupName, bool withShade) const;
    // The close button of an advert on screen (they cover everything, popups included).
    std::optional<Vec2> AdClosePoint() const;

    // An interactable, drawn button whose object has this name (the topmost one drawn last).
    Button* FindButton(const std::string& objectName) const;
    std::optional<Vec2> ButtonDesignPoint(const std::string& objectName) const;

    // A field of the player record as one-line JSON ("300", "true", "\"word\"", "[...]"). The
    // path is dotted (CoreGameState.WordsFound); a last part "length" gives a list's or map's
    // size. Nullopt (and why) when the record is not read yet or has no such field.
    std::optional<std::string> RecordField(const std::string& path, std::string& error) const;

private:
    Runtime& runtime_;
};

}  // namespace plimsy
