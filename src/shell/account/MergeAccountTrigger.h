// Offers the merge screen when a quick sign-in at start found the identity's own account with
// its record, and the choice between the two records is still to be made.
#pragma once

#include "shell/PopupTrigger.h"

namespace plimsy {

class MergeAccountTrigger : public PopupTrigger {
public:
    using PopupTrigger::PopupTrigger;
    bool IsConditionsMet() override;
    // Before the trigger data is read, so the data's merge trigger gets its condition.
    static void RegisterKind();
};

}  // namespace plimsy
