// A runtime backend: a window (or none), its renderer, its sound, and its input. The runtime
// core never sees a backend's own types; a backend translates its platform's events into
// InputEvent values and draws the runtime's finished commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/Input.h"
#include "platform/RenderBackend.h"

namespace plimsy {

struct WindowSize {
    int width = 0;
    int height = 0;
};

class IBackend {
public:
    virtual ~IBackend() = default;
    virtual IRenderBackend& Renderer() = 0;
    virtual IAudioBackend& Audio() = 0;
    // Appends the events that arrived since the last call, oldest first.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    virtual WindowSize Window() const = 0;
    // "Linux", "Android", "Headless", ...
    virtual std::string PlatformName() const = 0;
    // Called only with links the runtime has already accepted (https: and mailto:).
    virtual bool OpenUrl(std::string_view url) = 0;
};

}  // namespace plimsy
