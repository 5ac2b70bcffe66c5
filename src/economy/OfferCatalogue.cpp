#include "OfferCatalogue.h"

#include <fstream>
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
    std::string offer;
    [[noreturn]] void Fail(const std::string& problem) const {
        throw DataError(source + ": offer \"" + offer + "\": " + problem);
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

int32_t Int(const json& o, const char* key, int32_t fallback, const Context& c, int64_t min) {
    const json* v = Member(o, key);
    if (!v) return fallback;
    if (!v->is_number_integer()) c.Fail(std::string("\"") + key + "\" must be a whole number");
    const int64_t n = v->get<int64_t>();
    if (n < min || n > std::numeric_limits<int32_t>::max())
        c.Fail(std::string("\"") + key + "\" is out of range (" + std::to_string(n) + ")");
    return static_cast<int32_t>(n);
}

bool Bool(const json& o, const char* key, bool fallback, const Context& c) {
    const json* v = Member(o, key);
    if (!v) return fallback;
    if (!v->is_boolean()) c.Fail(std::string("\"") + key + "\" must be true or false");
    return v->get<bool>();
}

std::optional<ItemTextRef> TextRef(const json& o, const char* key, const Context& c) {
    const json* v = Member(o, key);
    if (!v) return std::nullopt;
    if (!v->is_object()) c.Fail(std::string("\"") + key + "\" must be an object with \"table\" and \"key\"");
    return ItemTextRef{Text(*v, "table", c), Text(*v, "key", c)};
}

}  // namespace

OfferCatalogue OfferCatalogue::Parse(std::string_view text, const ItemCatalogue& items, const std::string& source) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw DataError(source + ": malformed JSON: " + e.what());
    }
    const json* list = root.is_object() ? Member(root, "offers") : nullptr;
    if (!list || !list->is_array()) throw DataError(source + ": expected an object with an \"offers\" list");

    OfferCatalogue cat;
    std::set<std::string> ids;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& v = (*list)[i];
        Context c{source, "#" + std::to_string(i)};
        if (!v.is_object()) c.Fail("must be an object");
        const std::string id = Text(v, "id", c, true);
        if (id.empty()) c.Fail("has an empty id");
        c.offer = id;
        if (!ids.insert(id).second) c.Fail("is listed twice");

        const std::string cls = Text(v, "class", c);
        std::unique_ptr<OfferConfig> offer;
        if (cls.empty() || cls == "OfferConfig") {
            offer = std::make_unique<OfferConfig>();
        } else if (cls == "StarterPackOfferConfig") {
            offer = std::make_unique<StarterPackOfferConfig>();
        } else {
            c.Fail("has the unknown class \"" + cls + "\"");
        }
        offer->id = id;
        offer->titleLoc = TextRef(v, "titleLoc", c).value_or(ItemTextRef{});
        offer->descriptionLoc = TextRef(v, "descriptionLoc", c);
        offer->badgeLoc = TextRef(v, "badgeLoc", c);
        const std::string item = Text(v, "itemToSell", c, true);
        offer->itemToSell = items.Find(item);
        if (!offer->itemToSell) c.Fail("sells the unknown item \"" + item + "\"");
        if (const json* p = Member(v, "percentageOff")) {
            if (!p->is_number() || p->get<double>() < 0 || p->get<double>() > 1)
                c.Fail("\"percentageOff\" must be a fraction from 0 to 1");
            offer->percentageOff = p->get<float>();
        }
        offer->alwaysAvailable = Bool(v, "alwaysAvailable", false, c);
        offer->duration = Int(v, "duration", 0, c, 0);
        if (!offer->alwaysAvailable && offer->duration <= 0) c.Fail("a limited offer needs a \"duration\" in hours");
        offer->priority = Int(v, "priority", 0, c, std::numeric_limits<int32_t>::min());
        offer->offerCellTemplate = Text(v, "offerCellTemplate", c);
        offer->purchaseAmount = Int(v, "purchaseAmount", 1, c, 1);
        offer->showBadge = Bool(v, "showBadge", true, c);
        cat.offers_.push_back(std::move(offer));
    }
    return cat;
}

OfferCatalogue OfferCatalogue::Load(const std::string& path, const ItemCatalogue& items) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), items, path);
}

OfferCatalogue OfferCatalogue::LoadShipped(const ItemCatalogue& items) {
    return Load(std::string(PLIMSY_ECONOMY_DATA_DIR) + "/" + kFileName, items);
}

std::vector<const OfferConfig*> OfferCatalogue::Offers() const {
    std::vector<const OfferConfig*> out;
    for (const auto& o : offers_) out.push_back(o.get());
    return out;
}

const OfferConfig* OfferCatalogue::Find(std::string_view id) const {
    for (const auto& o : offers_)
        if (o->id == id) return o.get();
    return nullptr;
}

}  // namespace plimsy
