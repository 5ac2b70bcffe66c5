// Start-up without the account services: the player record read from (and the consent
// written to) the device file, and the language start-up. Used until the game's own
// start-up services are linked in, and by tests that need no cloud.
#pragma once

#include <memory>
#include <string>

#include "shell/StartupServices.h"

namespace plimsy {

class Persistance;

class LocalStartupServices final : public IStartupServices {
public:
    LocalStartupServices();
    ~LocalStartupServices() override;

    // userDir empty: the data folder of UserFolders.
    void Init(const std::string& userDir) override;
    bool Instantiated() const override;
    const UserState* Record() const override;
    void AcceptTerms() override;

private:
    std::unique_ptr<Persistance> files_;
    std::unique_ptr<UserState> record_;
};

}  // namespace plimsy
