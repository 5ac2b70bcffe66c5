// The choice between the record on this device and the record of the identity's account. The
// player taps one summary and confirms; the pick becomes the record in use and the game starts
// again from the start-up scene.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "state/LinkAccount.h"

namespace plimsy {

class Button;
class StateProgressView;

class MergeAccountPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "MergeAccountPopup";
    static plimsy::Template MakeTemplate();

    enum class Selected { None, Current, Saved };

    Handle<StateProgressView> currentView;
    Handle<StateProgressView> savedView;
    Handle<Button> confirmButton;

    void Inject(const DiContainer&) override {}
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    void Select(Selected selected);
    void Confirm();
    Selected CurrentSelection() const { return selected_; }

protected:
    void Awake() override;

private:
    std::optional<LinkAccount> link_;
    Selected selected_ = Selected::None;
    bool confirmed_ = false;
    ScopedConnection current_, saved_, confirm_;
};

}  // namespace plimsy
