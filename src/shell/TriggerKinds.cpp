#include "shell/TriggerKinds.h"

#include "shell/AlertPopup.h"
#include "shell/account/MergeAccountTrigger.h"
#include "shell/ads/FreeGemsVideoPopup.h"
#include "shell/complete/BrillianceIntroPopup.h"
#include "shell/invite/ClaimInviteTrigger.h"

namespace plimsy {

void RegisterTriggerKinds() {
    BrillianceIntroTrigger::RegisterKind();
    MergeAccountTrigger::RegisterKind();
    ClaimInviteTrigger::RegisterKind();
    FreeGemsVideoTrigger::RegisterKind();
    RecordKeptAsideTrigger::RegisterKind();
}

}  // namespace plimsy
