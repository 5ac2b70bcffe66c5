// Generator tuning for one difficulty (and, where several exist for it, one board size).
#pragma once

#include <cstdint>
#include <vector>

#include "Types.h"

namespace plimsy {

struct LengthProbability {
    int32_t length = 0;
    float percent = 0;  // a share in 0..1
    LengthProbability() = default;
    LengthProbability(int32_t len, float share) : length(len), percent(share) {}
};

struct DirectionProbability {
    Direction direction = Direction::Up;
    float probability = 12.5f;  // a weight
    DirectionProbability() = default;
    explicit DirectionProbability(Direction dir) : direction(dir) {}
    DirectionProbability(Direction dir, float weight) : direction(dir), probability(weight) {}
};

struct LevelParameters {
    int32_t minAmountOfWords = 0;
    int32_t maxAmountOfWords = 0;
    int32_t minWordLength = 3;
    int32_t maxWordLength = 10;
    Difficulty difficulty = Difficulty::Easy;
    GridPosition boardSize;
    float pickEasyWords = 0.4f;
    float pickMediumWords = 0.2f;
    float pickHardWords = 0.2f;
    std::vector<LengthProbability> lengthProbabilities = {{3, 0.2f}, {4, 0.4f}, {5, 0.2f}};
    std::vector<LengthProbability> startPosProbability = {{1, 0.2f}, {4, 0.4f}, {6, 0.2f}};
    std::vector<DirectionProbability> directionProbability = {DirectionProbability(Direction::Up),
                                                              DirectionProbability(Direction::Right),
                                                              DirectionProbability(Direction::Down),
                                                              DirectionProbability(Direction::Left)};

    // Logs "Normalize values", then scales the direction weights to add up to 100.
    void NormalizeProbabilities();
};

}  // namespace plimsy
