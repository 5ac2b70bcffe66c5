#include "shell/shop/ItemTexts.h"

#include "economy/Item.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "shell/LocalizeText.h"

namespace plimsy {

namespace {

// A text shows one entry: a new entry replaces the component rather than stacking a second
// one that would fight it on every locale change.
void Bind(Text& text, const std::string& table, const std::string& key, std::vector<std::string> arguments) {
    GameObject& owner = text.Owner();
    if (auto* existing = owner.GetComponent<LocalizeText>()) {
        if (existing->Key() == key) {
            existing->SetArguments(std::move(arguments));
            return;
        }
        owner.GetRuntime().Destroy(existing);
    }
    owner.AddComponent<LocalizeText>(table, key, std::move(arguments));
}

}  // namespace

std::vector<std::string> ItemTexts::EmbeddedArguments(const Item& item, int32_t multiplier) {
    if (auto* deposit = dynamic_cast<const DepositItem*>(&item))
        return {std::to_string(static_cast<int64_t>(multiplier) * deposit->amount)};
    return {std::to_string(multiplier)};
}

void ItemTexts::ShowEmbeddedTitle(Text& text, const Item& item, int32_t multiplier) {
    if (item.embeddedTitleLoc.Empty()) {
        text.SetText(kNotSet);
        return;
    }
    std::vector<std::string> arguments = EmbeddedArguments(item, multiplier);
    // Until the entry arrives the bare amount is the most honest text.
    if (text.GetText().empty()) text.SetText(item.AmountTitle(multiplier));
    Bind(text, item.embeddedTitleLoc.table, item.embeddedTitleLoc.key, std::move(arguments));
}

void ItemTexts::ShowTitle(Text& text, const Item& item) {
    if (item.titleLoc.Empty()) {
        text.SetText(kNotSet);
        return;
    }
    Bind(text, item.titleLoc.table, item.titleLoc.key, {});
}

void ItemTexts::ShowEntry(Text& text, const std::string& key, std::vector<std::string> arguments,
                          const std::string& table) {
    Bind(text, table, key, std::move(arguments));
}

}  // namespace plimsy
