// The device backend of the crash reporter: each non-fatal report becomes one JSON line in
// crash_reports.jsonl in the user folder, with the time and the user id known at that moment.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "JsonLinesFile.h"
#include "platform/CrashReporter.h"

namespace plimsy {

class JsonLinesCrashReporter : public ICrashReporter {
public:
    static constexpr const char* kFile = "crash_reports.jsonl";

    explicit JsonLinesCrashReporter(const std::string& folder);
    void RecordNonFatal(std::string_view message) override;
    void SetUserId(std::string_view userId) override;

    // A reporter for folder installed through CrashReporter::Install.
    static std::shared_ptr<JsonLinesCrashReporter> Install(const std::string& folder);

private:
    std::mutex mutex_;
    JsonLinesFile file_;
    std::string userId_;
};

}  // namespace plimsy
