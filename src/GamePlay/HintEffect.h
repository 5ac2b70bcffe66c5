// The picture that flies from a hint button to the tile it revealed, on a curve, and then
// shrinks away (ShowOneTile) or circles the tile twice (NextLetter).
#pragma once

namespace plimsy {

class GameObject;
class TileActive;

class HintEffect {
public:
    static GameObject* Fly(GameObject& from, const TileActive& tile, bool circleTile);
};

}  // namespace plimsy
