// A message with a title, a text and one button that closes it; the texts come with
// AlertParameters.
#pragma once

#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"

namespace plimsy {

class Button;
class PopupManager;
class Text;

class AlertPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "AlertPopup";
    static plimsy::Template MakeTemplate();

    Handle<Text> title;
    Handle<Text> description;
    Handle<Button> button;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void OnClose();

private:
    ScopedConnection clicked_;
};

}  // namespace plimsy
