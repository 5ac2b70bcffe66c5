#include "shell/GameStartupServices.h"

#include "state/LanguageMethods.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"
#ifdef PLIMSY_MODES_LINKED
#include "modes/GameMethods.h"
#endif

namespace plimsy {

GameStartupServices::GameStartupServices() = default;

void GameStartupServices::Init(const std::string& userDir) {
    accepted_ = UserMethods::Instance().OnAcceptTerms.Connect([this] { OnAcceptTerms.Invoke(); });
    // The localisation start-up belongs to the shell; ServiceManager runs it in its place.
    ServiceManager::RegisterManager(StartupManager::LanguageMethods,
                                    {[] { LanguageMethods::Init(); }, [] { return LanguageMethods::Instantiated(); }});
#ifdef PLIMSY_MODES_LINKED
    // Linking GameMethods brings its start-up registration (and the device backends) along.
    (void)GameMethods::Instance();
#endif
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
