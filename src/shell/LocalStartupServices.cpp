#include "shell/LocalStartupServices.h"

#include "platform/Log.h"
#include "services/local/UserFolders.h"
#include "state/LanguageMethods.h"
#include "state/Persistance.h"
#include "state/UserState.h"

namespace plimsy {

LocalStartupServices::LocalStartupServices() = default;
LocalStartupServices::~LocalStartupServices() = default;

void LocalStartupServices::Init(const std::string& userDir) {
    const std::string folder = userDir.empty() ? UserFolders::DataDir() : userDir;
    if (auto error = UserFolders::EnsureExists(folder)) Log::Error("User folder: " + *error);
    files_ = std::make_unique<Persistance>(folder);
    record_ = std::make_unique<UserState>(files_->GetData<UserState>());
    LanguageMethods::Init();
}

bool LocalStartupServices::Instantiated() const { return record_ && LanguageMethods::Instantiated(); }

const UserState* LocalStartupServices::Record() const { return record_.get(); }

void LocalStartupServices::AcceptTerms() {
    if (!record_) return;
    record_->AcceptedTerms = true;
    ++record_->Version;
    if (files_) files_->WriteDataToFile(*record_);
    OnAcceptTerms.Invoke();
}

}  // namespace plimsy
