// The crash reporter's interface. Game code reports non-fatal faults through
// CrashReporter::Report; the installed backend (a local JSON-lines log, a test double)
// receives them. Without a backend the reports are only logged.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plimsy {

class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    virtual void RecordNonFatal(std::string_view message) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
};

class CrashReporter {
public:
    static void Report(std::string_view message);
    static void SetUserId(std::string_view userId);
    // Installs the backend; nullptr removes it. Returns the previous one.
    static std::shared_ptr<ICrashReporter> Install(std::shared_ptr<ICrashReporter> backend);
};

}  // namespace plimsy
