#include "TileActiveMesh.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/Image.h"

namespace plimsy {

void TileActiveMesh::SetupMesh(const ColorGradient& newGradient, int32_t height, int32_t row) {
    gradient = newGradient;
    gradientHeight = height;
    yPos = row;
    if (!background) {
        background = Owner().AddComponent<Image>();
        background->SetSize({1, 1});
    }
    UpdateMesh(gradient, corners);
}

void TileActiveMesh::UpdateMesh(const ColorGradient& newGradient, const CornerFlags& newCorners) {
    corners = newCorners;
    gradient = newGradient;
    if (!background) return;
    // A board of no rows would divide by zero; it shows the ramp's first colour.
    const float step = gradientHeight > 0 ? 1.f / static_cast<float>(gradientHeight) : 0.f;
    const float low = step * static_cast<float>(std::min(yPos, gradientHeight));
    const float high = low + step;
    const Color bottom = gradient.Evaluate(low), top = gradient.Evaluate(high);
    auto alpha = [&](Color c, bool square) { return WithAlpha(c, square ? 0.f : c.a); };
    background->SetColor(colors::White);
    background->SetVertexColors(
        {alpha(bottom, corners[0]), alpha(bottom, corners[1]), alpha(top, corners[2]), alpha(top, corners[3])});
}

}  // namespace plimsy
