#include "ItemCatalogue.h"

#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "LevelGeneration/DataError.h"

namespace plimsy {
namespace {

using json = nlohmann::json;

struct Context {
    std::string source;
    std::string item;
    [[noreturn]] void Fail(const std::string& problem) const {
        throw DataError(source + ": item \"" + item + "\": " + problem);
    }
};

const json* Member(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

std::string Text(const json& o, const char* key, const Context& c, bool required = false) {
    const json* v = Member(o, key);
    if (!v) {
        if (required) c.Fail(std::string("\"") + key + "\" is missing");
        return {};
    }
    if (!v->is_string()) c.Fail(std::string("\"") + key + "\" must be a text");
    return v->get<std::string>();
}

bool Bool(const json& o, const char* key, bool fallback, const Context& c) {
    const json* v = Member(o, key);
    if (!v) return fallback;
    if (!v->is_boolean()) c.Fail(std::string("\"") + key + "\" must be true or false");
    return v->get<bool>();
}

int32_t Int(const json& o, const char* key, int32_t fallback, const Context& c, int64_t min = 0) {
    const json* v = Member(o, key);
    if (!v) return fallback;
    if (!v->is_number_integer()) c.Fail(std::string("\"") + key + "\" must be a whole number");
    const int64_t n = v->get<int64_t>();
    if (n < min || n > std::numeric_limits<int32_t>::max())
        c.Fail(std::string("\"") + key + "\" is out of range (" + std::to_string(n) + ")");
    return static_cast<int32_t>(n);
}

ItemTextRef TextRef(const json& o, const char* key, const Context& c) {
    const json* v = Member(o, key);
    if (!v) return {};
    if (!v->is_object()) c.Fail(std::string("\"") + key + "\" must be an object with \"table\" and \"key\"");
    return {Text(*v, "table", c), Text(*v, "key", c)};
}

std::optional<BadgeVisual> Visual(const json& o, const char* key, const Context& c) {
    const json* v = Member(o, key);
    if (!v) return std::nullopt;
    if (!v->is_object()) c.Fail(std::string("\"") + key + "\" must be an object");
    BadgeVisual b{Text(*v, "name", c, true), Text(*v, "image", c)};
    if (b.name.empty()) c.Fail(std::string("\"") + key + "\" has an empty name");
    return b;
}

// Item references are resolved once every item exists, so the file's order does not matter.
struct Pending {
    std::vector<std::function<void()>> links;
};

}  // namespace

ItemCatalogue ItemCatalogue::Parse(std::string_view text, const std::string& source) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw DataError(source + ": malformed JSON: " + e.what());
    }
    const json* list = root.is_object() ? Member(root, "items") : nullptr;
    if (!list || !list->is_array()) throw DataError(source + ": expected an object with an \"items\" list");

    ItemCatalogue cat;
    Pending pending;
    auto resolve = [&cat, source](const std::string& ref, const std::string& owner) -> const Item* {
        const Item* target = cat.Find(ref);
        if (!target) Context{source, owner}.Fail("refers to the unknown item \"" + ref + "\"");
        return target;
    };

    for (size_t i = 0; i < list->size(); ++i) {
        const json& v = (*list)[i];
        Context c{source, "#" + std::to_string(i)};
        if (!v.is_object()) c.Fail("must be an object");
        const std::string name = Text(v, "name", c, true);
        if (name.empty()) c.Fail("has an empty name");
        c.item = name;
        if (cat.items_.count(name)) c.Fail("is listed twice");

        const std::string cls = Text(v, "class", c, true);
        std::unique_ptr<Item> item;
        if (cls == "Item") {
            item = std::make_unique<Item>();
        } else if (cls == "CurrencyItem") {
            auto ci = std::make_unique<CurrencyItem>();
            const auto currency = ParseCurrencyType(Text(v, "Currency", c, true));
            if (!currency) c.Fail("has an unknown \"Currency\"");
            ci->Currency = *currency;
            item = std::move(ci);
        } else if (cls == "DepositItem") {
            auto d = std::make_unique<DepositItem>();
            d->amount = Int(v, "amount", 0, c);
            const std::string target = Text(v, "itemToDeposit", c, true);
            DepositItem* raw = d.get();
            pending.links.push_back([raw, target, name, &resolve] { raw->itemToDeposit = resolve(target, name); });
            item = std::move(d);
        } else if (cls == "BadgeItem") {
            auto b = std::make_unique<BadgeItem>();
            b->badge = Visual(v, "badge", c);
            b->blurBadge = Visual(v, "blurBadge", c);
            item = std::move(b);
        } else if (cls == "BundleItem") {
            auto b = std::make_unique<BundleItem>();
            const json* contents = Member(v, "bundleItems");
            if (contents && !contents->is_array()) c.Fail("\"bundleItems\" must be a list");
            BundleItem* raw = b.get();
            if (contents) {
                for (const json& entry : *contents) {
                    if (!entry.is_object()) c.Fail("each of \"bundleItems\" must be an object");
                    const std::string target = Text(entry, "item", c, true);
                    const int32_t multiplier = Int(entry, "multiplier", 1, c, 1);
                    raw->bundleItems.push_back({nullptr, multiplier});
                    const size_t at = raw->bundleItems.size() - 1;
                    pending.links.push_back(
                        [raw, at, target, name, &resolve] { raw->bundleItems[at].item = resolve(target, name); });
                }
            }
            item = std::move(b);
        } else if (cls == "AdFreeItem") {
            auto a = std::make_unique<AdFreeItem>();
            const auto type = ParseAdFreeType(Text(v, "Type", c).empty() ? "Both" : Text(v, "Type", c));
            if (!type) c.Fail("has an unknown \"Type\"");
            a->Type = *type;
            a->DurationDays = Int(v, "DurationDays", 0, c);
            a->DurationHours = Int(v, "DurationHours", 0, c);
            a->PermanentlyBanAllAds = Bool(v, "PermanentlyBanAllAds", false, c);
            item = std::move(a);
        } else if (cls == "HintItem") {
            item = std::make_unique<HintItem>();
        } else {
            c.Fail("has the unknown class \"" + cls + "\"");
        }

        item->name = name;
        item->VisualTemplate = Text(v, "VisualTemplate", c);
        item->titleLoc = TextRef(v, "titleLoc", c);
        item->embeddedTitleLoc = TextRef(v, "embeddedTitleLoc", c);
        item->descriptionLoc = TextRef(v, "descriptionLoc", c);
        const std::string type = Text(v, "itemType", c);
        const auto itemType = ParseItemType(type.empty() ? "Invalid" : type);
        if (!itemType) c.Fail("has the unknown \"itemType\" \"" + type + "\"");
        item->itemType = *itemType;
        item->addToInventory = Bool(v, "addToInventory", false, c);
        item->inventoryName = Text(v, "inventoryName", c);

        const json* prices = Member(v, "buyPrices");
        if (prices && !prices->is_array()) c.Fail("\"buyPrices\" must be a list");
        Item* raw = item.get();
        if (prices) {
            for (const json& p : *prices) {
                if (!p.is_object()) c.Fail("each of \"buyPrices\" must be an object");
                const std::string currency = Text(p, "CurrencyItem", c, true);
                raw->buyPrices.push_back({nullptr, Int(p, "Price", 0, c)});
                const size_t at = raw->buyPrices.size() - 1;
                pending.links.push_back([raw, at, currency, name, &resolve, source] {
                    const auto* ci = dynamic_cast<const CurrencyItem*>(resolve(currency, name));
                    if (!ci) Context{source, name}.Fail("pays in \"" + currency + "\", which is not a CurrencyItem");
                    raw->buyPrices[at].CurrencyItem = ci;
                });
            }
        }
        cat.order_.push_back(raw);
        cat.items_.emplace(name, std::move(item));
    }
    for (auto& link : pending.links) link();

    // Rules that need the whole catalogue.
    std::set<CurrencyTypes> currencies;
    for (const Item* item : cat.order_) {
        Context c{source, item->name};
        if (const auto* ci = dynamic_cast<const CurrencyItem*>(item)) {
            if (!currencies.insert(ci->Currency).second)
                c.Fail("is a second currency item for " + CurrencyTypeName(ci->Currency));
        }
        if (item->addToInventory && item->InventoryName().empty())
            c.Fail("is added to the inventory but has no inventory name");
        if (const auto* d = dynamic_cast<const DepositItem*>(item)) {
            if (d->itemToDeposit == item) c.Fail("deposits itself");
        }
        if (dynamic_cast<const HintItem*>(item)) {
            if (item->buyPrices.empty() || item->DefaultBuyCurrency() != CurrencyTypes::Gem)
                c.Fail("a hint item needs a gem price first");
            if (!item->GetBuyPrice(CurrencyTypes::HintOneTile)) c.Fail("a hint item needs a HintOneTile price");
        }
    }
    // A bundle inside itself would make its purchase test and its deposits endless.
    std::function<void(const BundleItem*, std::vector<const BundleItem*>&)> walk =
        [&](const BundleItem* b, std::vector<const BundleItem*>& path) {
            for (const BundleItem* seen : path)
                if (seen == b) Context{source, path.front()->name}.Fail("contains itself");
            path.push_back(b);
            for (const BundleContent& content : b->bundleItems)
                if (const auto* inner = dynamic_cast<const BundleItem*>(content.item)) walk(inner, path);
            path.pop_back();
        };
    for (const Item* item : cat.order_)
        if (const auto* b = dynamic_cast<const BundleItem*>(item)) {
            std::vector<const BundleItem*> path;
            walk(b, path);
        }
    return cat;
}

ItemCatalogue ItemCatalogue::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

ItemCatalogue ItemCatalogue::LoadShipped() { return Load(std::string(PLIMSY_ECONOMY_DATA_DIR) + "/" + kFileName); }

const Item* ItemCatalogue::Find(std::string_view name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second.get();
}

const Item& ItemCatalogue::Get(std::string_view name) const {
    if (const Item* item = Find(name)) return *item;
    throw DataError(std::string(kFileName) + ": no item \"" + std::string(name) + "\"");
}

const CurrencyItem* ItemCatalogue::Currency(CurrencyTypes currency) const {
    for (const Item* item : order_)
        if (const auto* ci = dynamic_cast<const CurrencyItem*>(item); ci && ci->Currency == currency) return ci;
    return nullptr;
}

}  // namespace plimsy
