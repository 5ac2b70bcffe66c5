// The system clipboard: the game puts short texts there (the invitation link) for the player to
// paste elsewhere. A desktop build installs the window system's clipboard; until one is
// installed (headless runs, tests) an in-memory clipboard stands in, and whoever drives the
// game can read what was copied from it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plimsy {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // False when the system refused the text.
    virtual bool SetText(std::string_view text) = 0;
    virtual std::string Text() const = 0;
};

class MemoryClipboard final : public IClipboard {
public:
    bool SetText(std::string_view text) override {
        text_ = std::string(text);
        return true;
    }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};

class Clipboard {
public:
    // The current session's clipboard.
    static IClipboard& Get();
    // Returns the one it replaces; null puts a fresh in-memory clipboard back.
    static std::shared_ptr<IClipboard> Install(std::shared_ptr<IClipboard> clipboard);
};

}  // namespace plimsy
