#include "LevelSelectHelper.h"

#include <algorithm>

#include "platform/Random.h"
#include "state/LanguageMethods.h"

namespace plimsy {

Difficulty LevelSelectHelper::GetRandomDifficulty() { return static_cast<Difficulty>(Random::Range(0, 3)); }

int32_t LevelSelectHelper::ClampBoardHeight(int32_t width, int32_t drawnHeight) {
    int32_t h = drawnHeight;
    if (h > width + 2) h = width + 1;
    return std::max(width, h);
}

GridPosition LevelSelectHelper::GetRandomBoardSize(const LevelTemplate& levelTemplate) {
    const int32_t width = Random::Range(levelTemplate.WidthRange.x, levelTemplate.WidthRange.y + 1);
    const int32_t h = Random::Range(levelTemplate.HeightRange.x, levelTemplate.HeightRange.y + 1);
    return {width, ClampBoardHeight(width, h)};
}

bool LevelSelectHelper::IsLevelIncludingPlayedWords(const LevelDefinition& selectedLevel,
                                                    const std::vector<std::string>& blackList) {
    if (blackList.empty()) return false;
    const LanguageCode code = LanguageMethods::SelectedLanguage();
    for (const auto& sequence : selectedLevel.sequences) {
        // The first entry of the language is the sequence's word there. A sequence without a
        // word in this language has nothing the player could have seen, so it never matches.
        auto it = std::find_if(sequence.words.begin(), sequence.words.end(),
                               [code](const Word& w) { return w.code == code; });
        if (it == sequence.words.end() || it->word.empty()) continue;
        if (std::find(blackList.begin(), blackList.end(), it->word) != blackList.end()) return true;
    }
    return false;
}

}  // namespace plimsy
