// Opens the invitation claim popup while an invitation reward is waiting for this player.
#pragma once

#include "shell/PopupTrigger.h"

namespace plimsy {

class ClaimInviteTrigger : public PopupTrigger {
public:
    using PopupTrigger::PopupTrigger;
    static constexpr const char* kKind = "ClaimInviteTrigger";
    bool IsConditionsMet() override;
    // Before the trigger data is read, so the data's trigger of this kind gets its condition.
    static void RegisterKind();
};

}  // namespace plimsy
