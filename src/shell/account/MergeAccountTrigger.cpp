#include "shell/account/MergeAccountTrigger.h"

#include "services/identity/AppleSignInManager.h"
#include "services/identity/FacebookManager.h"

namespace plimsy {

bool MergeAccountTrigger::IsConditionsMet() {
    const FacebookManager& facebook = FacebookManager::Instance();
    const AppleSignInManager& apple = AppleSignInManager::Instance();
    return (facebook.Instantiated() && facebook.RequireSignIn && facebook.LinkAccountData) ||
           (apple.Instantiated() && apple.RequireSignIn && apple.LinkAccountData);
}

}  // namespace plimsy
