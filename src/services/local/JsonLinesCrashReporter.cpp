#include "JsonLinesCrashReporter.h"

#include <nlohmann/json.hpp>

#include "platform/DateTime.h"

namespace plimsy {

JsonLinesCrashReporter::JsonLinesCrashReporter(const std::string& folder) : file_(folder, kFile) {}

void JsonLinesCrashReporter::RecordNonFatal(std::string_view message) {
    std::lock_guard lock(mutex_);
    nlohmann::ordered_json line;
    line["time"] = Clock::UtcNow().ToIsoDateTime() + "Z";
    line["type"] = "non_fatal";
    line["userId"] = userId_;
    line["message"] = message;
    file_.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void JsonLinesCrashReporter::SetUserId(std::string_view userId) {
    std::lock_guard lock(mutex_);
    userId_ = userId;
}

std::shared_ptr<JsonLinesCrashReporter> JsonLinesCrashReporter::Install(const std::string& folder) {
    auto reporter = std::make_shared<JsonLinesCrashReporter>(folder);
    CrashReporter::Install(reporter);
    return reporter;
}

}  // namespace plimsy
