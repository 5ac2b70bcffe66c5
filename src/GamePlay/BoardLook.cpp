#include "BoardLook.h"

#include <algorithm>
#include <cmath>

#include "state/DeviceKeyNames.h"
#include "platform/Session.h"

namespace plimsy {

namespace {

ColorGradient Ramp(Color a, Color b) { return ColorGradient{{{0, a}, {1, b}}}; }
ColorGradient Plain(Color c) { return Ramp(c, c); }

// A palette that stays apart for the common colour-vision deficiencies.
constexpr Color kOrange{0.902f, 0.624f, 0.f, 1}, kSky{0.337f, 0.706f, 0.914f, 1}, kGreen{0.f, 0.62f, 0.451f, 1},
    kBlue{0.f, 0.447f, 0.698f, 1}, kVermillion{0.835f, 0.369f, 0.f, 1}, kPurple{0.8f, 0.475f, 0.655f, 1};
// Beside sky no ink reaches the normal-text level on the deep blue, so the high-contrast checker
// takes a lighter blue that dark letters read on.
constexpr Color kCheckerBlueLight{0.165f, 0.518f, 0.761f, 1};

// --high-contrast: for this game session only.
struct HighContrastOverride {
    bool forced = false;
};

bool& ForcedHighContrast() { return GameSession::Current().Get<HighContrastOverride>().forced; }

double Channel(float c) {
    const double v = std::clamp(static_cast<double>(c), 0.0, 1.0);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(Color c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

}  // namespace

BoardLook DefaultBoardLook() {
    return {{Plain(kBlue), Plain(kOrange), Plain(kGreen), Plain(kPurple), Plain(kVermillion), Plain(kSky),
             Ramp(kBlue, kSky), Ramp(kVermillion, kOrange)},
            kDefaultLetterContrast};
}

BoardLook HighContrastBoardLook() {
    return {{Plain(kBlue), Plain(kOrange), Plain(kGreen), Plain(kPurple), Plain(kVermillion), Plain(kSky),
             Ramp(kCheckerBlueLight, kSky), Ramp(kVermillion, kOrange)},
            kHighLetterContrast};
}

void ForceHighContrastLook(bool on) { ForcedHighContrast() = on; }

BoardLook ChosenBoardLook() {
    IKeyValueStore& keys = DeviceKeys::Get();
    if (ForcedHighContrast() && !DeviceKeyNames::HighContrast.IsOn(keys))
        DeviceKeyNames::HighContrast.SetOn(keys, true);
    return DeviceKeyNames::HighContrast.IsOn(keys) ? HighContrastBoardLook() : DefaultBoardLook();
}

double ContrastRatio(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color LetterInk(const ColorGradient& ground, double minimum) {
    const Color a = ground.Evaluate(0), b = ground.Evaluate(1);
    const double onWhite = std::min(ContrastRatio(colors::White, a), ContrastRatio(colors::White, b));
    if (onWhite >= minimum) return colors::White;
    const double onInk = std::min(ContrastRatio(kFoundInk, a), ContrastRatio(kFoundInk, b));
    return onInk >= onWhite ? kFoundInk : colors::White;
}

Color FoundGround(Color wordColor) { return WithAlpha(Lerp(wordColor, colors::White, 0.6f), 1); }

}  // namespace plimsy
