// Opens the invitation claim popup while an invitation reward is waiting for this player.
#pragma once

#include "shell/PopupTrigger.h"

namespace plimsy {

class ClaimInviteTrigger : public PopupTrigger {
public:
    using PopupTrigger::PopupTrigger;
    static constexpr const char* kKind = "ClaimInviteTrigger";
    bool IsConditionsMet() override;
};

}  // namespace plimsy
