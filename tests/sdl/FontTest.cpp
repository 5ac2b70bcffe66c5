// The faces found on this machine, their coverage of the eight languages, metrics that the
// runtime's layout can rely on (linear in size, and the sum of their parts), and the shipped
// translations of the tightest labels measured in the face they are drawn with.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/sdl/FontLibrary.h"
#include "runtime/sdl/FontLocator.h"
#include "platform/Utf8.h"

namespace plimsy {
namespace {

const std::filesystem::path kFonts = std::filesystem::path(PLIMSY_SOURCE_DIR) / "assets" / "fonts";

class Fonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library_ = new FontLibrary(FontLocator::Locate(FontLocator::ReadChoices(kFonts), kFonts));
    }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }
    static FontLibrary* library_;
};
FontLibrary* Fonts::library_ = nullptr;

TEST_F(Fonts, TheFriendlyFaceComesFirstAndHasABoldFile) {
    ASSERT_FALSE(library_->Empty()) << "install fonts-quicksand and fonts-dejavu-core";
    EXPECT_EQ(library_->Face(0).family, "Quicksand");
    EXPECT_FALSE(library_->Face(0).bold.empty());
    EXPECT_EQ(std::filesystem::path(library_->Face(0).regular).filename(), "Quicksand-Medium.ttf");
}

TEST_F(Fonts, EveryLetterOfTheEightLanguagesHasAFace) {
    std::u32string missing;
    for (char32_t c : FontLocator::RequiredCharacters())
        if (library_->FaceFor(c) < 0) missing.push_back(c);
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters without a face";
}

TEST_F(Fonts, TheCapitalSharpSComesFromTheFaceOfTheOtherCapitals) {
    // A tile's ẞ drawn by a fallback face would stand out next to the letters around it.
    EXPECT_EQ(library_->FaceFor(U'\u1E9E'), library_->FaceFor(U'S'));
}

TEST_F(Fonts, MetricsAreLinearInSizeAndAddUp) {
    const std::string text = "Blåbærsyltetøy, Größe!";
    const float at20 = library_->Measure(text, 20, false), at40 = library_->Measure(text, 40, false);
    EXPECT_GT(at20, 0);
    EXPECT_NEAR(at40, 2 * at20, 1e-3f);
    EXPECT_NEAR(library_->LineHeight(50), 2.5f * library_->LineHeight(20), 1e-3f);
    EXPECT_GT(library_->LineHeight(20), 20.f);
    // A run measures as its letters plus the kerning between them: nothing else is added.
    float sum = 0;
    int previousFace = -2;
    char32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = utf8::Next(text, i);
        const int face = library_->FaceFor(cp);
        if (face == previousFace) sum += library_->Kerning(face, false, previous, cp) * 20;
        sum += library_->Advance(face, false, cp) * 20;
        previousFace = face;
        previous = cp;
    }
    EXPECT_NEAR(sum, at20, 1e-3f);
    EXPECT_GT(library_->Measure("Bold words", 32, true), library_->Measure("Bold words", 32, false));
    EXPECT_EQ(library_->Measure("", 32, false), 0.f);
}

TEST_F(Fonts, RasterSizesAreQuantisedCloseToTheWantedSize) {
    for (float px : {1.f, 9.3f, 19.2f, 23.9f, 24.1f, 37.f, 63.5f, 120.f, 300.f}) {
        const float got = FontLibrary::RasterPixels(FontLibrary::RasterKey(px));
        EXPECT_LT(std::fabs(got - px) / px, 0.03f) << px;
    }
    EXPECT_EQ(FontLibrary::RasterKey(19.2f), FontLibrary::RasterKey(19.25f));
}

TEST(FontLocator, FallsBackToTheBuiltInListAndSkipsMissingFamilies) {
    const auto builtIn = FontLocator::ReadChoices("/nonexistent-folder");
    ASSERT_FALSE(builtIn.empty());
    EXPECT_EQ(builtIn.front().family, "Quicksand");
    std::vector<FontFamilyChoice> choices{{"No Such Family Here", "Regular", "Bold", {"nothing.ttf"}, {}}};
    for (const FontFaceFiles& f : FontLocator::Locate(choices, kFonts)) EXPECT_NE(f.family, "No Such Family Here");
}

// Each label at the smallest size it may take (its fitter's floor, or its own size without
// one); a label that wraps needs only its longest word to fit.
TEST_F(Fonts, TightLabelsFitTheirBoxesInEveryLanguage) {
    ASSERT_FALSE(library_->Empty());
    struct Case {
        const char* group;
        const char* key;
        float width, smallest;
        bool bold, wraps;
    };
    const Case cases[] = {
        {"Shop", "AD_TAG", 96, 14, true, false},            // the banner's tag, with a fitter
        {"UI", "INVITE_COPY_LINK", 260, 32, false, false},  // the copy button's label
        {"UI", "INVITE_LINK_COPIED", 560, 26, true, false},
        {"Game", "WORD_ALREADY_FOUND", 640, 56, true, false},  // on the tracing banner
        {"Items", "ITEM_HINTS_AMOUNT", 150, 26, true, true},   // under an item of a shop offer
        {"Items", "ITEM_GEMS_AMOUNT", 150, 26, true, true},
        {"Items", "ITEM_REMOVE_ADS", 150, 26, true, true},
    };
    for (const char* locale : {"en", "sv", "fr", "de", "no", "es", "it", "da"}) {
        std::ifstream in(std::string(PLIMSY_SOURCE_DIR) + "/data/localization/" + locale + ".json");
        const auto table = nlohmann::json::parse(in);
        for (const Case& c : cases) {
            std::string value = table.at(c.group).at(c.key).get<std::string>();
            if (const size_t at = value.find("{0}"); at != std::string::npos) value.replace(at, 3, "10");
            std::vector<std::string> pieces{value};
            if (c.wraps) {
                pieces.clear();
                for (size_t from = 0; from <= value.size();) {
                    const size_t space = std::min(value.find(' ', from), value.size());
                    pieces.push_back(value.substr(from, space - from));
                    from = space + 1;
                }
            }
            for (const std::string& piece : pieces)
                EXPECT_LE(library_->Measure(piece, c.smallest, c.bold), c.width)
                    << locale << " " << c.key << ": " << piece;
        }
    }
}
}  // namespace
}  // namespace plimsy
