#include "ItemCatalogue.h"

#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "LevelGeneration/DataError.h"
#include "platform/JsonReader.h"

namespace plimsy {
namespace {

// Problems of an item's meaning name the item; problems of a field's type name the field's path.
struct Context {
    std::string item;
    [[noreturn]] void Fail(const std::string& problem) const {
        throw DataError("item " + DescribeJsonValue(item) + ": " + problem);
    }
};

int32_t Int(const JsonReader& o, const char* key, int32_t fallback, const Context& c, int64_t min = 0) {
    const int64_t n = o.Int64(key, fallback);
    if (n < min || n > std::numeric_limits<int32_t>::max())
        c.Fail(std::string("\"") + key + "\" is out of range (" + std::to_string(n) + ")");
    return static_cast<int32_t>(n);
}

ItemTextRef TextRef(const JsonReader& o, const char* key) {
    auto v = o.Find(key);
    if (!v) return {};
    v->ExpectObject();
    return {v->String("table"), v->String("key")};
}

std::optional<BadgeVisual> Visual(const JsonReader& o, const char* key, const Context& c) {
    auto v = o.Find(key);
    if (!v) return std::nullopt;
    v->ExpectObject();
    BadgeVisual b{v->RequireString("name"), v->String("image")};
    if (b.name.empty()) c.Fail(std::string("\"") + key + "\" has an empty name");
    return b;
}

// Item references are resolved once every item exists, so the file's order does not matter.
struct Pending {
    std::vector<std::function<void()>> links;
};

}  // namespace

ItemCatalogue ItemCatalogue::Parse(std::string_view text, const std::string& source) {
    try {
        return ParseItems(text);
    } catch (const JsonError& e) {
        throw DataError(source + ": " + e.what());
    }
}

ItemCatalogue ItemCatalogue::ParseItems(std::string_view text) {
    const Json doc = ParseJson(text);
    const JsonReader root(doc);
    if (!doc.is_object() || !root.Has("items")) throw DataError("expected an object with an \"items\" list");
    const JsonReader list = root.Get("items");
    list.ExpectArray();

    ItemCatalogue cat;
    Pending pending;
    auto resolve = [&cat](const std::string& ref, const std::string& owner) -> const Item* {
        const Item* target = cat.Find(ref);
        if (!target) Context{owner}.Fail("refers to the unknown item " + DescribeJsonValue(ref));
        return target;
    };

    list.Elements([&](const JsonReader& v) {
        v.ExpectObject();
        Context c{v.Path()};
        const std::string name = v.RequireString("name");
        if (name.empty()) c.Fail("has an empty name");
        c.item = name;
        if (cat.items_.count(name)) c.Fail("is listed twice");

        const std::string cls = v.RequireString("class");
        std::unique_ptr<Item> item;
        if (cls == "Item") {
            item = std::make_unique<Item>();
        } else if (cls == "CurrencyItem") {
            auto ci = std::make_unique<CurrencyItem>();
            const auto currency = ParseCurrencyType(v.RequireString("Currency"));
            if (!currency) c.Fail("has an unknown \"Currency\"");
            ci->Currency = *currency;
            item = std::move(ci);
        } else if (cls == "DepositItem") {
            auto d = std::make_unique<DepositItem>();
            d->amount = Int(v, "amount", 0, c);
            const std::string target = v.RequireString("itemToDeposit");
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
            BundleItem* raw = b.get();
            v.ForEach("bundleItems", [&](const JsonReader& entry) {
                entry.ExpectObject();
                const std::string target = entry.RequireString("item");
                const int32_t multiplier = Int(entry, "multiplier", 1, c, 1);
                raw->bundleItems.push_back({nullptr, multiplier});
                const size_t at = raw->bundleItems.size() - 1;
                pending.links.push_back(
                    [raw, at, target, name, &resolve] { raw->bundleItems[at].item = resolve(target, name); });
            });
            item = std::move(b);
        } else if (cls == "AdFreeItem") {
            auto a = std::make_unique<AdFreeItem>();
            const auto type = ParseAdFreeType(v.String("Type").empty() ? "Both" : v.String("Type"));
            if (!type) c.Fail("has an unknown \"Type\"");
            a->Type = *type;
            a->DurationDays = Int(v, "DurationDays", 0, c);
            a->DurationHours = Int(v, "DurationHours", 0, c);
            a->PermanentlyBanAllAds = v.Bool("PermanentlyBanAllAds", false);
            item = std::move(a);
        } else if (cls == "HintItem") {
            item = std::make_unique<HintItem>();
        } else {
            c.Fail("has the unknown class " + DescribeJsonValue(cls));
        }

        item->name = name;
        item->VisualTemplate = v.String("VisualTemplate");
        item->titleLoc = TextRef(v, "titleLoc");
        item->embeddedTitleLoc = TextRef(v, "embeddedTitleLoc");
        item->descriptionLoc = TextRef(v, "descriptionLoc");
        const std::string type = v.String("itemType");
        const auto itemType = ParseItemType(type.empty() ? "Invalid" : type);
        if (!itemType) c.Fail("has the unknown \"itemType\" " + DescribeJsonValue(type));
        item->itemType = *itemType;
        item->addToInventory = v.Bool("addToInventory", false);
        item->inventoryName = v.String("inventoryName");

        Item* raw = item.get();
        v.ForEach("buyPrices", [&](const JsonReader& p) {
            p.ExpectObject();
            const std::string currency = p.RequireString("CurrencyItem");
            raw->buyPrices.push_back({nullptr, Int(p, "Price", 0, c)});
            const size_t at = raw->buyPrices.size() - 1;
            pending.links.push_back([raw, at, currency, name, &resolve] {
                const auto* ci = dynamic_cast<const CurrencyItem*>(resolve(currency, name));
                if (!ci) Context{name}.Fail("pays in " + DescribeJsonValue(currency) + ", which is not a CurrencyItem");
                raw->buyPrices[at].CurrencyItem = ci;
            });
        });
        cat.order_.push_back(raw);
        cat.items_.emplace(name, std::move(item));
    });
    for (auto& link : pending.links) link();

    // Rules that need the whole catalogue.
    std::set<CurrencyTypes> currencies;
    for (const Item* item : cat.order_) {
        Context c{item->name};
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
                if (seen == b) Context{path.front()->name}.Fail("contains itself");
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
    throw DataError(std::string(kFileName) + ": no item " + DescribeJsonValue(std::string(name)));
}

const CurrencyItem* ItemCatalogue::Currency(CurrencyTypes currency) const {
    for (const Item* item : order_)
        if (const auto* ci = dynamic_cast<const CurrencyItem*>(item); ci && ci->Currency == currency) return ci;
    return nullptr;
}

}  // namespace plimsy
