// The Facebook identity client as the game sees it: initialisation, app activation, login with
// read permissions and the stored login status. A real SDK or the test mode sits behind it.
// Answers arrive on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plimsy {

struct FacebookAccessToken {
    std::string tokenString;
    std::string userId;
    std::vector<std::string> permissions;
};

// Logged in when accessToken is set; cancelled when the player closed the login screen.
struct FacebookLoginResult {
    bool cancelled = false;
    std::string error;
    std::optional<FacebookAccessToken> accessToken;
};

class IFacebookClient {
public:
    virtual ~IFacebookClient() = default;
    virtual bool IsInitialized() const = 0;
    // onHideGame(false) while the client's own screens cover the game, (true) when they close.
    virtual void Init(std::function<void(bool succeeded)> onInitComplete,
                      std::function<void(bool gameShown)> onHideGame) = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const FacebookLoginResult&)> done) = 0;
    // A login kept from before, without any screen: error, no token (failure) or the token.
    virtual void RetrieveLoginStatus(std::function<void(const FacebookLoginResult&)> done) = 0;
};

}  // namespace plimsy
