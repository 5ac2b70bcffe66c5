#include "shell/LocalizeText.h"

#include "runtime/GameObject.h"
#include "runtime/Text.h"

namespace plimsy {

void LocalizeText::SetArguments(std::vector<std::string> arguments) {
    entry_.SetArguments(std::move(arguments));
    if (awake_) Refresh();
}

void LocalizeText::Refresh() {
    subscription_ = entry_.Subscribe([this](const std::string& text) { Show(text); });
}

void LocalizeText::Show(const std::string& text) {
    received_ = text;
    if (text.empty()) return;  // a missing entry keeps the built-in text
    if (Text* t = Owner().GetComponent<Text>()) t->SetText(text);
}

}  // namespace plimsy
