#include "runtime/sdl/FontLocator.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/JsonReader.h"
#include "platform/Log.h"

#ifdef PLIMSY_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace plimsy {
namespace fs = std::filesystem;
namespace {

bool IsFontFile(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".ttf" || ext == ".otf" || ext == ".TTF" || ext == ".OTF";
}

#ifdef PLIMSY_HAVE_FONTCONFIG
FcConfig* Config() {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

std::string FontconfigFile(const std::string& family, const std::string& style) {
    FcConfig* config = Config();
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    std::string found;
    for (int i = 0; set && i < set->nfont && found.empty(); ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            IsFontFile(reinterpret_cast<const char*>(file)))
            found = reinterpret_cast<const char*>(file);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// Whatever the system prefers for sans-serif text that has every letter we need.
std::string FontconfigCoveringFile(bool bold) {
    FcConfig* config = Config();
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcCharSet* chars = FcCharSetCreate();
    for (char32_t c : FontLocator::RequiredCharacters()) FcCharSetAddChar(chars, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string found;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            IsFontFile(reinterpret_cast<const char*>(file)))
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return found;
}
#endif

std::string FirstExisting(const std::vector<std::string>& relative, const std::vector<fs::path>& folders) {
    for (const std::string& rel : relative) {
        for (const fs::path& folder : folders) {
            std::error_code ec;
            const fs::path p = folder / rel;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    }
    return {};
}

std::vector<std::string> Strings(const nlohmann::json& j, const char* key) {
    std::vector<std::string> out;
    if (j.contains(key) && j[key].is_array())
        for (const auto& v : j[key])
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

}  // namespace

std::vector<FontFamilyChoice> FontLocator::BuiltInChoices() {
    return {
        {"Quicksand",
         "Medium",
         "Bold",
         {"truetype/quicksand/Quicksand-Medium.ttf"},
         {"truetype/quicksand/Quicksand-Bold.ttf"}},
        {"DejaVu Sans", "Book", "Bold", {"truetype/dejavu/DejaVuSans.ttf"}, {"truetype/dejavu/DejaVuSans-Bold.ttf"}},
    };
}

std::vector<FontFamilyChoice> FontLocator::ReadChoices(const fs::path& fontsDir) {
    std::ifstream in(fontsDir / "fonts.json");
    if (!in) return BuiltInChoices();
    try {
        std::ostringstream text;
        text << in.rdbuf();
        const nlohmann::json j = ParseJson(text.str());
        std::vector<FontFamilyChoice> out;
        for (const auto& f : j.at("faces")) {
            FontFamilyChoice c;
            c.family = f.at("family").get<std::string>();
            c.regularStyle = f.value("regularStyle", c.regularStyle);
            c.boldStyle = f.value("boldStyle", c.boldStyle);
            c.regularFiles = Strings(f, "regularFiles");
            c.boldFiles = Strings(f, "boldFiles");
            out.push_back(std::move(c));
        }
        if (!out.empty()) return out;
    } catch (const std::exception& e) {
        Log::Warning(std::string("fonts.json unreadable, using the built-in font list: ") + e.what());
    }
    return BuiltInChoices();
}

std::vector<fs::path> FontLocator::SystemFontFolders() {
    std::vector<fs::path> out;
    auto addDataDir = [&](const std::string& dir) {
        if (!dir.empty() && dir.front() == '/') out.push_back(fs::path(dir) / "fonts");
    };
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/') addDataDir(home);
    else if (const char* h = std::getenv("HOME"); h && *h == '/') addDataDir(std::string(h) + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // Unset, the XDG base directory standard says these two.
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');) addDataDir(dir);
    return out;
}

std::vector<FontFaceFiles> FontLocator::Locate(const std::vector<FontFamilyChoice>& choices, const fs::path& fontsDir) {
    std::vector<fs::path> folders = SystemFontFolders();
    folders.push_back(fontsDir);
    std::vector<FontFaceFiles> out;
    for (const FontFamilyChoice& c : choices) {
        FontFaceFiles f{c.family, {}, {}};
#ifdef PLIMSY_HAVE_FONTCONFIG
        f.regular = FontconfigFile(c.family, c.regularStyle);
        f.bold = FontconfigFile(c.family, c.boldStyle);
#endif
        if (f.regular.empty()) f.regular = FirstExisting(c.regularFiles, folders);
        if (f.bold.empty()) f.bold = FirstExisting(c.boldFiles, folders);
        if (f.regular.empty() && !f.bold.empty()) f.regular = f.bold;
        if (f.regular.empty()) {
            Log::Warning("font family not found: " + c.family);
            continue;
        }
        out.push_back(std::move(f));
    }
#ifdef PLIMSY_HAVE_FONTCONFIG
    FontFaceFiles last{"sans-serif", FontconfigCoveringFile(false), FontconfigCoveringFile(true)};
    if (!last.regular.empty()) out.push_back(std::move(last));
#endif
    return out;
}

const std::u32string& FontLocator::RequiredCharacters() {
    static const std::u32string chars = [] {
        std::u32string s;
        for (char32_t c = U' '; c <= U'~'; ++c) s.push_back(c);
        // Swedish, French, German, Norwegian, Spanish, Italian and Danish letters, both cases.
        const std::u32string extra =
            U"åäöàâæçéèêëîïôœùûüÿßøáíñóúìòÁÉÍÑÓÚÜÅÄÖÀÂÆÇÈÊËÎÏÔŒÙÛŸØÌÒẞ"
            U"¡¿«»€–—‘’“”…·°×";
        s += extra;
        return s;
    }();
    return chars;
}

}  // namespace plimsy
