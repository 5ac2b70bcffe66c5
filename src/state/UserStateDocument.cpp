#include "UserStateDocument.h"

#include <cstdint>
#include <limits>

#include "UserStateDocumentDetail.h"
#include "platform/JsonReader.h"

namespace plimsy {
namespace {

using nlohmann::json;

enum class Form { Cloud, Device };

// ---- writing ----

json TextValue(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }
json DateValue(DateTime date) { return date.ToIsoDateTime(); }

json TileValue(const Tile& tile, Form form) {
    json j = {{"Letter", tile.Letter},
              {"StartTile", tile.StartTile},
              {"x", tile.x},
              {"y", tile.y},
              {"Hinted", tile.Hinted},
              {"Locked", tile.Locked},
              {"OrderInSequence", tile.OrderInSequence}};
    if (form == Form::Device) j["position"] = {{"x", tile.position.x}, {"y", tile.position.y}};
    return j;
}

json GameStateValue(const GameState& state, Form form) {
    json tiles = json::array();
    for (const auto& tile : state.HintedTiles) tiles.push_back(TileValue(tile, form));
    json played = json::array();
    for (const auto& pack : state.PlayedPackData)
        played.push_back({{"PackId", pack.PackId}, {"levelIdsPlayed", pack.levelIdsPlayed}});
    json completed = json::object();
    for (const auto& [key, levels] : state.CompletedLevels) completed[key] = {{"levels", levels.levels}};

    json j = {{"LevelId", state.LevelId},
              {"PackId", state.PackId},
              {"TotalLevelsPlayed", state.TotalLevelsPlayed},
              {"LevelPackIndex", state.LevelPackIndex},
              {"WordsInWordBag", state.WordsInWordBag},
              {"WordsFound", state.WordsFound},
              {"HintedTiles", std::move(tiles)},
              {"PlayedPackData", std::move(played)},
              {"CompletedLevels", std::move(completed)},
              {"PayedForLevel", state.PayedForLevel}};
    if (state.DailySeconds != 0) j["DailySeconds"] = state.DailySeconds;
    if (state.DailyHints != 0) j["DailyHints"] = state.DailyHints;
    if (form == Form::Device) j["LevelsToAnimate"] = state.LevelsToAnimate;
    return j;
}

json OptionalGameStateValue(const std::optional<GameState>& state, Form form) {
    return state ? GameStateValue(*state, form) : json(nullptr);
}

json EventValue(const EventUserData& event, Form form) {
    json tiers = json::array();
    for (const auto& tier : event.Progression)
        tiers.push_back({{"LastPlayedDate", DateValue(tier.LastPlayedDate)},
                         {"PayedToEnter", tier.PayedToEnter},
                         {"EventGameState", OptionalGameStateValue(tier.EventGameState, form)}});
    return {{"EventName", TextValue(event.EventName)},
            {"StartDate", DateValue(event.StartDate)},
            {"EndDate", DateValue(event.EndDate)},
            {"ClaimedRewards", event.ClaimedRewards},
            {"Progression", std::move(tiers)}};
}

json UserStateValue(const UserState& s, Form form) {
    json daily = json::object();
    for (const auto& [key, state] : s.DailyGameStates) daily[key] = GameStateValue(state, form);
    json offers = json::object();
    for (const auto& [key, offer] : s.Offers)
        offers[key] = {{"endDate", DateValue(offer.endDate)},
                       {"purchased", offer.purchased},
                       {"badgeShown", offer.badgeShown}};
    json events = json::array();
    for (const auto& event : s.EventUserStates) events.push_back(EventValue(event, form));

    return {{"Version", s.Version},
            {"AcceptedTerms", s.AcceptedTerms},
            {"RegisterDate", DateValue(s.RegisterDate)},
            {"GemWalletAmount", s.GemWalletAmount},
            {"HintOneLetterWallet", s.HintOneLetterWallet},
            {"HasPermanentAdsFree", s.HasPermanentAdsFree},
            {"CoreGameState", OptionalGameStateValue(s.CoreGameState, form)},
            {"DailyGameStates", std::move(daily)},
            {"DailyClaimedRewards", s.DailyClaimedRewards},
            {"ReferredByUser", TextValue(s.ReferredByUser)},
            {"ReferredFriends", s.ReferredFriends},
            {"RewardClaimed", s.RewardClaimed},
            {"TilesPlayed", s.TilesPlayed},
            {"WordsPlayed", s.WordsPlayed},
            {"FriendsInvited", s.FriendsInvited},
            {"LevelsCompleted", s.LevelsCompleted},
            {"DailyChallengesCompleted", s.DailyChallengesCompleted},
            {"LongestWord", TextValue(s.LongestWord)},
            {"HintsUsed", s.HintsUsed},
            {"RateUsDate", DateValue(s.RateUsDate)},
            {"TotalBrilliance", s.TotalBrilliance},
            {"BrillianceEachDate", s.BrillianceEachDate},
            {"WinStreak", s.WinStreak},
            {"WinStreakDate", DateValue(s.WinStreakDate)},
            {"LongestWinStreak", s.LongestWinStreak},
            {"Offers", std::move(offers)},
            {"Inventory", s.Inventory},
            {"EventUserStates", std::move(events)},
            {"GrantedPurchases", s.GrantedPurchases}};
}

// ---- reading ----

// Values are read with the shared reader; the record form's own rules are that a real number is
// never an integer (the record writes none) and that null is a value here, not a missing field.
JsonReader At(const json& v, const std::string& path) { return JsonReader(v, path); }

std::string Member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string Index(const std::string& path, size_t i) { return JsonIndexPath(path, i); }
std::string Entry(const std::string& path, const std::string& key) { return path + "[" + DescribeJsonValue(key) + "]"; }

int32_t ReadInt(const json& v, const std::string& path) {
    if (!v.is_number_integer()) At(v, path).Expected("an integer");
    return At(v, path).AsInt();
}

int32_t ReadVersion(const json& v, const std::string& path) {
    if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<int64_t>() < 0))
        At(v, path).Expected("a non-negative integer");
    return ReadInt(v, path);
}

bool ReadBool(const json& v, const std::string& path) { return At(v, path).AsBool(); }

double ReadReal(const json& v, const std::string& path) { return At(v, path).AsNumber(); }

std::string ReadString(const json& v, const std::string& path) { return At(v, path).AsString(); }

// Inside lists an absent text and an empty one mean the same.
std::string ReadListText(const json& v, const std::string& path) {
    return v.is_null() ? std::string() : ReadString(v, path);
}

std::optional<std::string> ReadText(const json& v, const std::string& path) {
    if (v.is_null()) return std::nullopt;
    return ReadString(v, path);
}

DateTime ReadDate(const json& v, const std::string& path) {
    if (!v.is_string()) At(v, path).Expected("a date-time text");
    const auto& text = v.get_ref<const std::string&>();
    auto date = DateTime::ParseIsoDateTime(text);
    if (!date)
        throw DataError(path + ": " + DescribeJsonValue(text) +
                        " is not a date-time of the form yyyy-MM-ddTHH:mm:ss.fffffff");
    return *date;
}

template <class T, class F>
void ReadList(const json& v, const std::string& path, std::vector<T>& out, F readOne) {
    out.clear();
    if (v.is_null()) return;
    At(v, path).ExpectArray();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) out.push_back(readOne(v[i], Index(path, i)));
}

template <class T, class F>
void ReadMap(const json& v, const std::string& path, std::map<std::string, T>& out, F readOne) {
    out.clear();
    if (v.is_null()) return;
    At(v, path).ExpectObject();
    for (const auto& [key, entry] : v.items()) out.emplace(key, readOne(entry, Entry(path, key)));
}

// The members of one object; each reader leaves its target alone when the member is missing.
class Fields {
public:
    Fields(const json& v, std::string path) : v_(v), path_(std::move(path)) {
        if (!v.is_object()) At(v, path_.empty() ? std::string("document") : path_).Expected("an object");
    }

    template <class F>
    void With(const char* key, F&& read) const {
        auto it = v_.find(key);
        if (it != v_.end()) read(*it, Member(path_, key));
    }
    void Int(const char* key, int32_t& out) const {
        With(key, [&](const json& f, const std::string& p) { out = ReadInt(f, p); });
    }
    void Version(const char* key, int32_t& out) const {
        With(key, [&](const json& f, const std::string& p) { out = ReadVersion(f, p); });
    }
    void Bool(const char* key, bool& out) const {
        With(key, [&](const json& f, const std::string& p) { out = ReadBool(f, p); });
    }
    void Text(const char* key, std::optional<std::string>& out) const {
        With(key, [&](const json& f, const std::string& p) { out = ReadText(f, p); });
    }
    void Date(const char* key, DateTime& out) const {
        With(key, [&](const json& f, const std::string& p) { out = ReadDate(f, p); });
    }
    void Ints(const char* key, std::vector<int32_t>& out) const { List(key, out, ReadInt); }
    void Reals(const char* key, std::vector<double>& out) const { List(key, out, ReadReal); }
    void Texts(const char* key, std::vector<std::string>& out) const { List(key, out, ReadListText); }
    template <class T, class F>
    void List(const char* key, std::vector<T>& out, F readOne) const {
        With(key, [&](const json& f, const std::string& p) { ReadList(f, p, out, readOne); });
    }
    template <class T, class F>
    void Map(const char* key, std::map<std::string, T>& out, F readOne) const {
        With(key, [&](const json& f, const std::string& p) { ReadMap(f, p, out, readOne); });
    }
    template <class T, class F>
    void Optional(const char* key, std::optional<T>& out, F readOne) const {
        With(key, [&](const json& f, const std::string& p) {
            if (f.is_null()) out.reset();
            else out = readOne(f, p);
        });
    }

private:
    const json& v_;
    std::string path_;
};

Tile ReadTile(const json& v, const std::string& path, Form form) {
    Tile tile;
    Fields f(v, path);
    f.With("Letter", [&](const json& x, const std::string& p) { tile.Letter = ReadListText(x, p); });
    f.Bool("StartTile", tile.StartTile);
    f.Int("x", tile.x);
    f.Int("y", tile.y);
    f.Bool("Hinted", tile.Hinted);
    f.Bool("Locked", tile.Locked);
    f.Int("OrderInSequence", tile.OrderInSequence);
    tile.position = {tile.x, tile.y};
    if (form == Form::Device) {
        f.With("position", [&](const json& x, const std::string& p) {
            Fields pos(x, p);
            pos.Int("x", tile.position.x);
            pos.Int("y", tile.position.y);
        });
    }
    return tile;
}

GameState ReadGameState(const json& v, const std::string& path, Form form) {
    GameState g;
    Fields f(v, path);
    f.Int("LevelId", g.LevelId);
    f.Int("PackId", g.PackId);
    f.Int("TotalLevelsPlayed", g.TotalLevelsPlayed);
    f.Int("LevelPackIndex", g.LevelPackIndex);
    f.Texts("WordsInWordBag", g.WordsInWordBag);
    f.Texts("WordsFound", g.WordsFound);
    f.List("HintedTiles", g.HintedTiles, [form](const json& t, const std::string& p) { return ReadTile(t, p, form); });
    f.List("PlayedPackData", g.PlayedPackData, [](const json& e, const std::string& p) {
        PlayedPackData pack;
        Fields pf(e, p);
        pf.Int("PackId", pack.PackId);
        pf.Ints("levelIdsPlayed", pack.levelIdsPlayed);
        return pack;
    });
    f.Map("CompletedLevels", g.CompletedLevels, [](const json& e, const std::string& p) {
        CompletedLevels levels;
        Fields(e, p).Ints("levels", levels.levels);
        return levels;
    });
    f.Bool("PayedForLevel", g.PayedForLevel);
    f.With("DailySeconds", [&](const json& x, const std::string& p) { g.DailySeconds = ReadReal(x, p); });
    f.Int("DailyHints", g.DailyHints);
    if (form == Form::Device) f.Ints("LevelsToAnimate", g.LevelsToAnimate);
    return g;
}

EventUserData ReadEvent(const json& v, const std::string& path, Form form) {
    EventUserData event;
    Fields f(v, path);
    f.Text("EventName", event.EventName);
    f.Date("StartDate", event.StartDate);
    f.Date("EndDate", event.EndDate);
    f.Int("ClaimedRewards", event.ClaimedRewards);
    f.List("Progression", event.Progression, [form](const json& e, const std::string& p) {
        EventTierData tier;
        Fields tf(e, p);
        tf.Date("LastPlayedDate", tier.LastPlayedDate);
        tf.Bool("PayedToEnter", tier.PayedToEnter);
        tf.Optional("EventGameState", tier.EventGameState,
                    [form](const json& g, const std::string& gp) { return ReadGameState(g, gp, form); });
        return tier;
    });
    return event;
}

UserState ReadUserState(const json& v, Form form) {
    UserState s;
    Fields f(v, "");
    auto gameState = [form](const json& g, const std::string& p) { return ReadGameState(g, p, form); };
    f.Version("Version", s.Version);
    f.Bool("AcceptedTerms", s.AcceptedTerms);
    f.Date("RegisterDate", s.RegisterDate);
    f.Int("GemWalletAmount", s.GemWalletAmount);
    f.Int("HintOneLetterWallet", s.HintOneLetterWallet);
    f.Bool("HasPermanentAdsFree", s.HasPermanentAdsFree);
    f.Optional("CoreGameState", s.CoreGameState, gameState);
    f.Map("DailyGameStates", s.DailyGameStates, gameState);
    f.Map("DailyClaimedRewards", s.DailyClaimedRewards, ReadInt);
    f.Text("ReferredByUser", s.ReferredByUser);
    f.Texts("ReferredFriends", s.ReferredFriends);
    f.Int("RewardClaimed", s.RewardClaimed);
    f.Int("TilesPlayed", s.TilesPlayed);
    f.Int("WordsPlayed", s.WordsPlayed);
    f.Int("FriendsInvited", s.FriendsInvited);
    f.Int("LevelsCompleted", s.LevelsCompleted);
    f.Int("DailyChallengesCompleted", s.DailyChallengesCompleted);
    f.Text("LongestWord", s.LongestWord);
    f.Int("HintsUsed", s.HintsUsed);
    f.Date("RateUsDate", s.RateUsDate);
    f.Int("TotalBrilliance", s.TotalBrilliance);
    f.Map("BrillianceEachDate", s.BrillianceEachDate, ReadInt);
    f.Int("WinStreak", s.WinStreak);
    f.Date("WinStreakDate", s.WinStreakDate);
    f.Int("LongestWinStreak", s.LongestWinStreak);
    f.Map("Offers", s.Offers, [](const json& e, const std::string& p) {
        OfferData offer;
        Fields of(e, p);
        of.Date("endDate", offer.endDate);
        of.Int("purchased", offer.purchased);
        of.Bool("badgeShown", offer.badgeShown);
        return offer;
    });
    f.Texts("Inventory", s.Inventory);
    f.List("EventUserStates", s.EventUserStates,
           [form](const json& e, const std::string& p) { return ReadEvent(e, p, form); });
    f.Texts("GrantedPurchases", s.GrantedPurchases);
    return s;
}

}  // namespace

json UserStateToDocumentValue(const UserState& state) { return UserStateValue(state, Form::Cloud); }
UserState UserStateFromDocumentValue(const json& document) { return ReadUserState(document, Form::Cloud); }

json UserStateToDeviceValue(const UserState& state) { return UserStateValue(state, Form::Device); }
UserState UserStateFromDeviceValue(const json& value) { return ReadUserState(value, Form::Device); }

json LocalUserStateToValue(const LocalUserState& state) {
    return {{"Version", state.Version},
            {"BlacklistWords", state.BlacklistWords},
            {"FinishTimesPrevLevels", state.FinishTimesPrevLevels}};
}

LocalUserState LocalUserStateFromValue(const json& value) {
    LocalUserState s;
    Fields f(value, "");
    f.Version("Version", s.Version);
    f.Texts("BlacklistWords", s.BlacklistWords);
    f.Reals("FinishTimesPrevLevels", s.FinishTimesPrevLevels);
    return s;
}

std::string UserStateToDocument(const UserState& state, int indent) {
    return UserStateToDocumentValue(state).dump(indent, ' ', false, json::error_handler_t::replace);
}

UserState UserStateFromDocument(std::string_view jsonText) { return UserStateFromDocumentValue(ParseJson(jsonText)); }

}  // namespace plimsy
