// Google sign-in: obtains an ID token from the Google client and hands it to UserMethods to
// link (or merge).
#pragma once

#include <memory>
#include <string>

#include "platform/GoogleSignInClient.h"
#include "state/LinkAccount.h"

namespace plimsy {

class GoogleSignInManager {
public:
    // One per game session, made on first use; reach it through Instance().
    GoogleSignInManager() = default;
    static GoogleSignInManager& Instance();

    void SetClient(std::shared_ptr<IGoogleSignInClient> client) { client_ = std::move(client); }
    // The game's OAuth web client id; a setting of the build (Apple devices use their own).
    std::string webClientId = "plimsy-desktop-web-client";

    void Instantiate();
    bool Instantiated() const { return instantiated_; }
    void PerformLoginWithGoogleId(LinkCallback linkCallback);

private:
    std::shared_ptr<IGoogleSignInClient> client_;
    bool instantiated_ = false;
};

}  // namespace plimsy
