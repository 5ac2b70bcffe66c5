#include "CrashReporter.h"

#include "Log.h"
#include "Session.h"

namespace plimsy {

void CrashReporter::Report(std::string_view message) {
    std::shared_ptr<ICrashReporter> backend = InstalledIn<ICrashReporter>();
    if (backend) backend->RecordNonFatal(message);
}

void CrashReporter::SetUserId(std::string_view userId) {
    std::shared_ptr<ICrashReporter> backend = InstalledIn<ICrashReporter>();
    if (backend) backend->SetUserId(userId);
}

std::shared_ptr<ICrashReporter> CrashReporter::Install(std::shared_ptr<ICrashReporter> backend) {
    return GameSession::Current().Get<InstalledService<ICrashReporter>>().Exchange(std::move(backend));
}

}  // namespace plimsy
