// One pack: an ordered list of level templates with its visuals and names. The authoring
// commands (SetAllBoardSize ... SetRandomBetween) fill packs while the catalogue is prepared;
// every draw comes from the shared random source, in a fixed order, so a seed replays a pack.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LevelTemplate.h"
#include "PackVisuals.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

class LevelPack {
public:
    int32_t id = 0;  // consecutive in play order: the next pack has id + 1
    PackVisuals packVisuals;
    std::string background;                         // picture asset shown behind the board
    std::string packName;                           // default text
    std::map<LanguageCode, std::string> packNames;  // per-language texts, where authored
    bool comingSoonPack = false;
    std::vector<LevelTemplate> packLevels = DefaultTemplates();

    // The ten templates a new pack starts with.
    static std::vector<LevelTemplate> DefaultTemplates();

    int32_t Id() const { return id; }
    void SetId(int32_t newId) { id = newId; }

    // The pack name in that language, or packName when none is authored for it.
    const std::string& GetPackName(LanguageCode code) const;

    // None for a pack without templates; past the end the last template, because play keeps
    // using it once a pack's places are used up. A negative index gives the first template.
    LevelTemplate* GetLevelTemplate(int32_t index);
    const LevelTemplate* GetLevelTemplate(int32_t index) const;

    void SetAllBoardSize(int32_t width, int32_t height);
    void SetRandom();
    void SetNounsSetTrue();
    void SetNounsSetFalse();
    // heightMin is accepted for symmetry but takes no part: heights start at the drawn width.
    void SetRandomBetween(int32_t amountLevels, int32_t widthMin, int32_t widthMax, int32_t heightMin,
                          int32_t heightMax);
    // Twenty templates, mostly 7..10 wide, sometimes a small 6 or 7 board.
    void SetRandomBetween();
};

}  // namespace plimsy
