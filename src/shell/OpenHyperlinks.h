// Opens the link under a tap on rich text (<link="https://...">): the link id is the address.
// The runtime opens only https: and mailto: addresses.
#pragma once

#include "platform/Signal.h"
#include "runtime/Component.h"

namespace plimsy {

class OpenHyperlinks : public Component {
public:
    OpenHyperlinks() { SetWantsUpdate(false); }

protected:
    void Awake() override;

private:
    ScopedConnection clicked_;
};

}  // namespace plimsy
