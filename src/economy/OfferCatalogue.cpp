#include "OfferCatalogue.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "LevelGeneration/DataError.h"
#include "platform/JsonReader.h"

namespace plimsy {
namespace {

// Problems of an offer's meaning name the offer; problems of a field's type name the field's path.
struct Context {
    std::string offer;
    [[noreturn]] void Fail(const std::string& problem) const {
        throw DataError("offer " + DescribeJsonValue(offer) + ": " + problem);
    }
};

int32_t Int(const JsonReader& o, const char* key, int32_t fallback, const Context& c, int64_t min) {
    const int64_t n = o.Int64(key, fallback);
    if (n < min || n > std::numeric_limits<int32_t>::max())
        c.Fail(std::string("\"") + key + "\" is out of range (" + std::to_string(n) + ")");
    return static_cast<int32_t>(n);
}

std::optional<ItemTextRef> TextRef(const JsonReader& o, const char* key) {
    auto v = o.Find(key);
    if (!v) return std::nullopt;
    v->ExpectObject();
    return ItemTextRef{v->String("table"), v->String("key")};
}

}  // namespace

OfferCatalogue OfferCatalogue::Parse(std::string_view text, const ItemCatalogue& items, const std::string& source) {
    OfferCatalogue cat;
    try {
        const Json doc = ParseJson(text);
        const JsonReader root(doc);
        if (!doc.is_object() || !root.Has("offers")) throw DataError("expected an object with an \"offers\" list");
        std::set<std::string> ids;
        root.Get("offers").Elements([&](const JsonReader& v) {
            v.ExpectObject();
            Context c{v.Path()};
            const std::string id = v.RequireString("id");
            if (id.empty()) c.Fail("has an empty id");
            c.offer = id;
            if (!ids.insert(id).second) c.Fail("is listed twice");

            const std::string cls = v.String("class");
            std::unique_ptr<OfferConfig> offer;
            if (cls.empty() || cls == "OfferConfig") {
                offer = std::make_unique<OfferConfig>();
            } else if (cls == "StarterPackOfferConfig") {
                offer = std::make_unique<StarterPackOfferConfig>();
            } else {
                c.Fail("has the unknown class " + DescribeJsonValue(cls));
            }
            offer->id = id;
            offer->titleLoc = TextRef(v, "titleLoc").value_or(ItemTextRef{});
            offer->descriptionLoc = TextRef(v, "descriptionLoc");
            offer->badgeLoc = TextRef(v, "badgeLoc");
            const std::string item = v.RequireString("itemToSell");
            offer->itemToSell = items.Find(item);
            if (!offer->itemToSell) c.Fail("sells the unknown item " + DescribeJsonValue(item));
            if (v.Has("percentageOff")) {
                const double p = v.RequireNumber("percentageOff");
                if (p < 0 || p > 1) c.Fail("\"percentageOff\" must be a fraction from 0 to 1");
                offer->percentageOff = static_cast<float>(p);
            }
            offer->alwaysAvailable = v.Bool("alwaysAvailable", false);
            offer->duration = Int(v, "duration", 0, c, 0);
            if (!offer->alwaysAvailable && offer->duration <= 0)
                c.Fail("a limited offer needs a \"duration\" in hours");
            offer->priority = Int(v, "priority", 0, c, std::numeric_limits<int32_t>::min());
            offer->offerCellTemplate = v.String("offerCellTemplate");
            offer->purchaseAmount = Int(v, "purchaseAmount", 1, c, 1);
            offer->showBadge = v.Bool("showBadge", true);
            cat.offers_.push_back(std::move(offer));
        });
    } catch (const JsonError& e) {
        throw DataError(source + ": " + e.what());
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
