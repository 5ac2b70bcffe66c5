// The figure of players who completed a pack, on a level summary: the text starts hidden and
// transparent, and fades in over half a second with "<count> players completed this pack" once
// the pack's counter answers with a count above 0. The remote switch
// "counter_display_deactivated" keeps it hidden without asking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/DocumentDatabase.h"

namespace plimsy {

class Text;

class PackCounterDisplay {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr const char* kTable = "UI";
    static constexpr const char* kKey = "PACK_COUNTER_PLAYERS";

    // levelCount: the pack's number of level templates. The answer may come after the text is
    // gone; it is then dropped.
    static void Show(Text& text, int32_t packId, int32_t levelCount,
                     std::shared_ptr<IDocumentDatabase> db = DocumentDatabase::Get());
    // The English text for a count (the table's entry replaces it when it arrives).
    static std::string EnglishText(int64_t count);
};

}  // namespace plimsy
