// The terms prompt shown on the first run: a welcome title, a short text linking the terms of
// use and the privacy policy, an accept button and a button that opens the terms. Accepting
// records the consent through the start-up services; start-up then moves on.
#pragma once

#include <string_view>

#include "platform/Signal.h"
#include "runtime/Object.h"
#include "runtime/GameObject.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"

namespace plimsy {

class Button;
class IStartupServices;
class LocalizeText;
struct ShellContext;

class GDPRPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "GDPRPopup";
    static plimsy::Template MakeTemplate();

    Handle<Button> acceptButton;
    Handle<Button> termsButton;
    Handle<LocalizeText> description;

    void Inject(const DiContainer& container) override;

protected:
    void Awake() override;

private:
    void Accept();

    IStartupServices* services_ = nullptr;
    const ShellContext* shell_ = nullptr;
    bool accepted_ = false;
    ScopedConnection accept_, terms_;
};

}  // namespace plimsy
