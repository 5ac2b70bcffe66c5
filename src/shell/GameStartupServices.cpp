#include "shell/GameStartupServices.h"

#include "state/LanguageMethods.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"
#include "modes/GameMethods.h"
#include "economy/CommerceMethods.h"
#include "economy/ItemCatalogue.h"
#include "economy/UserMethodsCommerceUser.h"
#include "platform/Log.h"
#include "shell/ShellData.h"

namespace plimsy {

GameStartupServices::GameStartupServices() = default;

void GameStartupServices::Init(const std::string& userDir) {
    accepted_ = UserMethods::Instance().OnAcceptTerms.Connect([this] { OnAcceptTerms.Invoke(); });
    // The localisation start-up belongs to the shell; ServiceManager runs it in its place.
    ServiceManager::RegisterManager(StartupManager::LanguageMethods,
                                    {[] { LanguageMethods::Init(); }, [] { return LanguageMethods::Instantiated(); }});
    // Linking GameMethods brings its start-up registration (and the device backends) along.
    (void)GameMethods::Instance();
    // Balances change only through CommerceMethods, so it starts with the record it mirrors.
    ServiceManager::RegisterManager(
        StartupManager::CommerceMethods,
        {[] {
             // The catalogue outlives every purchase: the welcome gift is kept by pointer.
             static std::shared_ptr<const ItemCatalogue> items = [] {
                 try {
                     return std::make_shared<const ItemCatalogue>(
                         ItemCatalogue::Load(ShellData::DataDir() + "/economy/" + ItemCatalogue::kFileName));
                 } catch (const std::exception& e) {
                     Log::Error(std::string("Item catalogue: ") + e.what());
                     return std::make_shared<const ItemCatalogue>();
                 }
             }();
             CommerceMethods& commerce = CommerceMethods::Instance();
             commerce.Attach(std::make_shared<UserMethodsCommerceUser>(), items->Find(ItemCatalogue::kWelcomeItem));
             commerce.Init();
         },
         [] { return CommerceMethods::Instance().Instantiated(); }});
    ServiceManager::Instance().Init(userDir);
}

bool GameStartupServices::Instantiated() const { return ServiceManager::Instance().Instantiated(); }

const UserState* GameStartupServices::Record() const {
    UserMethods& user = UserMethods::Instance();
    return user.Instantiated() ? &user.State() : nullptr;
}

void GameStartupServices::AcceptTerms() { UserMethods::Instance().AcceptTerms(); }

void GameStartupServices::Update(double deltaSeconds) { ServiceManager::Instance().Update(deltaSeconds); }

}  // namespace plimsy
