#include "shell/StartupServices.h"

#include "state/UserState.h"

namespace plimsy {

bool IStartupServices::AcceptedTerms() const {
    const UserState* r = Record();
    return r && r->AcceptedTerms;
}

int32_t IStartupServices::RecordVersion() const {
    const UserState* r = Record();
    return r ? r->Version : 0;
}

int32_t IStartupServices::CoreLevelNumber() const {
    const UserState* r = Record();
    return (r && r->CoreGameState ? r->CoreGameState->TotalLevelsPlayed : 0) + 1;
}

}  // namespace plimsy
