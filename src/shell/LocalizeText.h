// Keeps a Text showing a table entry in the selected locale: the text is replaced when the
// entry arrives and again after every locale change. Until then (and without tables) the
// Text keeps what it was built with.
#pragma once

#include <string>
#include <vector>

#include "platform/Localization.h"
#include "platform/Signal.h"
#include "runtime/Component.h"

namespace plimsy {

class Text;

class LocalizeText : public Component {
public:
    LocalizeText(std::string table, std::string key, std::vector<std::string> arguments = {})
        : entry_(std::move(table), std::move(key), std::move(arguments)) {
        SetWantsUpdate(false);
    }

    // New arguments are asked for at once when the component is awake.
    void SetArguments(std::vector<std::string> arguments);
    const std::string& Key() const { return entry_.Key(); }
    // The last text that arrived ("" before any).
    const std::string& Received() const { return received_; }

protected:
    void Awake() override {
        awake_ = true;
        Refresh();
    }

private:
    void Refresh();
    void Show(const std::string& text);

    LocalizedString entry_;
    ScopedConnection subscription_;
    std::string received_;
    bool awake_ = false;
};

}  // namespace plimsy
