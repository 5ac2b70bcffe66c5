#include "platform/Clipboard.h"

#include <utility>

#include "platform/Session.h"

namespace plimsy {
namespace {

struct ClipboardSlot {
    std::shared_ptr<IClipboard> clipboard = std::make_shared<MemoryClipboard>();
};

}  // namespace

IClipboard& Clipboard::Get() { return *GameSession::Current().Get<ClipboardSlot>().clipboard; }

std::shared_ptr<IClipboard> Clipboard::Install(std::shared_ptr<IClipboard> clipboard) {
    if (!clipboard) clipboard = std::make_shared<MemoryClipboard>();
    std::swap(GameSession::Current().Get<ClipboardSlot>().clipboard, clipboard);
    return clipboard;
}

}  // namespace plimsy
