#include "runtime/sdl/SdlClipboard.h"

#include <SDL.h>

#include <string>

#include "platform/Log.h"

namespace plimsy {

bool SdlClipboard::SetText(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) == 0) return true;
    Log::Warning(std::string("Clipboard: ") + SDL_GetError());
    return false;
}

std::string SdlClipboard::Text() const {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string copy(text);
    SDL_free(text);
    return copy;
}

}  // namespace plimsy
