#include "CatalogueChecker.h"

#include <algorithm>
#include <tuple>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "LevelDemand.h"
#include "VocabularyRules.h"
#include "LevelGeneration/LevelJson.h"
#include "LevelGeneration/Quote.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"
#include "platform/DateTime.h"

namespace plimsy {

namespace fs = std::filesystem;

namespace {

// Long lists of the same fault say nothing more after the first few.
constexpr int kShownPerCategory = 20;

class Problems {
public:
    explicit Problems(std::vector<std::string>& out) : out_(out) {}
    void Add(const std::string& category, const std::string& message) {
        if (++counts_[category] <= kShownPerCategory) out_.push_back(message);
    }
    void Finish() {
        for (const auto& [category, n] : counts_)
            if (n > kShownPerCategory)
                out_.push_back(category + ": " + std::to_string(n - kShownPerCategory) + " more like the above");
    }

private:
    std::vector<std::string>& out_;
    std::map<std::string, int> counts_;
};

const char* kModeNames[] = {"core", "daily", "event"};

DailyLevelSize SizeClass(int32_t width) {
    if (width <= 3) return DailyLevelSize::Small;
    if (width <= 5) return DailyLevelSize::Medium;
    return DailyLevelSize::Big;
}

const char* SizeClassName(DailyLevelSize s) {
    switch (s) {
        case DailyLevelSize::Small: return "Small";
        case DailyLevelSize::Medium: return "Medium";
        default: return "Big";
    }
}

std::string KindText(const LevelAsk& ask, bool set2) {
    return LevelKind{ask.size.x, ask.size.y, ask.difficulty, set2}.ToString();
}

// A pack to prove, named for messages.
struct PackRef {
    std::string name;  // "core pack 12"
    const LevelPack* pack;
    bool comingSoon;
};

struct ModeContext {
    const GameModeData* mode;
    std::string name;
    std::vector<PackRef> packs;
};

std::vector<ModeContext> CollectPacks(const ShippedCatalogue& catalogue) {
    std::vector<ModeContext> out;
    for (const GameModeData& mode : catalogue.Modes()) {
        ModeContext ctx{&mode, kModeNames[static_cast<int>(mode.Type)], {}};
        if (mode.Type == GameModeType::Event) {
            // The event mode plays the tiers of its events; its own bundle is not played.
            for (const EventData& e : mode.events)
                for (size_t i = 0; i < e.eventTiers.size(); ++i)
                    ctx.packs.push_back(
                        {"event " + e.Id + " tier " + std::to_string(i), &e.eventTiers[i].levelPack, false});
        } else {
            for (const auto& c : mode.packBundle.allGamePacks)
                for (const auto& p : c.packs)
                    ctx.packs.push_back({ctx.name + " pack " + std::to_string(p.id), &p, false});
        }
        for (const auto& p : mode.packBundle.comingSoonPack.packs)
            ctx.packs.push_back({ctx.name + " coming-soon pack " + std::to_string(p.id), &p, true});
        out.push_back(std::move(ctx));
    }
    return out;
}

void CheckLevels(const ShippedCatalogue& catalogue, const std::map<LanguageCode, BlockList>& blockLists,
                 Problems& problems, CatalogueCheckResult& result) {
    std::map<const LevelStore*, GameModeType> modeOfStore;
    for (const GameModeData& m : catalogue.Modes()) modeOfStore.emplace(m.typeLevels.get(), m.Type);
    for (const auto& store : catalogue.Stores()) {
        const std::string& where = store->Folder();
        const auto owner = modeOfStore.find(store.get());
        try {
            store->ForEachLevel([&](const LevelEntry& entry, LevelDefinition& level) {
                ++result.levelsChecked;
                const std::string what = where + ": level " + std::to_string(entry.Id);
                const VerifyResult verified = level.VerifyLevelWithResults();
                if (!verified.valid)
                    problems.Add("unverified", what + " does not verify: word " + QuoteForMessage(verified.word) +
                                                   " (" + std::string(LanguageName(verified.language)) + ")");
                const auto languages = level.Languages();
                for (const LanguageCode code : store->Languages())
                    if (std::find(languages.begin(), languages.end(), code) == languages.end())
                        problems.Add("language", what + " has no " + std::string(LanguageName(code)) + " words");
                if (owner != modeOfStore.end() && level.gameModeType != owner->second)
                    problems.Add("mode", what + " is marked for game mode " +
                                             std::to_string(static_cast<int>(level.gameModeType)) + " but belongs to " +
                                             kModeNames[static_cast<int>(owner->second)]);
                for (const LanguageCode code : store->Languages()) {
                    const std::string lang(LanguageName(code));
                    LevelWords* bonus = nullptr;
                    for (auto& lw : level.allWords)
                        if (lw.code == code) bonus = &lw;
                    if (!bonus) {
                        problems.Add("bonus", what + " has no bonus words for " + lang + " (run the bonus pass)");
                        continue;
                    }
                    std::unordered_set<std::string> hidden;
                    for (const auto& s : level.sequences) hidden.insert(s.GetWord(code));
                    const BlockList& blocked = blockLists.at(code);
                    for (const auto& s : level.sequences)
                        if (blocked.Blocks(s.GetWord(code)))
                            problems.Add("blocked", what + ": the " + lang + " hidden word " +
                                                        QuoteForMessage(s.GetWord(code)) + " is on the block list");
                    for (const auto& u32 : bonus->Trie().AllWords()) {
                        const std::string word = U32ToUtf8(u32);
                        if (u32.size() < 3 || hidden.count(word) || ToLowerUnicode(word) != word)
                            problems.Add("bonus", what + ": the " + lang + " bonus word " + QuoteForMessage(word) +
                                                      " is shorter than three letters, upper-case or hidden");
                        if (blocked.Blocks(word))
                            problems.Add("blocked", what + ": the " + lang + " bonus word " + QuoteForMessage(word) +
                                                        " is on the block list");
                    }
                }
            });
        } catch (const DataError& e) {
            problems.Add("store", e.what());
        }
    }
}

// Whether the override levels of a template are in the mode's levels exactly as the pack
// holds them: a level resumed after a restart is looked up by id in typeLevels.
void CheckOverrides(const ModeContext& ctx, const PackRef& ref, size_t place, const LevelTemplate& t,
                    Problems& problems) {
    for (const auto& o : t.overrideLevels) {
        if (!o.level) continue;
        const std::string what = ref.name + " place " + std::to_string(place) + ": override level " +
                                 std::to_string(o.level->Id);
        const LevelEntry* entry = ctx.mode->typeLevels->Find(o.level->Id);
        if (!entry) {
            problems.Add("override",
                         what + " is not among the " + ctx.name + " levels (a resumed game would get a random level)");
            continue;
        }
        try {
            if (LevelToJson(ctx.mode->typeLevels->LoadLevel(*entry)) != LevelToJson(*o.level))
                problems.Add("override",
                             what + " differs from the level of the same id in " + ctx.mode->typeLevels->Folder());
        } catch (const DataError& e) {
            problems.Add("store", e.what());
        }
        const VerifyResult v = o.level->VerifyLevelWithResults();
        if (!v.valid) problems.Add("unverified", what + " does not verify: word " + QuoteForMessage(v.word));
    }
}

void CheckTemplates(const std::vector<ModeContext>& modes, Problems& problems, CatalogueCheckResult& result) {
    for (const ModeContext& ctx : modes) {
        const LevelStore& levels = *ctx.mode->typeLevels;
        // A level kept from random choice is only ever played as a pack's fixed level.
        std::unordered_set<int32_t> fixed;
        for (const PackRef& ref : ctx.packs)
            for (const auto& t : ref.pack->packLevels)
                for (const auto& o : t.overrideLevels)
                    if (o.level) fixed.insert(o.level->Id);
        for (const LevelEntry& e : levels.Entries())
            if (!e.useAsRandomLevel && !fixed.count(e.Id))
                problems.Add("unused", levels.Folder() + ": level " + std::to_string(e.Id) +
                                           " is kept from random choice, and no pack plays it as a fixed level");
        for (const PackRef& ref : ctx.packs) {
            for (size_t i = 0; i < ref.pack->packLevels.size(); ++i) {
                const LevelTemplate& t = ref.pack->packLevels[i];
                ++result.templatesChecked;
                CheckOverrides(ctx, ref, i, t, problems);
                if (LevelDemand::ServedByOverride(t)) continue;
                for (const LevelAsk& ask : LevelDemand::Asks(t)) {
                    const std::string what = ref.name + " place " + std::to_string(i) + " (" +
                                             KindText(ask, t.NounSet2Levels) + ")";
                    if (ask.size.x < LevelDemand::kMinSide || ask.size.y < LevelDemand::kMinSide ||
                        ask.size.x > LevelDemand::kMaxSide || ask.size.y > LevelDemand::kMaxSide)
                        problems.Add("size", what + ": boards must be 3 to 10 on each side");
                    if (levels.GetLevels(ask.size.x, ask.size.y, ask.difficulty, t.NounSet2Levels).empty())
                        problems.Add("serve", what + ": no level to serve it without the fallbacks");
                }
            }
        }
    }
}

void CheckCounts(const std::vector<ModeContext>& modes, Problems& problems, CatalogueCheckResult& result) {
    for (const ModeContext& ctx : modes) {
        LevelDemand demand;
        for (const PackRef& ref : ctx.packs) demand.AddPack(*ref.pack);
        const LevelStore& levels = *ctx.mode->typeLevels;
        size_t kinds = 0;
        auto check = [&](const LevelKind& k, int places, const char* why) {
            ++kinds;
            const int need = LevelDemand::Required(places);
            const size_t have = levels.GetLevels(k.width, k.height, k.difficulty, k.set2).size();
            if (have < static_cast<size_t>(need))
                problems.Add("count", ctx.name + " " + k.ToString() + ": " + std::to_string(have) + " levels, " +
                                          std::to_string(need) + " needed (" + why + ")");
        };
        for (const auto& [kind, places] : demand.Places())
            check(kind, places, (std::to_string(places) + " places").c_str());
        for (const LevelKind& k : demand.FallbackKinds()) check(k, 0, "fallback size");
        result.notes.push_back(ctx.name + ": " + std::to_string(kinds) + " kinds of level asked for, " +
                               std::to_string(demand.FallbackKinds().size()) + " of them fallback sizes");
    }
}

// No hidden word twice within a pack: walking a pack's places in order, each place must still
// have a candidate, not taken for an earlier place, that holds no hidden word met earlier in
// the pack; the walk takes the first such candidate (store order). Play picks at random and
// passes over levels with the player's recent words, so the walk proves the pools leave it
// the room to. Three-letter words are left out: every three-cell path needs a three-letter
// noun in each of the eight languages at once, and some languages have only a few dozen of
// them (Italian 49, Spanish 62), so they must come back; the report shows how often.
constexpr size_t kMinRepeatLength = 4;

void CheckPackWords(const std::vector<ModeContext>& modes, Problems& problems, CatalogueCheckResult& result) {
    size_t walked = 0;
    for (const ModeContext& ctx : modes) {
        if (ctx.mode->Type == GameModeType::Daily) continue;  // a day's levels are fixed; see CheckDaily
        const LevelStore& levels = *ctx.mode->typeLevels;
        std::map<std::tuple<int, int, Difficulty, bool>, std::vector<const LevelEntry*>> candidates;
        auto candidatesOf = [&](const LevelAsk& ask, bool set2) -> const std::vector<const LevelEntry*>& {
            const auto key = std::make_tuple(ask.size.x, ask.size.y, ask.difficulty, set2);
            auto it = candidates.find(key);
            if (it == candidates.end())
                it = candidates.emplace(key, levels.GetLevels(ask.size.x, ask.size.y, ask.difficulty, set2)).first;
            return it->second;
        };
        for (const PackRef& ref : ctx.packs) {
            if (ref.comingSoon) continue;
            ++walked;
            for (const LanguageCode code : levels.Languages()) {
                const std::string language(LanguageName(code));
                std::unordered_set<std::string> used;
                std::unordered_set<int32_t> taken;
                auto counts = [](std::string_view w) { return CharCount(w) >= kMinRepeatLength; };
                auto take = [&](const std::vector<std::string>& words, int32_t id) {
                    for (const auto& w : words)
                        if (counts(w)) used.insert(w);
                    taken.insert(id);
                };
                for (size_t i = 0; i < ref.pack->packLevels.size(); ++i) {
                    const LevelTemplate& t = ref.pack->packLevels[i];
                    const std::string place = ref.name + " place " + std::to_string(i);
                    if (LevelDemand::ServedByOverride(t)) {
                        for (const auto& o : t.overrideLevels)
                            if (o.allLanguages && o.level) {
                                std::vector<std::string> words;
                                for (const auto& s : o.level->sequences) {
                                    const std::string& w = s.GetWord(code);
                                    if (used.count(w))
                                        problems.Add("repeat", place + ": the " + language + " word " +
                                                                   QuoteForMessage(w) +
                                                                   " of its fixed level was met earlier in the pack");
                                    words.push_back(w);
                                }
                                take(words, o.level->Id);
                                break;
                            }
                        continue;
                    }
                    const LevelEntry* first = nullptr;
                    for (const LevelAsk& ask : LevelDemand::Asks(t)) {
                        const LevelEntry* fit = nullptr;
                        for (const LevelEntry* e : candidatesOf(ask, t.NounSet2Levels)) {
                            if (taken.count(e->Id)) continue;
                            const auto words = e->HiddenWords(code);
                            if (std::none_of(words.begin(), words.end(),
                                             [&](std::string_view w) { return used.count(std::string(w)) > 0; })) {
                                fit = e;
                                break;
                            }
                        }
                        if (!fit)
                            problems.Add("repeat", place + " (" + KindText(ask, t.NounSet2Levels) + "): in " +
                                                       language +
                                                       " every candidate repeats a hidden word of four or more letters"
                                                       " met earlier in the pack");
                        else if (!first) first = fit;
                    }
                    if (first) {
                        std::vector<std::string> words;
                        for (const auto w : first->HiddenWords(code)) words.emplace_back(w);
                        take(words, first->Id);
                    }
                }
            }
        }
    }
    result.notes.push_back("walked " + std::to_string(walked) +
                           " packs in every language without meeting a hidden word of four or more letters twice");
}

// A picture name is its path below the assets folder without the extension.
bool PictureExists(const std::string& assetsDir, const std::string& name) {
    if (assetsDir.empty()) return true;
    std::error_code ec;
    for (const char* ext : {".svg", ".png"})
        if (std::filesystem::is_regular_file(assetsDir + "/" + name + ext, ec)) return true;
    return false;
}

void CheckDaily(const ShippedCatalogue& catalogue, const CatalogueCheckOptions& options, Problems& problems,
                CatalogueCheckResult& result) {
    const GameModeData& mode = catalogue.Mode(GameModeType::Daily);
    const LevelStore& levels = *mode.typeLevels;
    const LevelPack* pack = mode.packBundle.GetPackWithPackId(0);
    std::map<DailyLevelSize, GridPosition> templateSize;
    if (!pack) {
        problems.Add("daily", mode.packBundleFile + ": the daily pack (id 0) is missing");
    } else {
        static const DailyLevelSize kOrder[] = {DailyLevelSize::Small, DailyLevelSize::Medium, DailyLevelSize::Big};
        if (pack->packLevels.size() != 3)
            problems.Add("daily", mode.packBundleFile + ": the daily pack needs three templates");
        for (size_t i = 0; i < pack->packLevels.size() && i < 3; ++i) {
            const LevelTemplate& t = pack->packLevels[i];
            if (t.RandomSize || SizeClass(t.boardSize.x) != kOrder[i])
                problems.Add("daily", mode.packBundleFile + ": daily template " + std::to_string(i) +
                                          " must be a fixed " + SizeClassName(kOrder[i]) + " board");
            templateSize[kOrder[i]] = t.boardSize;
        }
    }

    const auto from = DateTime::ParseIsoDate(options.dailyFrom);
    const auto to = DateTime::ParseIsoDate(options.dailyTo);
    if (!from || !to || *to < *from) {
        problems.Add("daily",
                     "the daily range " + options.dailyFrom + " .. " + options.dailyTo + " is not a range of dates");
        return;
    }
    std::map<std::pair<std::string, DailyLevelSize>, std::vector<const LevelEntry*>> byDay;
    for (const LevelEntry& e : levels.Entries())
        if (!e.dailyDate.empty()) byDay[{e.dailyDate, e.dailySize}].push_back(&e);
    size_t days = 0;
    for (DateTime d = *from; d <= *to; d = d.AddDays(1)) {
        ++days;
        const std::string day = d.ToIsoDate();
        std::vector<const LevelEntry*> ofDay;
        for (const DailyLevelSize s : {DailyLevelSize::Small, DailyLevelSize::Medium, DailyLevelSize::Big}) {
            const auto it = byDay.find({day, s});
            const std::string what = "daily " + day + " " + SizeClassName(s);
            if (it == byDay.end()) {
                problems.Add("daily-missing", what + ": no level");
                continue;
            }
            if (it->second.size() > 1)
                problems.Add("daily",
                             what + ": " + std::to_string(it->second.size()) + " levels (the first one is played)");
            const LevelEntry* e = it->second.front();
            const auto size = templateSize.find(s);
            if (SizeClass(e->width) != s ||
                (size != templateSize.end() && (size->second.x != e->width || size->second.y != e->height)))
                problems.Add("daily", what + ": level " + std::to_string(e->Id) + " is " + std::to_string(e->width) +
                                          "x" + std::to_string(e->height) + ", not the daily template's size");
            ofDay.push_back(e);
        }
        for (const LanguageCode code : levels.Languages()) {
            std::unordered_map<std::string, int32_t> seen;
            for (const LevelEntry* e : ofDay)
                for (const auto w : e->HiddenWords(code)) {
                    auto [it, inserted] = seen.emplace(std::string(w), e->Id);
                    if (!inserted && it->second != e->Id)
                        problems.Add("daily-repeat", "daily " + day + ": the " + std::string(LanguageName(code)) +
                                                         " word " + QuoteForMessage(w) +
                                                         " is hidden in two of the day's levels");
                }
        }
    }
    result.notes.push_back("daily: " + std::to_string(days) + " days from " + options.dailyFrom + " to " +
                           options.dailyTo +
                           " each carry a Small, a Medium and a Big level without a shared hidden word");

    if (!mode.dailyMonthImages) return;
    std::set<int32_t> months;
    for (const auto& m : mode.dailyMonthImages->monthBadges) {
        months.insert(m.month);
        const std::string what = mode.dailyMonthImagesFile + ": month " + std::to_string(m.month);
        if (m.visuals.image.empty() || m.banner.empty() || m.name.empty())
            problems.Add("daily", what + ": needs a name, a visuals image and a banner");
        if (m.rewardTiers.empty()) problems.Add("daily", what + ": no reward tiers");
        for (const std::string* picture : {&m.visuals.image, &m.banner})
            if (!picture->empty() && !PictureExists(options.assetsDir, *picture))
                problems.Add("daily-picture",
                             what + ": no picture " + QuoteForMessage(*picture) + " in " + options.assetsDir);
    }
    if (months.size() != 12)
        problems.Add("daily", mode.dailyMonthImagesFile + ": needs an entry for each of the twelve months");
}

void CheckEvents(const ShippedCatalogue& catalogue, Problems& problems) {
    const GameModeData& mode = catalogue.Mode(GameModeType::Event);
    std::set<std::string> ids;
    if (mode.events.empty()) problems.Add("event", "the event mode lists no event");
    if (!mode.typeLevels->CarriesLanguage(LanguageCode::English))
        problems.Add("event", mode.typeLevels->Folder() +
                                  ": event levels must carry English (events are offered in English only)");
    for (const EventData& e : mode.events) {
        if (!ids.insert(e.Id).second) problems.Add("event", "event " + e.Id + " is listed twice");
        for (size_t i = 0; i < e.eventTiers.size(); ++i) {
            const EventTier& t = e.eventTiers[i];
            const std::string what = "event " + e.Id + " tier " + std::to_string(i);
            // The third completed level finishes a tier and turns its picture sharp.
            if (t.levelPack.packLevels.size() != 3)
                problems.Add("event", what + ": a tier holds three level templates");
            if (t.visual.image.empty() || t.blurredVisual.image.empty())
                problems.Add("event", what + ": needs a visual and a blurred visual");
        }
        const int32_t items = static_cast<int32_t>(e.eventTiers.size()) * 3;
        if (e.rewardTiers.empty()) problems.Add("event", "event " + e.Id + ": no reward tiers");
        for (const auto& r : e.rewardTiers)
            if (r.tier > items)
                problems.Add("event", "event " + e.Id + ": the reward at " + std::to_string(r.tier) +
                                          " items cannot be reached (the tiers give " + std::to_string(items) + ")");
        // The player record keeps only the threshold of the last claim, and an event whose
        // last claim is above 2 counts as completed: free play stops and the end-of-event
        // reminder is dropped. So only the final reward may sit above 2 items, and it has
        // to wait for the last item, or the remaining tiers would be shut early.
        for (size_t i = 0; i + 1 < e.rewardTiers.size(); ++i)
            if (e.rewardTiers[i].tier > 2)
                problems.Add("event", "event " + e.Id + ": claiming the reward at " +
                                          std::to_string(e.rewardTiers[i].tier) +
                                          " items would complete the event before its last reward");
        if (!e.rewardTiers.empty() && e.rewardTiers.back().tier != items)
            problems.Add("event", "event " + e.Id + ": the last reward opens at " +
                                      std::to_string(e.rewardTiers.back().tier) + " items, not with the last of the " +
                                      std::to_string(items) + " items");
    }
}

std::string LevelList(const std::vector<int32_t>& ids) {
    constexpr size_t kShown = 8;
    std::string text;
    for (size_t i = 0; i < ids.size() && i < kShown; ++i) text += (i ? ", " : "") + std::to_string(ids[i]);
    if (ids.size() > kShown) text += " and " + std::to_string(ids.size() - kShown) + " more";
    return text;
}

// Reviewed words, families and the repetition cap, over the index's hidden words.
void CheckVocabulary(const ShippedCatalogue& catalogue, const CatalogueCheckOptions& options, Problems& problems,
                     CatalogueCheckResult& result) {
    std::set<LanguageCode> languageSet;
    for (const auto& store : catalogue.Stores())
        for (const LanguageCode code : store->Languages()) languageSet.insert(code);
    const std::vector<LanguageCode> languages(languageSet.begin(), languageSet.end());
    std::map<LanguageCode, WordRules> rules;
    for (const LanguageCode code : languages) {
        try {
            rules[code] = LoadWordRules((fs::path(options.wordsDir) / std::string(LanguageLocale(code))).string());
        } catch (const DataError& e) {
            problems.Add("word rules", e.what());
        }
    }

    WordUses uses;
    size_t reviewedHits = 0, familyHits = 0;
    for (const GameModeData& mode : catalogue.Modes()) {
        const LevelStore& store = *mode.typeLevels;
        // Event levels come from the event's own lists; the cap is about the candidate lists.
        const bool capped = mode.Type != GameModeType::Event;
        for (const LevelEntry& e : store.Entries()) {
            const std::string what = store.Folder() + ": level " + std::to_string(e.Id);
            for (const LanguageCode code : store.Languages()) {
                const std::string language(LanguageName(code));
                const WordRules& r = rules[code];
                std::vector<std::string> words;
                for (const auto w : e.HiddenWords(code)) words.emplace_back(w);
                for (const std::string& w : words) {
                    if (capped) uses.Add(code, w, e.Id);
                    if (const ReviewedWord* reviewed = r.Reviewed(w)) {
                        ++reviewedHits;
                        problems.Add("reviewed", what + ": the " + language + " hidden word " + QuoteForMessage(w) +
                                                     " is on the reviewed list (" + reviewed->action + ", " +
                                                     reviewed->tag + ": " + reviewed->reason + ")");
                    }
                }
                for (const auto& [a, b] : FamilyPairs(words, r)) {
                    ++familyHits;
                    problems.Add("family", what + ": the " + language + " hidden words " + QuoteForMessage(a) +
                                               " and " + QuoteForMessage(b) + " are of one word family");
                }
            }
        }
    }
    size_t reviewedWords = 0, families = 0;
    for (const auto& [code, r] : rules) {
        reviewedWords += r.ReviewedCount();
        families += r.FamilyCount();
    }
    if (reviewedHits == 0 && familyHits == 0)
        result.notes.push_back("no hidden word is among the " + std::to_string(reviewedWords) +
                               " reviewed words, and no level hides two words of one of the " +
                               std::to_string(families) + " word families");

    CandidatePools pools;
    try {
        pools = LoadCandidatePools(options.wordsDir, languages, rules);
    } catch (const DataError& e) {
        problems.Add("repetition", std::string(e.what()) + "; the repetition cap cannot be checked");
        return;
    }
    const RepetitionCap cap;
    const CapResult capped = ApplyRepetitionCap(uses, pools, cap);
    for (const CapViolation& v : capped.violations) {
        const CapFigure& f = capped.figures.at(v.code).at(CharCount(v.word));
        problems.Add("repetition", "the " + std::string(LanguageName(v.code)) + " word " + QuoteForMessage(v.word) +
                                       " is hidden in " + std::to_string(v.uses) + " levels, above the cap of " +
                                       std::to_string(v.cap) + " for its length (" + std::to_string(f.uses) +
                                       " uses of " + std::to_string(f.candidates) + " candidates): levels " +
                                       LevelList(v.levels));
    }
    if (capped.violations.empty())
        result.notes.push_back("repetition cap: no hidden word of the core and daily levels is used more than max(" +
                               std::to_string(cap.floor) + ", " + std::to_string(cap.factor).substr(0, 3) +
                               " x the mean uses per candidate of its language and length)");
}

}  // namespace

bool BlockList::Blocks(const std::string& word) const {
    return !words.empty() && words.count(ToLowerUnicode(word)) > 0;
}

BlockList LoadBlockList(const std::string& wordsDir, LanguageCode code) {
    BlockList list;
    const fs::path folder = fs::path(wordsDir) / std::string(LanguageLocale(code));
    auto read = [&](const char* name, std::set<std::string>& out) {
        const fs::path path = folder / name;
        std::error_code ec;
        if (!fs::exists(path, ec)) return false;
        std::string text;
        try {
            text = TextFile::Read(path.string());
        } catch (const DataError& e) {
            throw DataError(path.string() + ": " + e.what());
        }
        for (const auto line : SplitLines(text)) {
            const auto word = Trim(line);
            if (word.empty() || word.front() == '#') continue;
            // A line may carry more after the word (a grade, a note); the word is what counts.
            const size_t space = word.find_first_of(" \t");
            out.insert(ToLowerUnicode(word.substr(0, space)));
        }
        return true;
    };
    list.present = read("blocklist.txt", list.words);
    std::set<std::string> allowed;
    read("allowlist.txt", allowed);
    for (const auto& w : allowed) list.words.erase(w);
    return list;
}

CatalogueCheckResult CatalogueChecker::Run(const ShippedCatalogue& catalogue, const CatalogueCheckOptions& options) {
    CatalogueCheckResult result;
    Problems problems(result.problems);

    std::set<LanguageCode> languages;
    for (const auto& store : catalogue.Stores())
        for (const LanguageCode code : store->Languages()) languages.insert(code);
    std::map<LanguageCode, BlockList> blockLists;
    for (int i = 0; i < kLanguageCount; ++i) blockLists[static_cast<LanguageCode>(i)] = {};
    for (const LanguageCode code : languages) {
        const std::string file =
            (fs::path(options.wordsDir) / std::string(LanguageLocale(code)) / "blocklist.txt").string();
        try {
            blockLists[code] = LoadBlockList(options.wordsDir, code);
        } catch (const DataError& e) {
            problems.Add("blocklist", e.what());
            continue;
        }
        if (!blockLists[code].present)
            problems.Add("blocklist", file + " is missing: the " + std::string(LanguageName(code)) +
                                          " hidden and bonus words cannot be checked against a block list");
        else
            result.notes.push_back(std::string(LanguageName(code)) + ": " +
                                   std::to_string(blockLists[code].words.size()) +
                                   " blocked words (blocklist.txt without allowlist.txt)");
    }

    const auto modes = CollectPacks(catalogue);
    CheckLevels(catalogue, blockLists, problems, result);
    CheckTemplates(modes, problems, result);
    CheckCounts(modes, problems, result);
    CheckPackWords(modes, problems, result);
    CheckVocabulary(catalogue, options, problems, result);
    CheckDaily(catalogue, options, problems, result);
    CheckEvents(catalogue, problems);
    problems.Finish();
    return result;
}

}  // namespace plimsy
