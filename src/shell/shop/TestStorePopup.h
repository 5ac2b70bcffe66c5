// The test store's confirmation, as a store's sandbox shows it: what is bought, at what price,
// that no money is charged, and the ways a payment can end (paid, paid at the next start,
// failed, cancelled). The answer goes to the store once the dialog has gone, so the claim or
// message the answer brings finds the shop on top.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "services/local/TestStore.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupParameters.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class LocalizeText;
class PopupCatalogue;
class PopupManager;
class Runtime;

class Item;
class Text;

struct TestStoreParameters : PopupParameters {
    const Item* item = nullptr;  // what the product grants, as the player knows it
    std::string price;
    std::function<void(TestStoreChoice)> answer;
};

class TestStorePopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "TestStorePopup";
    static constexpr std::string_view kTriggerName = "TestStoreTrigger";
    static plimsy::Template MakeTemplate();
    static PopupTriggerPtr MakeTrigger();
    // Asks through this dialog in the active scene; cancels when it cannot open. itemOf
    // finds what a product grants.
    static TestStorePrompt Prompt(Runtime& runtime, PopupCatalogue& popups,
                                  std::function<const Item*(const StoreProduct&)> itemOf);

    Handle<Button> buyButton;
    Handle<Button> cancelButton;
    Handle<Button> failButton;
    Handle<Button> deferButton;
    Handle<Text> what;
    Handle<Text> price;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void Choose(TestStoreChoice choice);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::function<void(TestStoreChoice)> answer_;
    TestStoreChoice chosen_ = TestStoreChoice::Cancel;
    bool closing_ = false;
    std::array<ScopedConnection, 4> clicks_;
};

}  // namespace plimsy
