#include "shell/account/AccountScreens.h"

#include <map>

#include "platform/Log.h"
#include "runtime/Application.h"
#include "runtime/Button.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/SceneManager.h"
#include "services/cloud/CloudClient.h"
#include "services/identity/AppleSignInManager.h"
#include "services/identity/FacebookManager.h"
#include "services/identity/GoogleSignInManager.h"
#include "services/identity/TestProviderClients.h"
#include "shell/PopupManager.h"
#include "shell/SceneContext.h"
#include "shell/ShellContext.h"
#include "shell/UiKit.h"
#include "shell/account/MergeAccountPopup.h"
#include "shell/account/MergeAccountTrigger.h"
#include "shell/account/SaveProgressPopup.h"
#include "shell/account/SuccessLinkServicePopup.h"
#include "shell/account/TestIdentityPopup.h"
#include "platform/Session.h"

namespace plimsy::AccountScreens {
namespace {

// Gives the Apple client its frame, in every scene.
class AppleClientDriver : public Component {
protected:
    void Update() override { AppleSignInManager::Instance().Update(); }
};

struct AccountContext {
    ShellContext* context = nullptr;
};

ShellContext*& Context() { return GameSession::Current().Get<AccountContext>().context; }

PopupTriggerPtr MakeTrigger(std::string_view name, std::string_view popupTemplate, bool closeWithShade,
                            bool fullScreen) {
    auto trigger = std::make_shared<PopupTrigger>(std::string(name));
    trigger->popupTemplate = std::string(popupTemplate);
    trigger->closeWithShade = closeWithShade;
    trigger->closeWithAndroidBack = closeWithShade;
    trigger->fullScreen = fullScreen;
    return trigger;
}

// The test sign-in asks through the test sign-in screen of whatever scene is active.
class PopupIdentityPrompt final : public ITestIdentityPrompt {
public:
    explicit PopupIdentityPrompt(Runtime& runtime) : runtime_(runtime) {}
    void AskForIdentity(const std::string& providerId,
                        std::function<void(std::optional<TestIdentity>)> answer) override {
        PopupManager* m = ActivePopupManager(runtime_);
        auto parameters = std::make_shared<TestIdentityParameters>();
        parameters->providerId = providerId;
        parameters->answer = answer;
        if (!m || !m->ShowPopup(Trigger(kTestIdentityTrigger), parameters)) {
            Log::Warning("The test sign-in screen cannot open here; the sign-in is cancelled");
            // The popup never took the answer, so it is still ours to give.
            if (answer) answer(std::nullopt);
        }
    }

private:
    Runtime& runtime_;
};

}  // namespace

PopupManager* ActivePopupManager(Runtime& runtime) {
    SceneContext* context = SceneContext::Of(runtime.Scenes().ActiveScene());
    return context ? context->Container().Resolve<PopupManager>() : nullptr;
}

PopupTriggerPtr Trigger(std::string_view name) {
    ShellContext* context = Context();
    return context ? context->popups.Find(name) : nullptr;
}

void Install(ShellContext& context, Runtime& runtime, const std::shared_ptr<ICloudSync>& cloud) {
    Context() = &context;
    if (!context.popups.Find(kSaveProgressTrigger))
        context.popups.Add(MakeTrigger(kSaveProgressTrigger, SaveProgressPopup::kTemplateName, true, true));
    if (!context.popups.Find(kSuccessLinkServiceTrigger))
        context.popups.Add(MakeTrigger(kSuccessLinkServiceTrigger, SuccessLinkServicePopup::kTemplateName, true, true));
    if (!context.popups.Find(kMergeAccountTrigger)) {
        // The choice must be made: the shade does not close it.
        auto merge = std::make_shared<MergeAccountTrigger>(std::string(kMergeAccountTrigger));
        merge->popupTemplate = std::string(MergeAccountPopup::kTemplateName);
        merge->closeWithShade = false;
        context.popups.Add(merge);
    }
    if (!context.popups.Find(kSelectAccountTrigger)) {
        auto select = MakeTrigger(kSelectAccountTrigger, MergeAccountPopup::kTemplateName, false, true);
        select->closeWithAndroidBack = false;
        context.popups.Add(select);
    }
    if (!context.popups.Find(kTestIdentityTrigger))
        // Hides the save-progress screen it is asked from, whose corner would show around it.
        context.popups.Add(MakeTrigger(kTestIdentityTrigger, TestIdentityPopup::kTemplateName, true, true));

    auto client = std::dynamic_pointer_cast<CloudClient>(cloud);
    if (!client) {
        Log::Warning("No cloud service: the identity providers are not available");
        FacebookManager::Instance().SetClient(nullptr);
        GoogleSignInManager::Instance().SetClient(nullptr);
        AppleSignInManager::Instance().SetClient(nullptr);
        return;
    }
    const TestTokenIssuer issuer = TestTokenIssuerOf(client);
    auto prompt = std::make_shared<PopupIdentityPrompt>(runtime);
    FacebookManager::Instance().SetClient(std::make_shared<TestFacebookClient>(issuer, prompt));
    // The test sign-in is a screen of the game itself and runs on its clock, so the game's time
    // is not paused for it as it would be under a provider's own screens.
    GoogleSignInManager::Instance().SetClient(std::make_shared<TestGoogleSignInClient>(issuer, prompt));
    AppleSignInManager::Instance().SetClient(
        std::make_shared<TestAppleAuthClient>(issuer, prompt, runtime.App().PlatformName() != "Android"));
    if (!runtime.Find("AppleClientDriver")) {
        GameObject* driver = runtime.CreateObject("AppleClientDriver");
        runtime.DontDestroyOnLoad(driver);
        driver->AddComponent<AppleClientDriver>();
    }
}

void AddSaveProgressButton(GameObject& mainView, PopupManager* popupManager) {
    if (mainView.FindChild("SaveProgressButton")) return;
    // Top right, opposite the wallet: the way to the screen the settings screen will lead to.
    GameObject* button = ui::MakeIconButton(mainView, "SaveProgressButton", "account/save_cloud", 112, {290, 595});
    Handle<PopupManager> manager(popupManager);
    button->GetComponent<Button>()->OnClick.Connect([manager] {
        if (PopupManager* m = manager.Get()) m->ShowPopup(Trigger(kSaveProgressTrigger));
    });
}

}  // namespace plimsy::AccountScreens
