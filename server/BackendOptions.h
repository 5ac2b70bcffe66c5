// Everything that tunes the backend: the token key and names, lifetimes, limits and rates.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/UserDocument.h"

namespace plimsy::cloud {

struct RateOptions {
    // Token buckets: `perSecond` refills, `burst` is the bucket's size. perSecond 0 = unlimited.
    double requestsPerSecondPerAddress = 50;
    double requestBurstPerAddress = 200;
    double writesPerSecondPerAccount = 10;
    double writeBurstPerAccount = 60;
    double signUpsPerHourPerAddress = 30;
    double signUpBurstPerAddress = 10;
};

struct BackendOptions {
    // The HMAC key for every token this backend signs; at least 32 bytes, never built in.
    std::string tokenKey;
    std::string issuer = "plimsy-cloud";
    std::string audience = "plimsy";
    int64_t idTokenLifetimeSeconds = 3600;
    // The test identity service mints provider tokens for any e-mail address: tests and
    // single-machine setups only.
    bool testIdentity = false;
    // Where invitation links point: PUBLIC_URL + "/?invitedby=" + user id.
    std::string publicUrl = "http://localhost:8080";
    DocumentLimits limits;
    RateOptions rates;
    int counterShards = 16;
    // Seconds since 1970-01-01 UTC; tests may set their own clock.
    std::function<int64_t()> clock;
};

}  // namespace plimsy::cloud
