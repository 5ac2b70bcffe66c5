// The capitals tiles and word lists show for stored lower-case letters: one character for one,
// precomposed, the sharp s as its own capital (or itself where no font draws that capital).
#include <gtest/gtest.h>

#include <string>

#include "LevelGeneration/Text.h"

namespace plimsy {
namespace {

TEST(TileCapitals, EveryLetterOfTheListsHasOnePrecomposedCapital) {
    struct Case {
        const char* small;
        const char* capital;
    };
    // Each letter beyond a-z that some language's lists keep; ß is the one whose usual upper
    // case ("SS") would take two tiles.
    const Case cases[] = {
        {"å", "Å"}, {"ä", "Ä"}, {"ö", "Ö"}, {"æ", "Æ"}, {"ø", "Ø"}, {"é", "É"}, {"è", "È"}, {"ê", "Ê"}, {"ë", "Ë"},
        {"à", "À"}, {"â", "Â"}, {"î", "Î"}, {"ï", "Ï"}, {"ô", "Ô"}, {"û", "Û"}, {"ù", "Ù"}, {"ü", "Ü"}, {"ç", "Ç"},
        {"ñ", "Ñ"}, {"á", "Á"}, {"í", "Í"}, {"ó", "Ó"}, {"ú", "Ú"}, {"ì", "Ì"}, {"ò", "Ò"}, {"ß", "ẞ"},
    };
    for (int l = 0; l < kLanguageCount; ++l) {
        const auto language = static_cast<LanguageCode>(l);
        for (const Case& c : cases) {
            const std::string shown = TileCapitals(c.small, language);
            EXPECT_EQ(shown, c.capital) << c.small << " in " << LanguageName(language);
            EXPECT_EQ(CharCount(shown), 1u) << c.small << " in " << LanguageName(language);
        }
    }
}

TEST(TileCapitals, WholeWordsKeepTheirLetterCount) {
    struct Case {
        LanguageCode language;
        const char* word;
        const char* shown;
    };
    const Case cases[] = {
        {LanguageCode::English, "naive", "NAIVE"},
        {LanguageCode::Swedish, "räksmörgås", "RÄKSMÖRGÅS"},
        {LanguageCode::French, "noël", "NOËL"},
        {LanguageCode::French, "garçon", "GARÇON"},
        {LanguageCode::German, "straße", "STRAẞE"},
        {LanguageCode::German, "weiß", "WEIẞ"},
        {LanguageCode::German, "übermaß", "ÜBERMAẞ"},
        {LanguageCode::Norwegian, "blåbærsyltetøy", "BLÅBÆRSYLTETØY"},
        {LanguageCode::Spanish, "pingüino", "PINGÜINO"},
        {LanguageCode::Spanish, "año", "AÑO"},
        {LanguageCode::Italian, "perché", "PERCHÉ"},
        {LanguageCode::Italian, "città", "CITTÀ"},
        {LanguageCode::Danish, "rødgrød", "RØDGRØD"},
        // A capital already there stays.
        {LanguageCode::English, "Cart", "CART"},
    };
    for (const Case& c : cases) {
        const std::string shown = TileCapitals(c.word, c.language);
        EXPECT_EQ(shown, c.shown) << c.word;
        EXPECT_EQ(CharCount(shown), CharCount(c.word)) << c.word;
    }
}

TEST(TileCapitals, SharpSStaysSmallWhereItsCapitalCannotBeDrawn) {
    EXPECT_EQ(TileCapitals("straße", LanguageCode::German, SharpSCapital::Small), "STRAßE");
}

TEST(TileCapitals, LettersWhoseUpperCaseIsLongerStayOneCharacter) {
    // ŉ upper-cases to "ʼN" and ǰ to J with a combining caron; neither has a single capital.
    for (const char* letter : {"ŉ", "ǰ", "ﬁ"}) {
        EXPECT_EQ(CharCount(TileCapitals(letter, LanguageCode::English)), 1u) << letter;
    }
}

}  // namespace
}  // namespace plimsy
