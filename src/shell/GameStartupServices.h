// The start-up services of the game: ServiceManager starts the managers in their order and
// reports when they are ready, UserMethods holds the player record and the consent. The shell
// wires the language start-up into ServiceManager and drives its per-frame watch.
#pragma once

#include <string>

#include "platform/Signal.h"
#include "shell/StartupServices.h"

namespace plimsy {

// Wires every manager's start-up step into ServiceManager for the current session.
void RegisterStartupManagers();

class GameStartupServices final : public IStartupServices {
public:
    GameStartupServices();

    void Init(const std::string& userDir) override;
    bool Instantiated() const override;
    const UserState* Record() const override;
    void AcceptTerms() override;
    // One frame of ServiceManager's start-up watch.
    void Update(double deltaSeconds) override;

private:
    ScopedConnection accepted_;
};

}  // namespace plimsy
