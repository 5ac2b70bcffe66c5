// The Google sign-in client: configured once, then a sign-in that answers an ID token. A real
// SDK or the test mode sits behind it. Answers arrive on the main thread.
#pragma once

#include <functional>
#include <string>

namespace plimsy {

struct GoogleSignInConfiguration {
    std::string webClientId;
    bool requestIdToken = false;
};

enum class GoogleSignInStatus { Succeeded, Cancelled, Failed };

struct GoogleSignInResult {
    GoogleSignInStatus status = GoogleSignInStatus::Failed;
    std::string idToken;
    std::string error;
};

class IGoogleSignInClient {
public:
    virtual ~IGoogleSignInClient() = default;
    virtual void Configure(const GoogleSignInConfiguration& configuration) = 0;
    virtual void SignIn(std::function<void(const GoogleSignInResult&)> done) = 0;
};

}  // namespace plimsy
