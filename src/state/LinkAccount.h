// The result handed to whoever asked for a sign-in, link or merge with an identity provider.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "UserState.h"

namespace plimsy {

enum class LinkState { Success = 0, MergeNeeded = 1, Error = 2 };

struct LinkAccount {
    // The provider's own sign-in screen was closed without an identity.
    static constexpr int kCancelled = 1001;
    // The sign-in, link or merge failed.
    static constexpr int kFailed = 1004;

    LinkState State = LinkState::Success;
    int ErrorCode = 0;
    std::string ErrorDescription;
    // With Success: false when the cloud could not take the record in use yet; it stays on this
    // device and goes up with the next connection.
    bool Uploaded = true;
    // With MergeNeeded: the record in use on this device.
    std::optional<UserState> CurrentState;
    // With MergeNeeded: the record of the identity's account; none when it has no document.
    std::optional<UserState> SavedState;

    static LinkAccount Success(bool uploaded = true) {
        LinkAccount result;
        result.Uploaded = uploaded;
        return result;
    }
    static LinkAccount Error(int code, std::string description = {}) {
        LinkAccount result;
        result.State = LinkState::Error;
        result.ErrorCode = code;
        result.ErrorDescription = std::move(description);
        return result;
    }
};

using LinkCallback = std::function<void(const LinkAccount&)>;

}  // namespace plimsy
