#include "LocalShareSheet.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace plimsy {

void LocalShareSheet::Share(const ShareContent& content) {
    last_ = content;
    ++count_;
    if (userDir_.empty()) return;
    const auto path = std::filesystem::path(userDir_) / kFileName;
    std::ofstream out(path, std::ios::app);
    out << nlohmann::json{{"subject", content.subject}, {"title", content.title}, {"text", content.text}}.dump()
        << "\n";
    if (!out) Log::Warning("Share sheet: cannot write " + path.string());
}

}  // namespace plimsy
