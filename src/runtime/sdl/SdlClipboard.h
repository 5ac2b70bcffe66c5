// The window system's clipboard, through SDL (needs SDL's video subsystem running).
#pragma once

#include "platform/Clipboard.h"

namespace plimsy {

class SdlClipboard final : public IClipboard {
public:
    bool SetText(std::string_view text) override;
    std::string Text() const override;
};

}  // namespace plimsy
