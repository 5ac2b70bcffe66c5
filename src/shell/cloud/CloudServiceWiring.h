// Puts the cloud-side platform services in place for one game: the remote configuration,
// counter reads and invitation links over the cloud client (when there is one), the local
// dynamic link service (which receives the link the game was opened with), the test push
// messaging service and the share sheet. Uninstall takes them away again before the client
// and the main-thread queue go.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace plimsy {

class ICloudSync;
class PopupCatalogue;
class Runtime;

class CloudServiceWiring {
public:
    // cloud: the game's account service (the cloud client in a full build); may be null.
    // remoteServer: the client talks to a server (--cloud URL), whose public address is the
    // base of invitation links; the in-process backend has none, so the built-in one is used.
    static void Install(Runtime& runtime, const std::shared_ptr<ICloudSync>& cloud, const std::string& userDir,
                        const std::optional<std::string>& openLink, bool remoteServer);
    static void Uninstall();
    // The invitation screens' triggers, for catalogues that do not list them.
    static void AddTriggers(PopupCatalogue& popups);
};

}  // namespace plimsy
