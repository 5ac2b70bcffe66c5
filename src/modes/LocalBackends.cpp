#include "LocalBackends.h"

#include <memory>

#include "state/RemoteConfigs.h"
#include "platform/KeyValueStore.h"
#include "services/local/FileKeyValueStore.h"
#include "services/local/LocalRemoteConfig.h"

namespace plimsy {

void InstallLocalBackends(const std::string& userDir) {
    DeviceKeys::Install(std::make_shared<FileKeyValueStore>(userDir));
    RemoteConfigs::Install(std::make_shared<LocalRemoteConfig>());
}

}  // namespace plimsy
