#include "CompletedLevels.h"

#include <algorithm>

#include "platform/CrashReporter.h"
#include "platform/Log.h"

namespace plimsy {

void CompletedLevels::Add(int32_t levelId) {
    if (!levels.empty() && levels.back() == levelId) return;
    if (Contains(levelId)) {
        Log::Error("Trying to add same level twice");
        CrashReporter::Report("Trying to add same level twice");
    }
    levels.push_back(levelId);
}

bool CompletedLevels::Contains(int32_t levelId) const {
    return std::find(levels.begin(), levels.end(), levelId) != levels.end();
}

}  // namespace plimsy
