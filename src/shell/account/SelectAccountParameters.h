// The merge screen's argument: the link result that found another account's record.
#pragma once

#include "shell/PopupParameters.h"
#include "state/LinkAccount.h"

namespace plimsy {

struct SelectAccountParameters : PopupParameters {
    LinkAccount linkAccount;
    SelectAccountParameters() = default;
    explicit SelectAccountParameters(LinkAccount link) : linkAccount(std::move(link)) {}
};

}  // namespace plimsy
