#include "AuthoringFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelGeneration/LevelJson.h"

namespace plimsy {

std::string ReadAuthoringFile(const std::string& path) {
    // A folder opens as a stream on some systems and reads as empty: an empty input, not a fault.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw DataError(path + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot open: " + std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw DataError(path + ": cannot read: " + std::strerror(errno));
    return ss.str();
}

void WriteAuthoringFile(const std::string& path, std::string_view content) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw DataError(path + ": cannot write: " + std::strerror(errno));
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            throw DataError(path + ": cannot write: " + std::strerror(errno));
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(tmp.c_str());
        throw DataError(path + ": cannot write: " + reason);
    }
}

LevelDefinition LoadLevelFile(const std::string& path) {
    const std::string text = ReadAuthoringFile(path);
    LevelDefinition level;
    try {
        level = LevelFromJson(text);
    } catch (const DataError& e) {
        throw DataError(path + ": " + e.what());
    }
    if (auto problem = CheckLevelShape(level)) throw DataError(path + ": " + *problem);
    return level;
}

void SaveLevelFile(const std::string& path, const LevelDefinition& level) {
    WriteAuthoringFile(path, LevelToJson(level) + "\n");
}

bool IsGeneratedLevelFileName(const std::string& name) {
    return name.rfind("level-", 0) == 0 && name.size() > 11 && name.substr(name.size() - 5) == ".json";
}

}  // namespace plimsy
