#include "TestIdentityPrompt.h"

#include "services/cloud/CloudClient.h"

namespace plimsy {

TestTokenIssuer TestTokenIssuerOf(const std::shared_ptr<CloudClient>& client) {
    std::weak_ptr<CloudClient> weak = client;
    return [weak](const std::string& providerId, const TestIdentity& identity, const std::string& nonceSha256,
                  TestTokenDone done) {
        const auto cloud = weak.lock();
        if (!cloud) {
            if (done) done(std::nullopt, "the cloud service is gone");
            return;
        }
        cloud->RequestTestIdentity(providerId, identity.email, identity.name, nonceSha256,
                                   [done](std::optional<CloudClient::TestIdentityToken> token,
                                          const std::string& error) {
                                       if (!done) return;
                                       if (!token) {
                                           done(std::nullopt, error);
                                       } else {
                                           done(IssuedTestToken{token->userId, token->token}, {});
                                       }
                                   });
    };
}

}  // namespace plimsy
