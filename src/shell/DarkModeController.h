// The light and dark colour schemes. Elements that follow the scheme carry a DarkModeSwitch;
// when the scheme changes, each maps its current colour to the other scheme's through the
// colour tables (data/ui/dark_mode_colors.json), one table per kind of element. The scheme
// starts from the device key "dark_mode_active" (1 = dark).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/Signal.h"
#include "shell/Singleton.h"

namespace plimsy {

struct DarkMode {
    Color lightMode;
    Color darkMode;
};

struct DarkModeColors {
    std::vector<DarkMode> colorsText;
    std::vector<DarkMode> colorsImage;
    std::vector<DarkMode> colorsOverall;

    // { "colorsText": [ { "lightMode": "#2C3570", "darkMode": "#E8ECFF" } ], ... } with colours as
    // "#RRGGBB[AA]" or [r, g, b, a] in 0..1. Returns an error text when the shape is wrong.
    static std::optional<std::string> FromJson(std::string_view text, DarkModeColors& out);
    static std::optional<std::string> FromFile(const std::string& path, DarkModeColors& out);
};

enum class DarkModeComponent : int32_t { Text = 0, Image = 1, Other = 2 };

class DarkModeController : public Singleton<DarkModeController> {
public:
    static constexpr std::string_view kTypeName = "DarkModeController";

    DarkModeController() { SetWantsUpdate(false); }

    DarkModeColors darkMode;
    bool DarkModeActive = false;
    Signal<> UpdateDarkModeColors;

    void ChangeColorScheme(bool dark);
    // The colour for the active scheme: the override's when given, else the first entry of the
    // kind's table holding the colour in either column, else the colour itself.
    Color GetColor(Color color, DarkModeComponent type, const DarkMode* overrideColor = nullptr) const;

protected:
    void Awake() override;
};

}  // namespace plimsy
