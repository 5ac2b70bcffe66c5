// Moves an object tree to another drawing layer (to lift it above the popup shade).
#pragma once

#include <string_view>

namespace plimsy {

class GameObject;

struct LayerUtils {
    static constexpr std::string_view OverlayLayer = "Overlay";
    // Every object of the tree, depth first, takes the layer; an unknown name changes nothing
    // and returns false.
    static bool ChangeLayersRecursively(GameObject& trans, std::string_view name);
};

}  // namespace plimsy
