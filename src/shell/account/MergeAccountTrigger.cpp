#include "shell/account/MergeAccountTrigger.h"

#include "services/identity/AppleSignInManager.h"
#include "services/identity/FacebookManager.h"
#include "shell/account/AccountScreens.h"

namespace plimsy {

void MergeAccountTrigger::RegisterKind() {
    PopupTriggerKinds::Register(std::string(AccountScreens::kMergeAccountTrigger),
                                [](const std::string& name) { return std::make_shared<MergeAccountTrigger>(name); });
}

bool MergeAccountTrigger::IsConditionsMet() {
    const FacebookManager& facebook = FacebookManager::Instance();
    const AppleSignInManager& apple = AppleSignInManager::Instance();
    return (facebook.Instantiated() && facebook.RequireSignIn && facebook.LinkAccountData) ||
           (apple.Instantiated() && apple.RequireSignIn && apple.LinkAccountData);
}

}  // namespace plimsy
