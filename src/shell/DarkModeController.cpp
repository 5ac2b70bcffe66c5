#include "shell/DarkModeController.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"
#include "shell/ShellAnalytics.h"
#include "shell/UiPalette.h"
#include "state/DeviceKeyNames.h"

namespace plimsy {
namespace {

bool ReadColor(const nlohmann::json& v, Color& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        out = HexColor(s);
        return true;
    }
    if (v.is_array() && v.size() == 4) {
        float c[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!v[i].is_number()) return false;
            c[i] = v[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

std::optional<std::string> ReadList(const nlohmann::json& doc, const char* name, std::vector<DarkMode>& out) {
    if (!doc.contains(name)) return std::nullopt;
    const nlohmann::json& list = doc[name];
    if (!list.is_array()) return std::string("\"") + name + "\" is not a list";
    for (const auto& entry : list) {
        DarkMode d;
        if (!entry.is_object() || !entry.contains("lightMode") || !entry.contains("darkMode") ||
            !ReadColor(entry["lightMode"], d.lightMode) || !ReadColor(entry["darkMode"], d.darkMode))
            return std::string("an entry of \"") + name + "\" needs lightMode and darkMode colours";
        out.push_back(d);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DarkModeColors::FromJson(std::string_view text, DarkModeColors& out) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::string("not a JSON object");
    DarkModeColors read;
    if (auto e = ReadList(doc, "colorsText", read.colorsText)) return e;
    if (auto e = ReadList(doc, "colorsImage", read.colorsImage)) return e;
    if (auto e = ReadList(doc, "colorsOverall", read.colorsOverall)) return e;
    out = std::move(read);
    return std::nullopt;
}

std::optional<std::string> DarkModeColors::FromFile(const std::string& path, DarkModeColors& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read";
    std::ostringstream text;
    text << in.rdbuf();
    if (auto e = FromJson(text.str(), out)) return path + ": " + *e;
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
