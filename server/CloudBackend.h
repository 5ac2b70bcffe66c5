// The cloud backend as one object: every call, over HTTP or from an in-process client, goes
// through Handle, so both see the same routes, limits and access rules. Thread-safe.
//
// Routes (all JSON; see docs/cloud-api.md):
//   GET  /healthz                               liveness and storage check
//   GET  /?invitedby=ID                         the page an invitation link opens
//   GET  /v1/config                             remote configuration values
//   POST /v1/auth/signUp                        anonymous account
//   POST /v1/auth/signInWithCredential          sign in with a provider credential
//   POST /v1/auth/refresh                       new ID token from a refresh token
//   POST /v1/auth/{signOut,profile,link,unlink,reauthenticate}      (signed in)
//   GET  /v1/auth/account, DELETE /v1/auth/account, GET /v1/auth/providers?email=
//   POST /v1/test-identity/{facebook,google,apple}/token          (only when enabled)
//   POST /v1/links/invite                       the caller's invitation link
//   GET|PUT /v1/documents/{collection}/{id}, POST .../arrayUnion, GET .../fields/{field}
#pragma once

#include <memory>
#include <string>

#include "server/BackendOptions.h"
#include "server/CloudRequest.h"
#include "server/CloudStore.h"

namespace plimsy::cloud {

class CloudBackend {
public:
    // Throws std::invalid_argument when the token key is missing or shorter than 32 bytes.
    CloudBackend(std::shared_ptr<CloudStore> store, BackendOptions options);
    ~CloudBackend();
    CloudBackend(const CloudBackend&) = delete;
    CloudBackend& operator=(const CloudBackend&) = delete;

    // Never throws: storage failures answer 503, anything unexpected 500.
    CloudResponse Handle(const CloudRequest& request);

    CloudStore& Store();
    const BackendOptions& Options() const;

    // The page an invitation link opens and the link for a user id: PUBLIC_URL/?invitedby=ID.
    std::string InvitationLink(const std::string& uid) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plimsy::cloud
