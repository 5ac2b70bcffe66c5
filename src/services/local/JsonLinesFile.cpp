#include "JsonLinesFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Log.h"

namespace plimsy {

JsonLinesFile::JsonLinesFile(const std::string& folder, const std::string& fileName)
    : path_((std::filesystem::path(folder) / fileName).string()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("Could not create the report folder " + folder + ": " + ec.message());
}

void JsonLinesFile::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    if (!out) {
        Log::Error("Could not open the report file " + path_);
        return;
    }
    out << line << '\n';
    out.flush();
}

}  // namespace plimsy
