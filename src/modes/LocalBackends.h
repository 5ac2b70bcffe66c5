// The device backends start-up installs: the key-value store file in the player's folder and
// the remote configuration without a server (the built-in defaults answer until the cloud
// start-up installs the real service).
#pragma once

#include <string>

namespace plimsy {

void InstallLocalBackends(const std::string& userDir);

}  // namespace plimsy
