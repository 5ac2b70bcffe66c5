// What a pack bundle asks of its level store: every (board size, difficulty, candidate set)
// that a template place can turn into, how many places ask for it, and the smaller sizes the
// selection falls back to. The catalogue build generates levels from it and the catalogue
// check proves the store answers it.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GamePackBundle.h"
#include "LevelTemplate.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

// One kind of level a template can ask for. set2 is the template's NounSet2Levels: true
// accepts levels of either candidate set, false only those of the first.
struct LevelKind {
    int32_t width = 3;
    int32_t height = 3;
    Difficulty difficulty = Difficulty::Easy;
    bool set2 = false;
    friend auto operator<=>(const LevelKind&, const LevelKind&) = default;
    std::string ToString() const;  // "5x6 Hard set2"
};

struct LevelAsk {
    GridPosition size;
    Difficulty difficulty;
    friend bool operator==(const LevelAsk&, const LevelAsk&) = default;
};

class LevelDemand {
public:
    // The smallest board the generator makes; fallback sizes below it are left out.
    static constexpr int32_t kMinSide = 3;
    // The largest board the game's screen shows.
    static constexpr int32_t kMaxSide = 10;

    // What one template can turn into, without its overrides: its board size, or for
    // RandomSize every size of its ranges after the height clamping of level selection;
    // its difficulty, or every difficulty for RandomDifficulty.
    static std::vector<LevelAsk> Asks(const LevelTemplate& levelTemplate);
    // True when the template never reaches the store: an override for all languages wins.
    static bool ServedByOverride(const LevelTemplate& levelTemplate);

    // Counts the places of every pack of the bundle (the coming-soon packs too: play serves
    // their templates past the last pack). A random place counts once for each kind it can
    // turn into.
    void AddBundle(const GamePackBundle& bundle);
    void AddPack(const LevelPack& pack);
    void AddTemplate(const LevelTemplate& levelTemplate);

    // Places per kind.
    const std::map<LevelKind, int>& Places() const { return places_; }
    // The kinds GetFallBackLevels asks for when a kind's list is empty: (w, h - 1) and
    // (w - 1, h - 1) at the same difficulty and set, inside kMinSide..kMaxSide, without
    // those that are asked for directly.
    std::vector<LevelKind> FallbackKinds() const;
    // Levels a kind asked for by `places` places must have: max(30, 2 x places), so that one
    // player never runs out and two draws rarely meet.
    static int Required(int places);

private:
    std::map<LevelKind, int> places_;
};

}  // namespace plimsy
