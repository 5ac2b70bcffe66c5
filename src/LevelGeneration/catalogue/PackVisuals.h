// The look of a pack on the map and in its screens. Pictures and effect templates are asset
// names resolved by the runtime, so the catalogue stays plain data.
#pragma once

#include <string>

#include "LevelGeneration/ColorGradient.h"

namespace plimsy {

struct PackVisuals {
    std::string image;
    Color color;
    // Fully transparent means "no override": levels keep their own colours.
    Color overrideLevelColor{0, 0, 0, 0};
    std::string particles;
};

}  // namespace plimsy
