// Asked before the first hint paid in gems: what a hint does and what it costs, with the hint
// item's picture. "Use hint" closes it and buys; "Not now", the shade and the back key close it
// and nothing is paid (the question comes again at the next paid hint until one is bought).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupParameters.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class Item;
class PopupManager;
class Text;

struct HintPriceParameters : PopupParameters {
    int32_t price = 0;
    // The hint item, for its picture; may be null.
    const Item* item = nullptr;
    std::function<void()> buy;
};

class HintPricePopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "HintPricePopup";
    static constexpr std::string_view kTriggerName = "HintPriceTrigger";
    static plimsy::Template MakeTemplate();
    static PopupTriggerPtr MakeTrigger();

    Handle<Text> description;
    Handle<GameObject> itemTransform;
    Handle<Button> buyButton;
    Handle<Button> cancelButton;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void Buy();
    void Cancel();

private:
    std::function<void()> buy_;
    ScopedConnection buyClicked_;
    ScopedConnection cancelClicked_;
};

}  // namespace plimsy
