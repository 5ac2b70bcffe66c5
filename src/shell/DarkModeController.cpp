#include "shell/DarkModeController.h"

#include "platform/JsonReader.h"
#include "platform/KeyValueStore.h"
#include "shell/ShellAnalytics.h"
#include "state/DeviceKeyNames.h"

namespace plimsy {
namespace {

void ReadList(const JsonReader& doc, const char* name, std::vector<DarkMode>& out) {
    doc.ForEach(name, [&](const JsonReader& entry) {
        entry.ExpectObject();
        out.push_back({entry.Get("lightMode").AsColor(), entry.Get("darkMode").AsColor()});
    });
}

}  // namespace

std::optional<std::string> DarkModeColors::FromJson(std::string_view text, DarkModeColors& out) {
    DarkModeColors read;
    try {
        const Json doc = ParseJson(text);
        const JsonReader root(doc);
        root.ExpectObject();
        ReadList(root, "colorsText", read.colorsText);
        ReadList(root, "colorsImage", read.colorsImage);
        ReadList(root, "colorsOverall", read.colorsOverall);
    } catch (const JsonError& e) {
        return std::string(e.what());
    }
    out = std::move(read);
    return std::nullopt;
}

std::optional<std::string> DarkModeColors::FromFile(const std::string& path, DarkModeColors& out) {
    std::string text;
    try {
        text = ReadJsonFileText(path);
    } catch (const JsonError&) {
        return path + ": cannot be read";
    }
    if (auto e = FromJson(text, out)) return path + ": " + *e;
    return std::nullopt;
}

void DarkModeController::Awake() { DarkModeActive = DeviceKeyNames::DarkModeActive.Get(DeviceKeys::Get()) == 1; }

void DarkModeController::ChangeColorScheme(bool dark) {
    if (dark == DarkModeActive) return;
    DarkModeActive = dark;
    UpdateDarkModeColors.Invoke();
    ShellAnalytics::SetUserProperty("color_theme", dark ? "dark_mode_active" : "light_mode_active");
}

Color DarkModeController::GetColor(Color color, DarkModeComponent type, const DarkMode* overrideColor) const {
    if (overrideColor) return DarkModeActive ? overrideColor->darkMode : overrideColor->lightMode;
    const std::vector<DarkMode>& table = type == DarkModeComponent::Text    ? darkMode.colorsText
                                         : type == DarkModeComponent::Image ? darkMode.colorsImage
                                                                            : darkMode.colorsOverall;
    for (const DarkMode& d : table)
        if (d.lightMode == color || d.darkMode == color) return DarkModeActive ? d.darkMode : d.lightMode;
    return color;
}

}  // namespace plimsy
