// The board in the game scene, when the board library is part of the build: the shipped game
// modes read once per run, and the wiring the board asks the shell for (popups covering it,
// the scene hand-off both ways, the mode titles through the localisation tables, the back
// button's parameters). Without the board library, or when the catalogue cannot be read, the
// game scene stays the shell's empty stage.
#pragma once

#include <functional>

namespace plimsy {

class DiContainer;
class GameObject;
class Scene;
struct ShellContext;

class ShellGameBoard {
public:
    using Content = std::function<void(Scene&, DiContainer&, GameObject& content)>;
    // Reads the game modes from the context's data folder; empty when there is no board.
    static Content Make(const ShellContext& context);
};

}  // namespace plimsy
