// Figures on a loaded catalogue for the level designers: per language the hidden and bonus
// words per level, the candidate-list grades of the hidden words and how often words repeat;
// per game mode the levels of each kind; per pack its templates and completion counter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlayerJourney.h"
#include "ShippedCatalogue.h"
#include "VocabularyRules.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct FigureSpread {
    size_t count = 0;
    size_t total = 0;
    size_t min = 0;
    size_t max = 0;
    void Add(size_t n);
    double Mean() const { return count ? static_cast<double>(total) / static_cast<double>(count) : 0.0; }
};

struct LanguageFigures {
    size_t levels = 0;
    FigureSpread hiddenWords, bonusWords;
    // "grade 0", "grade 1", "grade 2", "grade set2" (only in the second list), "unlisted".
    std::map<std::string, size_t> gradeMix;
    size_t distinctHiddenWords = 0;
    size_t usedOnce = 0, usedTwiceOrMore = 0, usedFiveTimesOrMore = 0;
    std::vector<std::pair<std::string, size_t>> mostUsed;  // the ten most used, most first
    // The repetition cap over the core and daily levels, by word length; empty when the
    // candidate lists could not be read.
    std::map<size_t, CapFigure> cap;
    size_t wordsOverCap = 0;
    size_t reviewedHidden = 0;              // hidden words on the reviewed list (uses)
    size_t familyPairs = 0;                 // pairs of one family hidden in one level
    std::optional<JourneyFigures> journey;  // through the core packs
};

struct ModeFigures {
    std::string name;  // core, daily, event
    std::string store;
    size_t levels = 0;
    std::vector<LanguageCode> languages;
    std::map<std::string, size_t> levelsByKind;  // "5x5 Medium set1", "(fixed)" for levels never drawn
};

struct PackFigures {
    std::string mode;
    int32_t id = 0;
    std::string name;
    size_t templates = 0;
    bool comingSoon = false;
    std::string counterId;  // the pack completion counter: level_<id>_<last template>
};

struct CatalogueReport {
    std::optional<std::string> error;  // a store could not be read through
    std::map<LanguageCode, LanguageFigures> languages;
    std::vector<ModeFigures> modes;
    std::vector<PackFigures> packs;
    RepetitionCap repetitionCap;
    std::optional<std::string> capNote;  // why the cap figures are missing
    JourneyOptions journey;
};

// wordsDir holds <locale>/nouns.txt and nouns2.txt, where the grades and the cap's candidates
// come from (a missing or unreadable list leaves its words unlisted and the cap unshown), and
// reviewed.txt and families.txt.
CatalogueReport ReportOnCatalogue(const ShippedCatalogue& catalogue, const std::string& wordsDir);

}  // namespace plimsy
