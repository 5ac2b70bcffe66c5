// What the shell needs from the services started at launch: the start-up itself, whether it
// has finished, the terms consent and the few record facts the first screens read.
// GameStartupServices puts the game's ServiceManager and UserMethods behind it; tests put a
// double behind it to control the timing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Signal.h"

namespace plimsy {

struct UserState;

class IStartupServices {
public:
    virtual ~IStartupServices() = default;
    // Starts every service with the player's files in userDir.
    virtual void Init(const std::string& userDir) = 0;
    // Every service the first screens depend on is ready.
    virtual bool Instantiated() const = 0;
    // Once a frame, for services that watch their own start-up.
    virtual void Update(double /*deltaSeconds*/) {}
    // The player record; null before it has been read.
    virtual const UserState* Record() const = 0;
    // Sets and saves the consent; OnAcceptTerms follows.
    virtual void AcceptTerms() = 0;
    Signal<> OnAcceptTerms;

    bool AcceptedTerms() const;
    int32_t RecordVersion() const;
    // The core level the player is on, counted from 1.
    int32_t CoreLevelNumber() const;
};

}  // namespace plimsy
