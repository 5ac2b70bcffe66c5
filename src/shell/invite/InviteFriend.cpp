#include "shell/invite/InviteFriend.h"

#include "platform/Clipboard.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/ShareSheet.h"
#include "runtime/Animation.h"
#include "runtime/Application.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/LoadingSpinner.h"
#include "shell/LocalizeText.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/TextFitter.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"
#include "shell/invite/InviteLinks.h"
#include "state/RemoteConfigs.h"
#include "analytics/EventManager.h"

namespace plimsy {
namespace {

constexpr const char* kTable = "UI";
constexpr const char* kEnglishMessage = "Let's play Plimsy together! It's a new word game that just launched.{0}";

void AskFor(const std::shared_ptr<InviteFriend::ShareTexts>& texts, const char* key, std::vector<std::string> args,
            std::string InviteFriend::ShareTexts::*field) {
    ILocalization* tables = Localization::Get();
    if (!tables) return;
    std::weak_ptr<InviteFriend::ShareTexts> weak = texts;
    tables->GetLocalizedString(kTable, key, std::move(args), [weak, field](const std::string& text) {
        if (auto t = weak.lock(); t && !text.empty()) (*t).*field = text;
    });
}

}  // namespace

Template InviteFriend::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<InviteFriend>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();

                // Tall enough for the shared link and its copy button under the invite button.
                GameObject* panel = ui::MakePanel(root, "Panel", {620, 920}, {0, -30});
                GameObject* gift = ui::Child(*panel, "Gift", {0, 280});
                ui::AddImage(*gift, "complete/gift", {190, 190});
                Text* title = ui::Label(*panel, "Title", "Invite a friend", 50, palette::Ink, {560, 80}, {0, 135},
                                        "INVITE_FRIEND_TITLE");
                title->SetBold(true);
                ui::Label(*panel, "Description", "Every friend who starts playing through your link earns you", 31,
                          palette::InkMuted, {540, 110}, {0, 40}, "INVITE_FRIEND_DESCRIPTION");
                GameObject* reward = ui::Child(*panel, "Reward", {0, -55});
                GameObject* gem = ui::Child(*reward, "Gem", {-70, 0});
                ui::AddImage(*gem, "board/gem", {70, 70});
                Text* amount = ui::Label(*reward, "Amount", "500", 54, palette::Ink, {200, 80}, {40, 0});
                amount->SetBold(true);
                popup->amount = amount;

                GameObject* invite = ui::MakeButton(*panel, "InviteButton", ui::ButtonStyle::Primary, {460, 124},
                                                    {0, -205}, "Invite", "INVITE_FRIEND_BUTTON", 48);
                popup->inviteFriendButton = invite->GetComponent<Button>();
                GameObject* spin = ui::Child(*invite, "Spinner", {175, 0});
                ui::AddImage(*spin, "ui/progress_fill", {46, 46}, palette::Ink);
                spin->AddComponent<LoadingSpinner>();
                spin->SetActive(false);
                popup->spinner = spin;

                GameObject* note = ui::Child(*panel, "SharedNote", {0, -318});
                Text* caption = ui::Label(*note, "Caption", "Your invitation link:", 26, palette::InkMuted, {560, 36},
                                          {0, 20}, "INVITE_FRIEND_LINK_SHARED");
                popup->linkCaption = &caption->Owner();
                Text* copied = ui::Label(*note, "Copied", "Link copied", 26, palette::Ink, {560, 36}, {0, 20},
                                         "INVITE_LINK_COPIED");
                copied->SetBold(true);
                popup->copiedNote = &copied->Owner();
                copied->Owner().SetActive(false);
                Text* linkText = ui::Label(*note, "Link", "", 24, palette::Ink, {540, 34}, {0, -18});
                linkText->SetRichText(false);
                // A link does not wrap: a long one gets smaller rather than leave the panel.
                TextFitter::Attach(*linkText, 13);
                popup->linkText = linkText;
                GameObject* copy = ui::MakeButton(*note, "CopyLinkButton", ui::ButtonStyle::Secondary, {300, 74},
                                                  {0, -82}, "Copy link", "INVITE_COPY_LINK", 32);
                popup->copyLinkButton = copy->GetComponent<Button>();
                popup->sharedNote = note;
                note->SetActive(false);

                GameObject* close = ui::MakeIconButton(*panel, "CloseButton", "shop/close", 92, {260, 370});
                popup->closeButton = close->GetComponent<Button>();
            }};
}

void InviteFriend::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void InviteFriend::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    if (Text* a = amount.Get())
        a->SetText(std::to_string(RemoteConfigs::GetInteger(RemoteConfigs::InviteFriendsReferrerAmount)));
    if (Button* b = inviteFriendButton.Get()) clicked_ = b->OnClick.Connect([this] { InviteFriendClicked(); });
    if (Button* copy = copyLinkButton.Get()) copyClicked_ = copy->OnClick.Connect([this] { CopyLinkClicked(); });
    if (Button* c = closeButton.Get())
        closeClicked_ = c->OnClick.Connect([this] {
            if (PopupManager* m = popupManager.Get()) m->ClosePopupInQueue(this);
        });
}

void InviteFriend::InviteFriendClicked() {
    if (sharing_) return;
    sharing_ = true;
    messageSet_ = false;
    framesToShare_ = -1;
    link.clear();
    if (GameObject* s = spinner.Get()) s->SetActive(true);

    texts_ = std::make_shared<ShareTexts>();
    std::weak_ptr<ShareTexts> weak = texts_;
    InviteLinks::GetInviteFriendLink([weak](const std::string& made) {
        if (auto t = weak.lock()) t->link = made;
    });
    AskFor(texts_, "INVITE_LINK_SUBJECT_PLIMSY", {}, &ShareTexts::subject);
    AskFor(texts_, "INVITE_LINK_TITLE_PLIMSY", {}, &ShareTexts::title);
}

void InviteFriend::Update() {
    if (!sharing_ || !texts_) return;
    if (!messageSet_) {
        if (texts_->link.empty()) return;
        messageSet_ = true;
        link = texts_->link;
        texts_->text = Localization::Format(kEnglishMessage, {link});
        const bool android = GetRuntime().App().PlatformName() == "Android";
        AskFor(texts_, android ? "INVITE_LINK_DESCRIPTION_PLIMSY" : "INVITE_LINK_DESCRIPTION_APPLE_PLIMSY", {link},
               &ShareTexts::text);
        framesToShare_ = 1;
        return;
    }
    if (framesToShare_ > 0 && --framesToShare_ == 0) Share();
}

void InviteFriend::Share() {
    sharing_ = false;
    Log::Info(texts_->text);
    if (auto sheet = ShareSheet::Get()) sheet->Share({texts_->subject, texts_->title, texts_->text});
    EventManager::EventShare();
    if (GameObject* s = spinner.Get()) s->SetActive(false);
    // An address does not wrap; without its scheme it fits the panel.
    if (Text* t = linkText.Get()) {
        const size_t scheme = link.find("://");
        t->SetText(scheme == std::string::npos ? link : link.substr(scheme + 3));
    }
    if (GameObject* n = sharedNote.Get()) n->SetActive(true);
}

void InviteFriend::CopyLinkClicked() {
    if (link.empty() || !Clipboard::Get().SetText(link)) return;
    if (GameObject* c = linkCaption.Get()) c->SetActive(false);
    if (GameObject* c = copiedNote.Get()) c->SetActive(true);
}

}  // namespace plimsy
