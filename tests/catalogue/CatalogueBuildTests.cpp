// The catalogue build on the tiny design of AuthoringFixture, from batches written by the
// fixture: the stores it writes, the tutorial rule, the days, the block lists, the counts it
// insists on, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "LevelGeneration/catalogue/AuthoringFiles.h"
#include "AuthoringFixture.h"
#include "LevelGeneration/catalogue/LevelStore.h"
#include "LevelGeneration/Text.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;
using test::AuthoringFixture;

// Every file under the folder with its bytes.
std::map<std::string, std::string> Snapshot(const AuthoringFixture& f, const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(f.Path(folder)))
        if (item.is_regular_file()) {
            const std::string relative = fs::relative(item.path(), f.DataDir()).string();
            files[relative] = f.Read(relative);
        }
    return files;
}

std::vector<const CatalogueJob*> JobsWithRole(const CataloguePlanResult& plan, const std::string& role) {
    std::vector<const CatalogueJob*> jobs;
    for (const CatalogueJob& j : plan.jobs)
        if (j.role == role) jobs.push_back(&j);
    return jobs;
}

std::string LevelPath(const CatalogueJob& job, int k) {
    return job.output + "/level-" + std::to_string(job.firstId + k) + ".json";
}

std::vector<std::string> HiddenWords(const LevelDefinition& level) {
    std::vector<std::string> words;
    for (const auto& s : level.sequences) words.push_back(s.words.at(0).word);
    return words;
}

CatalogueBuildResult Build(const AuthoringFixture& f, bool force = false, bool newTutorial = false) {
    CatalogueBuildOptions options = f.BuildOptions();
    options.force = force;
    options.newTutorial = newTutorial;
    return BuildCatalogue(options);
}

TEST(CatalogueBuildTest, WritesEveryStoreFromTheBatchesAndIsRepeatable) {
    AuthoringFixture f("build-stores");
    const CataloguePlanResult plan = f.Plan();
    f.FillJobs(plan);
    std::vector<std::pair<size_t, size_t>> progress;
    CatalogueBuildOptions options = f.BuildOptions();
    options.onProgress = [&](size_t done, size_t total) { progress.emplace_back(done, total); };
    const CatalogueBuildResult built = BuildCatalogue(options);
    ASSERT_TRUE(built.Ok()) << *built.error;
    EXPECT_TRUE(built.shortKinds.empty());
    EXPECT_TRUE(built.shortJobs.empty());
    ASSERT_EQ(progress.size(), plan.jobs.size() + 1);
    EXPECT_EQ(progress.front(), std::make_pair(size_t{0}, plan.jobs.size()));
    EXPECT_EQ(progress.back(), std::make_pair(plan.jobs.size(), plan.jobs.size()));

    size_t pool = 0, days = 0;
    for (const CatalogueJob& j : plan.jobs) {
        if (j.role == "pool" && j.mode == "core") pool += static_cast<size_t>(j.count);
        if (j.mode == "daily") days += static_cast<size_t>(j.count);
    }
    const LevelStore core = LevelStore::Open(f.Path("levels/core"));
    EXPECT_EQ(core.Entries().size(), pool + 2);  // the pools and the two tutorial levels
    EXPECT_EQ(built.stores.at("core").levels, core.Entries().size());
    EXPECT_EQ(LevelStore::Open(f.Path("levels/daily")).Entries().size(), days);
    EXPECT_EQ(built.stores.at("event").levels, 0u);

    // The same batches give the same bytes, the tutorial picked again included.
    const auto first = Snapshot(f, "levels"), tutorial = Snapshot(f, "catalogue/tutorial");
    ASSERT_TRUE(Build(f, false, true).Ok());
    EXPECT_EQ(Snapshot(f, "levels"), first);
    EXPECT_EQ(Snapshot(f, "catalogue/tutorial"), tutorial);
}

// Once shipped, the tutorial boards stay however the candidates change; only newTutorial
// picks them again.
TEST(CatalogueBuildTest, KeepsTheShippedTutorialUnlessAskedToPickAnew) {
    AuthoringFixture f("build-tutorial");
    const CataloguePlanResult plan = f.Plan();
    f.FillJobs(plan);
    const CatalogueBuildResult picked = Build(f);
    ASSERT_TRUE(picked.Ok()) << *picked.error;
    EXPECT_FALSE(picked.tutorialKept);
    ASSERT_EQ(picked.tutorialFiles.size(), 2u);
    const auto shipped = Snapshot(f, "catalogue/tutorial");
    const LevelDefinition first = LoadLevelFile(f.Path("catalogue/tutorial/level-1.json"));
    EXPECT_EQ(first.Id, 1);
    EXPECT_EQ(first.name, "tutorial-1");
    EXPECT_TRUE(first.showHint);
    EXPECT_FALSE(first.useAsRandomLevel);

    f.FillJobs(plan, "tutorial");  // new words in every candidate
    const CatalogueBuildResult kept = Build(f);
    ASSERT_TRUE(kept.Ok()) << *kept.error;
    EXPECT_TRUE(kept.tutorialKept);
    EXPECT_EQ(Snapshot(f, "catalogue/tutorial"), shipped);
    EXPECT_NE(LevelStore::Open(f.Path("levels/core")).Find(1), nullptr);

    const CatalogueBuildResult anew = Build(f, false, true);
    ASSERT_TRUE(anew.Ok()) << *anew.error;
    EXPECT_FALSE(anew.tutorialKept);
    EXPECT_NE(Snapshot(f, "catalogue/tutorial"), shipped);
    EXPECT_EQ(LoadLevelFile(f.Path("catalogue/tutorial/level-2.json")).Id, 2);
}

// Of the candidates, the lowest sum of candidate-list grades wins, and a level sharing a word
// with one already picked is passed over; unlisted words count worst.
TEST(CatalogueBuildTest, PicksTheTutorialWithTheCommonestWordsSharingNone) {
    AuthoringFixture f("build-tutorial-pick");
    f.Write("words/en/nouns.txt", "cat 0\ndog 0\nowl 0\nemu 1\nfox 1\nyak 1\nbee 2\nbat 2\nelk 2\n");
    const CataloguePlanResult plan = f.Plan();
    f.FillJobs(plan);
    const CatalogueJob& job = *JobsWithRole(plan, "tutorial").at(0);
    const LevelKind kind = job.kind;
    // In file order: grade sums 6, 2 (shares "cat" with the best), 3, 0.
    const std::vector<std::vector<std::string>> candidates = {{"bee", "bat", "elk"},
                                                              {"cat", "emu", "fox"},
                                                              {"emu", "fox", "yak"},
                                                              {"cat", "dog", "owl"}};
    for (size_t k = 0; k < candidates.size(); ++k)
        SaveLevelFile(LevelPath(job, static_cast<int>(k)),
                      f.Level(job.firstId + static_cast<int>(k), kind, candidates[k]));

    const CatalogueBuildResult built = Build(f);
    ASSERT_TRUE(built.Ok()) << *built.error;
    EXPECT_EQ(HiddenWords(LoadLevelFile(f.Path("catalogue/tutorial/level-1.json"))),
              (std::vector<std::string>{"cat", "dog", "owl"}));
    EXPECT_EQ(HiddenWords(LoadLevelFile(f.Path("catalogue/tutorial/level-2.json"))),
              (std::vector<std::string>{"emu", "fox", "yak"}));
}

// A Small, a Medium and a Big level for each day of the range, the three sharing no hidden
// word; the day levels left over stay undated.
TEST(CatalogueBuildTest, GivesEachDayThreeSizesSharingNoWord) {
    AuthoringFixture f("build-days");
    const CataloguePlanResult plan = f.Plan();
    f.FillJobs(plan);
    const CatalogueJob& small = *JobsWithRole(plan, "day-Small").at(0);
    const CatalogueJob& medium = *JobsWithRole(plan, "day-Medium").at(0);
    // The first Medium level shares a word with the first Small one, so the first day takes
    // the second Medium level.
    const std::string shared = HiddenWords(LoadLevelFile(LevelPath(small, 0))).at(0);
    SaveLevelFile(LevelPath(medium, 0), f.Level(medium.firstId, medium.kind, {shared}));

    const CatalogueBuildResult built = Build(f);
    ASSERT_TRUE(built.Ok()) << *built.error;
    const LevelStore daily = LevelStore::Open(f.Path("levels/daily"));
    std::map<std::string, std::map<DailyLevelSize, int32_t>> days;
    std::map<std::string, std::set<std::string>> dayWords;
    std::set<int32_t> dayIds;
    for (const CatalogueJob& j : plan.jobs)
        if (j.role.rfind("day-", 0) == 0)
            for (int k = 0; k < j.count; ++k) dayIds.insert(j.firstId + k);
    size_t undated = 0;
    for (const LevelEntry& e : daily.Entries()) {
        if (e.dailyDate.empty()) {
            undated += dayIds.count(e.Id);
            continue;
        }
        EXPECT_TRUE(days[e.dailyDate].emplace(e.dailySize, e.Id).second) << e.dailyDate;
        for (const auto w : e.HiddenWords(LanguageCode::English))
            EXPECT_TRUE(dayWords[e.dailyDate].insert(std::string(w)).second) << e.dailyDate << " repeats " << w;
    }
    ASSERT_EQ(days.size(), 2u);
    for (const auto& [day, sizes] : days) EXPECT_EQ(sizes.size(), 3u) << day;
    EXPECT_EQ(days["2027-01-01"][DailyLevelSize::Small], small.firstId);
    EXPECT_EQ(days["2027-01-01"][DailyLevelSize::Medium], medium.firstId + 1);
    EXPECT_EQ(days["2027-01-02"][DailyLevelSize::Medium], medium.firstId);
    EXPECT_EQ(undated, 3u);
}

// Day -> its dated sizes, from the built daily store.
std::map<std::string, std::set<DailyLevelSize>> DatedDays(const AuthoringFixture& f) {
    std::map<std::string, std::set<DailyLevelSize>> days;
    const LevelStore store = LevelStore::Open(f.Path("levels/daily"));
    for (const LevelEntry& e : store.Entries()) {
        if (!e.dailyDate.empty()) {
            EXPECT_TRUE(days[e.dailyDate].insert(e.dailySize).second) << e.dailyDate;
        }
    }
    return days;
}

// The dated days can run past the design's end: planned for (more day levels), or at build time
// from the spare undated ones; too few spare ones stop the build.
TEST(CatalogueBuildTest, DailyUntilDatesDaysPastTheDesign) {
    {
        AuthoringFixture f("build-until-spare");
        f.FillJobs(f.Plan());
        CatalogueBuildOptions options = f.BuildOptions();
        options.dailyUntil = "2027-01-03";
        const CatalogueBuildResult built = BuildCatalogue(options);
        ASSERT_TRUE(built.Ok()) << *built.error << testing::PrintToString(built.shortKinds);
        const auto days = DatedDays(f);
        ASSERT_EQ(days.size(), 3u);
        EXPECT_EQ(days.at("2027-01-03").size(), 3u);

        options.dailyUntil = "2027-01-09";
        const CatalogueBuildResult refused = BuildCatalogue(options);
        ASSERT_FALSE(refused.Ok());
        EXPECT_NE(testing::PrintToString(refused.shortKinds).find("day levels missing"), std::string::npos);
    }
    {
        AuthoringFixture f("build-until-planned");
        CataloguePlanOptions planOptions = f.PlanOptions();
        planOptions.dailyUntil = "2027-01-09";
        planOptions.scale = 1;  // the fixture's scale leaves every day batch at its minimum
        const CataloguePlanResult plan = PlanCatalogue(planOptions);
        ASSERT_FALSE(plan.error) << *plan.error;
        f.FillJobs(plan);
        CatalogueBuildOptions options = f.BuildOptions();
        options.dailyUntil = "2027-01-09";
        const CatalogueBuildResult built = BuildCatalogue(options);
        ASSERT_TRUE(built.Ok()) << *built.error << testing::PrintToString(built.shortKinds);
        const auto days = DatedDays(f);
        ASSERT_EQ(days.size(), 9u);
        for (const auto& [day, sizes] : days) EXPECT_EQ(sizes.size(), 3u) << day;
    }
    for (const char* until : {"2027-13-01", "2026-12-31"}) {
        AuthoringFixture f("build-until-bad");
        f.FillJobs(f.Plan());
        CatalogueBuildOptions options = f.BuildOptions();
        options.dailyUntil = until;
        const CatalogueBuildResult refused = BuildCatalogue(options);
        ASSERT_FALSE(refused.Ok()) << until;
        EXPECT_NE(refused.error->find("--daily-until"), std::string::npos) << *refused.error;
    }
}

TEST(CatalogueBuildTest, BlockedHiddenWordsDropTheLevelAndBlockedBonusWordsLeaveIt) {
    AuthoringFixture f("build-blocked");
    f.Write("words/en/blocklist.txt", "# screened\nzzz\nqqq\nok\n");
    f.Write("words/en/allowlist.txt", "ok\n");
    const CataloguePlanResult plan = f.Plan();
    f.FillJobs(plan);
    const CatalogueJob& job = *JobsWithRole(plan, "pool").at(0);
    SaveLevelFile(LevelPath(job, 0), f.Level(job.firstId, job.kind, {"zzz"}));
    LevelDefinition kept = f.Level(job.firstId + 1, job.kind);
    kept.allWords.at(0).CreateTrie({"qqq", "ok", "tea"});
    SaveLevelFile(LevelPath(job, 1), kept);

    const CatalogueBuildResult built = Build(f, true);
    ASSERT_TRUE(built.Ok()) << *built.error;
    EXPECT_EQ(built.droppedForBlockedHiddenWords, 1u);
    EXPECT_EQ(built.removedBlockedBonusWords, 1u);
    EXPECT_EQ(built.unscreened.size(), static_cast<size_t>(kLanguageCount - 1));
    EXPECT_EQ(std::count(built.unscreened.begin(), built.unscreened.end(), LanguageCode::English), 0);

    const LevelStore store = LevelStore::Open(f.Path("levels/" + job.mode));
    EXPECT_EQ(store.Find(job.firstId), nullptr);
    const LevelEntry* entry = store.Find(job.firstId + 1);
    ASSERT_NE(entry, nullptr);
    LevelDefinition stored = store.LoadLevel(*entry);
    std::vector<std::string> bonus;
    for (const auto& w : stored.allWords.at(0).Trie().AllWords()) bonus.push_back(U32ToUtf8(w));
    std::sort(bonus.begin(), bonus.end());
    EXPECT_EQ(bonus, (std::vector<std::string>{"ok", "tea"}));
}

// Short batches are reported; short kinds stop the build before any store is written unless
// forced.
TEST(CatalogueBuildTest, ShortKindsStopTheBuildUnlessForced) {
    AuthoringFixture f("build-short");
    const CataloguePlanResult plan = f.Plan();
    f.FillJobs(plan);
    const CatalogueJob& job = *JobsWithRole(plan, "pool").at(0);
    fs::remove_all(job.output);

    const CatalogueBuildResult refused = Build(f);
    ASSERT_FALSE(refused.Ok());
    EXPECT_NE(refused.error->find("kinds of level are short"), std::string::npos) << *refused.error;
    ASSERT_EQ(refused.shortJobs.size(), 1u);
    EXPECT_EQ(refused.shortJobs[0].name, job.name);
    EXPECT_EQ(refused.shortJobs[0].made, 0u);
    EXPECT_EQ(refused.shortJobs[0].count, job.count);
    // Named by mode, size and difficulty; the pool served both candidate-set flags.
    const std::string kind = job.mode + " " + std::to_string(job.kind.width) + "x" + std::to_string(job.kind.height) +
                             " " + std::string(DifficultyName(job.kind.difficulty)) + " ";
    EXPECT_TRUE(std::any_of(refused.shortKinds.begin(), refused.shortKinds.end(),
                            [&](const std::string& s) {
                                return s.rfind(kind, 0) == 0 && s.find(": 0 of ") != std::string::npos;
                            }))
        << kind << " in " << testing::PrintToString(refused.shortKinds);
    EXPECT_FALSE(fs::exists(f.Path("levels")));

    const CatalogueBuildResult forced = Build(f, true);
    ASSERT_TRUE(forced.Ok()) << *forced.error;
    EXPECT_EQ(forced.shortKinds, refused.shortKinds);
    EXPECT_TRUE(fs::exists(f.Path("levels/core/index.tsv.gz")));
}

TEST(CatalogueBuildTest, RefusesMissingAndBrokenInputsNamingTheProblem) {
    struct Case {
        const char* what;
        std::function<void(AuthoringFixture&, const CataloguePlanResult&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no manifest", [](auto& f, auto&) { fs::remove(f.Path("work/manifest.json")); }, "manifest.json: cannot open"},
        {"design gone", [](auto& f, auto&) { fs::remove(f.Path("catalogue/design.json")); },
         "design.json: cannot open"},
        {"broken level",
         [](auto&, const CataloguePlanResult& plan) {
             std::ofstream(LevelPath(*JobsWithRole(plan, "pool").at(0), 0)) << "{\"Id\": ";
         },
         "level-"},
        {"candidates share a word",
         [](auto& f, const CataloguePlanResult& plan) {
             for (const CatalogueJob* job : JobsWithRole(plan, "tutorial"))
                 for (int k = 0; k < job->count; ++k)
                     SaveLevelFile(LevelPath(*job, k), f.Level(job->firstId + k, job->kind, {"cat"}));
         },
         "only 1 tutorial levels without a shared word were made, 2 needed"},
        {"shipped tutorial now blocked",
         [](auto& f, const CataloguePlanResult& plan) {
             const CatalogueJob& job = *JobsWithRole(plan, "tutorial").at(0);
             fs::create_directories(f.Path("catalogue/tutorial"));
             for (int k = 1; k <= 2; ++k)
                 SaveLevelFile(f.Path("catalogue/tutorial/level-" + std::to_string(k) + ".json"),
                               f.Level(k, job.kind, {"zzz"}));
             f.Write("words/en/blocklist.txt", "zzz\n");
         },
         "tutorial/level-1.json: a hidden word is now on a block list"},
    };
    for (const Case& c : cases) {
        AuthoringFixture f("build-refuses");
        const CataloguePlanResult plan = f.Plan();
        f.FillJobs(plan);
        c.spoil(f, plan);
        const CatalogueBuildResult built = Build(f, true);
        ASSERT_FALSE(built.Ok()) << c.what;
        EXPECT_NE(built.error->find(c.message), std::string::npos) << c.what << ": " << *built.error;
        EXPECT_FALSE(fs::exists(f.Path("levels"))) << c.what;
    }
}

}  // namespace
}  // namespace plimsy
