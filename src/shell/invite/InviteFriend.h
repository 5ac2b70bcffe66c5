// The invite popup: shows what the player earns per friend and, on the button, makes the
// player's invitation link and hands it to the share sheet with the invitation texts. While the
// link is being made the spinner turns; if it cannot be made the spinner keeps turning until
// the popup is closed. Once shared, the link shows with a button that copies it.
#pragma once

#include <memory>
#include <string>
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

class InviteFriend : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "InviteFriendPopup";
    static constexpr std::string_view kTriggerName = "InviteFriendTrigger";
    static plimsy::Template MakeTemplate();

    InviteFriend() { SetWantsUpdate(true); }

    Handle<Button> inviteFriendButton;
    Handle<Button> closeButton;
    Handle<PopupManager> popupManager;
    Handle<GameObject> spinner;
    Handle<Text> amount;
    // Shown once the link went to the share sheet: on a desktop the sheet has no window of its
    // own, so the player sees here what was shared.
    Handle<GameObject> sharedNote;
    Handle<Text> linkText;
    // Beside the link: puts it on the clipboard and says so in place of the caption.
    Handle<Button> copyLinkButton;
    Handle<GameObject> linkCaption;
    Handle<GameObject> copiedNote;
    std::string link;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void InviteFriendClicked();
    void CopyLinkClicked();
    bool Sharing() const { return sharing_; }

    // The share texts, English until the tables answer.
    struct ShareTexts {
        std::string subject = "I wants you to play Plimsy  with me!";
        std::string title = "Let's play Plimsy !";
        std::string text;
        std::string link;  // set once the link exists
    };

protected:
    void Update() override;

private:
    void Share();

    ScopedConnection clicked_;
    ScopedConnection closeClicked_;
    ScopedConnection copyClicked_;
    std::shared_ptr<ShareTexts> texts_;
    bool sharing_ = false;
    bool messageSet_ = false;
    int framesToShare_ = -1;
};

}  // namespace plimsy
