// The bonus words found in this level, in the order found and in capitals, opened from the bag
// beside the board; each one is a gem at the level's end, which the popup says.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "shell/BasePopup.h"
#include "shell/DiContainer.h"
#include "shell/PopupTrigger.h"

namespace plimsy {

class Button;
class PopupManager;
class Text;

struct WordBagParameters : PopupParameters {
    std::vector<std::string> words;
};

class WordBagPopup : public BasePopup, public Injectable {
public:
    static constexpr std::string_view kTemplateName = "WordBagPopup";
    static constexpr std::string_view kTriggerName = "WordBagTrigger";
    static constexpr size_t kColumns = 2;
    static plimsy::Template MakeTemplate();
    static PopupTriggerPtr MakeTrigger();
    Handle<GameObject> layoutTransform;  // the list the rows go under
    Handle<GameObject> emptyNote;
    Handle<Button> closeButton;
    Handle<PopupManager> popupManager;

    void Inject(const DiContainer& container) override;
    void Setup(const std::shared_ptr<PopupParameters>& parameters) override;
    const std::vector<std::string>& Rows() const { return rows_; }

private:
    std::vector<std::string> rows_;
    ScopedConnection clicked_;
};

}  // namespace plimsy
