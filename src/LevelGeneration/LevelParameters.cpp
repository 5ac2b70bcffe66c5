#include "LevelParameters.h"

#include "platform/Log.h"

namespace plimsy {

void LevelParameters::NormalizeProbabilities() {
    Log::Info("Normalize values");
    float sum = 0;
    for (const auto& entry : directionProbability) sum += entry.probability;
    // All-zero weights have no proportions to keep; scaling them would only make them NaN.
    if (!(sum > 0)) return;
    const float factor = 100.f / sum;
    for (auto& entry : directionProbability) entry.probability *= factor;
}

}  // namespace plimsy
