#include "CrashReporter.h"

#include <mutex>

#include "Log.h"

namespace plimsy {
namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<ICrashReporter>& Backend() {
    static std::shared_ptr<ICrashReporter> backend;
    return backend;
}
}  // namespace

void CrashReporter::Report(std::string_view message) {
    std::shared_ptr<ICrashReporter> backend;
    {
        std::lock_guard lock(Mutex());
        backend = Backend();
    }
    if (backend) backend->RecordNonFatal(message);
}

void CrashReporter::SetUserId(std::string_view userId) {
    std::shared_ptr<ICrashReporter> backend;
    {
        std::lock_guard lock(Mutex());
        backend = Backend();
    }
    if (backend) backend->SetUserId(userId);
}

std::shared_ptr<ICrashReporter> CrashReporter::Install(std::shared_ptr<ICrashReporter> backend) {
    std::lock_guard lock(Mutex());
    std::swap(Backend(), backend);
    return backend;
}

}  // namespace plimsy
