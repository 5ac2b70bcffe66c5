// A square coloured by a slice of a colour ramp chosen by row, with corners that can be marked
// square (see-through in the quad's vertex alpha); the pack summary board is drawn with it.
#pragma once

#include <cstdint>

#include "LevelGeneration/ColorGradient.h"
#include "TileActive.h"
#include "runtime/Component.h"

namespace plimsy {

class Image;

class TileActiveMesh : public Component {
public:
    TileActiveMesh() { SetWantsUpdate(false); }

    Image* background = nullptr;  // the quad; made on the owner when missing
    ColorGradient gradient;
    CornerFlags corners = kNoCorners;
    int32_t gradientHeight = 1;
    int32_t yPos = 0;

    void SetupMesh(const ColorGradient& newGradient, int32_t height, int32_t row);
    void UpdateMesh(const ColorGradient& newGradient, const CornerFlags& newCorners);
    void SetCorners(const CornerFlags& newCorners) { corners = newCorners; }
};

}  // namespace plimsy
