// File access of the catalogue authoring steps. Every failure is a DataError whose message
// starts with the file's path, so a designer sees which file to fix.
#pragma once

#include <string>
#include <string_view>

#include "LevelGeneration/DataError.h"
#include "LevelGeneration/LevelDefinition.h"

namespace plimsy {

std::string ReadAuthoringFile(const std::string& path);
// Written beside the target and renamed over it, so an interrupted run never leaves a
// half-written file where a good one was.
void WriteAuthoringFile(const std::string& path, std::string_view content);

// Parses and shape-checks a level file.
LevelDefinition LoadLevelFile(const std::string& path);
void SaveLevelFile(const std::string& path, const LevelDefinition& level);

// Whether a file name is one a generation batch writes: level-<id>.json.
bool IsGeneratedLevelFileName(const std::string& name);

}  // namespace plimsy
