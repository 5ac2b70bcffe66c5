#include "runtime/headless/HeadlessBackend.h"

namespace plimsy {

void HeadlessBackend::PollEvents(std::vector<InputEvent>& out) {
    for (auto& e : pending_) out.push_back(std::move(e));
    pending_.clear();
}

bool HeadlessBackend::OpenUrl(std::string_view url) {
    opened_.emplace_back(url);
    return true;
}

}  // namespace plimsy
