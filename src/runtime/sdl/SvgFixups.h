// Small rewrites of SVG text before SDL2_image rasterises it, for constructs its SVG reader gets
// wrong. Today one: gradient coordinates in bounding-box units written as plain fractions
// (x2="1") are read as user units, so the whole shape takes the last stop's colour; written as
// percentages (x2="100%") they come out right, so that is what they become.
#pragma once

#include <string>

namespace plimsy {

std::string FixSvgForRaster(const std::string& svg);

}  // namespace plimsy
