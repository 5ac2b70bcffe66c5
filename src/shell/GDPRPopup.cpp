#include "shell/GDPRPopup.h"

#include "runtime/Animation.h"
#include "runtime/Application.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/LocalizeText.h"
#include "shell/OpenHyperlinks.h"
#include "shell/PopupClips.h"
#include "shell/ShellContext.h"
#include "shell/SpriteNames.h"
#include "shell/StartupServices.h"
#include "shell/TextFitter.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"

namespace plimsy {

Template GDPRPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<GDPRPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();

                GameObject* panel = ui::MakePanel(root, "Panel", {640, 800}, {0, -10});
                GameObject* mark = ui::Child(*panel, "Emblem", {0, 370});
                ui::AddImage(*mark, sprites::LogoMark, {170, 170});

                Text* title = ui::Label(*panel, "Title", "Welcome to Plimsy!", 50, palette::Ink, {580, 80}, {0, 225},
                                        "GDPR_TITLE");
                title->SetBold(true);
                // One line in every language: a wrapped title ran into the text below it.
                TextFitter::Attach(*title, 30);
                Text* body = ui::Label(*panel, "Description",
                                       "Before you start, please accept our Terms of Use and Privacy Policy.", 31,
                                       palette::InkMuted, {540, 300}, {0, 30}, "GDPR_DESCRIPTION");
                body->SetVerticalAlignment(VerticalAlignment::Top);
                body->Owner().AddComponent<OpenHyperlinks>();
                popup->description = body->Owner().GetComponent<LocalizeText>();

                GameObject* accept = ui::MakeButton(*panel, "AcceptButton", ui::ButtonStyle::Primary, {480, 124},
                                                    {0, -195}, "Accept", "GDPR_ACCEPT", 48);
                popup->acceptButton = accept->GetComponent<Button>();
                GameObject* terms = ui::MakeButton(*panel, "TermsButton", ui::ButtonStyle::Secondary, {420, 96},
                                                   {0, -320}, "Read the terms", "GDPR_READ_TERMS", 34);
                popup->termsButton = terms->GetComponent<Button>();
            }};
}

void GDPRPopup::Inject(const DiContainer& container) {
    services_ = container.Resolve<IStartupServices>();
    shell_ = container.Resolve<ShellContext>();
    if (shell_)
        if (LocalizeText* d = description.Get())
            d->SetArguments({shell_->links.termsOfUse, shell_->links.privacyPolicy});
}

void GDPRPopup::Awake() {
    if (Button* a = acceptButton.Get()) accept_ = a->OnClick.Connect([this] { Accept(); });
    if (Button* t = termsButton.Get())
        terms_ = t->OnClick.Connect([this] {
            if (shell_) GetRuntime().App().OpenURL(shell_->links.termsOfUse);
        });
}

void GDPRPopup::Accept() {
    // One consent per prompt, however often the button is tapped while start-up moves on.
    if (accepted_ || !services_) return;
    accepted_ = true;
    services_->AcceptTerms();
}

}  // namespace plimsy
