// Finds the font files on this system at run time. The game's faces are Debian font packages,
// not files in the repository; the choice lives in assets/fonts/fonts.json (families in order of
// preference, each with its files relative to a fonts folder). A face is found through
// fontconfig when it is there, else in the fonts folders of the XDG data directories, else in
// assets/fonts itself. Text takes each letter from the first face that has it, so the faces after
// the first only fill gaps; the last resort is whatever fontconfig offers for "sans-serif".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plimsy {

struct FontFaceFiles {
    std::string family;
    std::string regular;  // a file path
    std::string bold;     // empty: the regular file drawn with synthetic bold
};

struct FontFamilyChoice {
    std::string family;
    std::string regularStyle = "Regular";
    std::string boldStyle = "Bold";
    // Relative to a fonts folder (".../share/fonts" or assets/fonts), first found wins.
    std::vector<std::string> regularFiles;
    std::vector<std::string> boldFiles;
};

class FontLocator {
public:
    // Reads assets/fonts/fonts.json; the built-in list when it is missing or unreadable.
    static std::vector<FontFamilyChoice> ReadChoices(const std::filesystem::path& fontsDir);
    static std::vector<FontFamilyChoice> BuiltInChoices();

    // The faces found, in fallback order; empty when not a single font was found.
    static std::vector<FontFaceFiles> Locate(const std::vector<FontFamilyChoice>& choices,
                                             const std::filesystem::path& fontsDir);

    // Every letter the eight languages write (both cases) and their punctuation.
    static const std::u32string& RequiredCharacters();

    // The fonts folders of $XDG_DATA_DIRS (its standard default when unset), and the user's.
    static std::vector<std::filesystem::path> SystemFontFolders();
};

}  // namespace plimsy
