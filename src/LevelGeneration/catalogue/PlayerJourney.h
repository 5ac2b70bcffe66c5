// How often a player meets the same hidden word on the way through the core packs. Play picks
// each place's level at random among the unplayed levels of its kind and passes over those
// holding one of the player's last 150 found words while others remain (the core game mode's
// selection); this walks the packs the same way with a fixed seed, finding every hidden word
// of every level, so the figures are repeatable and show what the pools leave to chance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "GameModeData.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct JourneyOptions {
    int journeys = 3;  // walks per language, seeds seed, seed + 1, ...
    int32_t seed = 1;
    int windowPacks = 5;       // the "within a few packs" of the figures
    size_t recentWords = 150;  // the player record's list of recently found words
};

struct JourneyFigures {
    size_t levels = 0;       // per journey
    size_t hiddenWords = 0;  // per journey
    // The word met most often in one journey, worst over the journeys.
    std::string mostMet;
    size_t mostMetTimes = 0;
    // The most times one word was met within windowPacks consecutive packs, worst over journeys.
    std::string mostInWindow;
    size_t mostInWindowTimes = 0;
    // Three-letter words met per journey, and how many distinct ones (mean over journeys).
    double threeLetterMet = 0;
    double threeLetterDistinct = 0;
    // Levels whose every candidate held a recently found word, so play served one anyway.
    double recentWordFallbacks = 0;
};

// The core mode's packs (allGamePacks, in order), in every language of its store.
std::map<LanguageCode, JourneyFigures> SimulateJourneys(const GameModeData& core, const JourneyOptions& options = {});

}  // namespace plimsy
