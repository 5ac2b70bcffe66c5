// The two looks of the board: the default one and the high-contrast one a player can choose
// (device key "high_contrast", or --high-contrast for one run). Each look is a word palette and
// the least contrast any letter keeps with the ground under it, found letters included.
#pragma once

#include <vector>

#include "LevelGeneration/ColorGradient.h"
#include "platform/Color.h"

namespace plimsy {

// Large-text and normal-text levels of the contrast ratio the letters are held to.
inline constexpr double kDefaultLetterContrast = 3.0;
inline constexpr double kHighLetterContrast = 4.5;

struct BoardLook {
    std::vector<ColorGradient> palette;
    double letterContrast = kDefaultLetterContrast;
};

BoardLook DefaultBoardLook();
BoardLook HighContrastBoardLook();

// The look for this device: the stored setting, or the one forced for this run.
BoardLook ChosenBoardLook();
// From the command line: the high-contrast look for this run, kept as the device's setting
// once the store is there (the board asks for its look after start-up).
void ForceHighContrastLook(bool on);

// The contrast ratio of two opaque colours (1 to 21).
double ContrastRatio(Color a, Color b);
// The letter colour on a ground of the ramp's two ends: white where it keeps `minimum` on both,
// else the darker ink.
Color LetterInk(const ColorGradient& ground, double minimum);
// A found word's ground: its colour paled, so the dark letter on it reads at once as done.
Color FoundGround(Color wordColor);
inline constexpr Color kFoundInk = colors::Black;

}  // namespace plimsy
