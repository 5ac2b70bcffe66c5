#include "shell/GameStartupServices.h"

#include <memory>

#include "economy/CommerceMethods.h"
#include "economy/ItemCatalogue.h"
#include "economy/UserMethodsCommerceUser.h"
#include "modes/GameMethods.h"
#include "modes/LocalBackends.h"
#include "services/identity/AppleSignInManager.h"
#include "services/identity/FacebookManager.h"
#include "shell/ShippedData.h"
#include "shell/shop/ShopServices.h"
#include "shell/ads/AdServices.h"
#include "state/LanguageMethods.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"

namespace plimsy {

void RegisterStartupManagers() {
    // ServiceManager runs them in its own fixed order; this is the one place that says what
    // each step does in the game. UserMethods needs no registration: ServiceManager starts it.
    ServiceManager::RegisterManager(StartupManager::LanguageMethods,
                                    {[] { LanguageMethods::Init(); }, [] { return LanguageMethods::Instantiated(); }});
    ServiceManager::RegisterManager(StartupManager::GameMethods,
                                    {[] { GameMethods::Instance().Init(); },
                                     [] { return GameMethods::Instance().Instantiated(); }});
    // Balances change only through CommerceMethods, so it starts with the record it mirrors.
    ServiceManager::RegisterManager(StartupManager::CommerceMethods,
                                    {[] {
                                         // The session's catalogue outlives every purchase: the welcome gift is kept by
                                         // pointer.
                                         CommerceMethods& commerce = CommerceMethods::Instance();
                                         commerce.Attach(std::make_shared<UserMethodsCommerceUser>(),
                                                         ShippedData::Current().items->Find(
                                                             ItemCatalogue::kWelcomeItem));
                                         commerce.Init();
                                         // A payment the store took while the game was not there to grant it is owed
                                         // now.
                                         ShopServices::EnsureShipped().Store().RestoreUnfinished();
                                     },
                                     [] { return CommerceMethods::Instance().Instantiated(); }});
    ServiceManager::RegisterManager(StartupManager::AdMediationManager,
                                    {[] { AdServices::StartManager(); }, [] { return AdServices::ManagerReady(); }});
    ServiceManager::RegisterManager(StartupManager::FacebookManager, {[] { FacebookManager::Instance().Init(); }, {}});
    ServiceManager::RegisterManager(StartupManager::AppleSignInManager,
                                    {[] { AppleSignInManager::Instance().Init(); }, {}});
}

GameStartupServices::GameStartupServices() = default;

void GameStartupServices::Init(const std::string& userDir) {
    accepted_ = UserMethods::Instance().OnAcceptTerms.Connect([this] { OnAcceptTerms.Invoke(); });
    RegisterStartupManagers();
    ServiceManager::Instance().Init(userDir, InstallLocalBackends);
}

bool GameStartupServices::Instantiated() const { return ServiceManager::Instance().Instantiated(); }

const UserState* GameStartupServices::Record() const {
    UserMethods& user = UserMethods::Instance();
    return user.Instantiated() ? &user.State() : nullptr;
}

void GameStartupServices::AcceptTerms() { UserMethods::Instance().AcceptTerms(); }

void GameStartupServices::Update(double deltaSeconds) { ServiceManager::Instance().Update(deltaSeconds); }

}  // namespace plimsy
