// The catalogue plan on the tiny design of AuthoringFixture: what it writes, how batches keep
// their seeds and ids, how a resumed plan goes on with the missing levels, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "AuthoringFixture.h"

namespace plimsy {
namespace {

using nlohmann::json;
using test::AuthoringFixture;

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

std::map<std::string, int32_t> SeedsByName(const CataloguePlanResult& plan) {
    std::map<std::string, int32_t> seeds;
    for (const CatalogueJob& j : plan.jobs) seeds[j.name] = j.seed;
    return seeds;
}

TEST(CataloguePlanTest, WritesTheBundlesAndOneCommandPerJob) {
    AuthoringFixture f("plan-writes");
    const CataloguePlanResult plan = f.Plan();

    const json core = json::parse(f.Read("catalogue/core-packs.json"));
    ASSERT_EQ(core["allGamePacks"].size(), 1u);
    const json& packs = core["allGamePacks"][0]["packs"];
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[1]["packLevels"].size(), 4u);
    // The first pack's opening places are served by the tutorial levels the build keeps.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(packs[0]["packLevels"][k]["overrideLevels"][0]["levelRef"],
                  "tutorial/level-" + std::to_string(k + 1) + ".json");
    EXPECT_FALSE(packs[0]["packLevels"][2].contains("overrideLevels"));
    EXPECT_EQ(core["comingSoonPack"]["packs"][0]["comingSoonPack"], true);
    const json daily = json::parse(f.Read("catalogue/daily-packs.json"));
    EXPECT_EQ(daily["allGamePacks"][0]["packs"][0]["packLevels"].size(), 3u);

    const json manifest = json::parse(f.Read("work/manifest.json"));
    EXPECT_EQ(manifest["jobs"].size(), plan.jobs.size());
    EXPECT_FALSE(manifest["needs"].empty());
    EXPECT_EQ(Lines(f.Read("work/jobs.txt")), plan.jobs.size());
    EXPECT_EQ(plan.pendingCommands.size(), plan.jobs.size());

    std::map<std::string, int> levelsByRole;
    for (const CatalogueJob& j : plan.jobs) levelsByRole[j.role] += j.count;
    EXPECT_EQ(levelsByRole["tutorial"], 2 * 20);  // candidates are not scaled: the pick needs choice
    for (const char* day : {"day-Small", "day-Medium", "day-Big"}) EXPECT_EQ(levelsByRole[day], 3) << day;
    EXPECT_GT(levelsByRole["pool"], 0);

    // Ids never overlap, and each mode's stay in its range.
    const std::map<std::string, std::pair<int, int>> ranges = {{"core", {900, 100000}}, {"daily", {100000, 200000}}};
    std::set<int> ids;
    for (const CatalogueJob& j : plan.jobs)
        for (int id = j.firstId; id < j.firstId + j.count; ++id) {
            EXPECT_TRUE(ids.insert(id).second) << j.name << " reuses id " << id;
            EXPECT_GE(id, ranges.at(j.mode).first) << j.name;
            EXPECT_LT(id, ranges.at(j.mode).second) << j.name;
        }

    for (const std::string& line : plan.pendingCommands) {
        // Every job spreads its draws; the fixture's tunings set no three-letter rule.
        EXPECT_EQ(line.rfind("generate -l English --spread 1.600 --size ", 0), 0u) << line;
        EXPECT_EQ(line.find("--three-letter-places"), std::string::npos) << line;
        EXPECT_NE(line.find(" -o " + plan.workDir + "/levels/"), std::string::npos) << line;
    }
}

TEST(CataloguePlanTest, TheSameDesignGivesTheSameFilesAndBatchesKeepTheirSeeds) {
    AuthoringFixture f("plan-seeds");
    const CataloguePlanResult first = f.Plan();
    const std::string packs = f.Read("catalogue/core-packs.json"), manifest = f.Read("work/manifest.json");
    const CataloguePlanResult again = f.Plan();
    EXPECT_EQ(f.Read("catalogue/core-packs.json"), packs);
    EXPECT_EQ(f.Read("work/manifest.json"), manifest);
    EXPECT_EQ(again.pendingCommands, first.pendingCommands);

    // Another daily template adds batches; those already planned keep their seeds.
    f.design["daily"]["templates"].push_back({{"width", 8}, {"height", 8}, {"difficulty", "Easy"}});
    f.WriteDesign();
    const auto grown = SeedsByName(f.Plan());
    const auto before = SeedsByName(first);
    EXPECT_GT(grown.size(), before.size());
    for (const auto& [name, seed] : before) {
        ASSERT_TRUE(grown.count(name)) << name;
        EXPECT_EQ(grown.at(name), seed) << name;
    }

    f.design["seed"] = 8;
    f.WriteDesign();
    const auto reseeded = SeedsByName(f.Plan());
    // Another seed also draws other coming-soon templates, so only the batches of both
    // plans compare.
    size_t common = 0;
    for (const auto& [name, seed] : before)
        if (reseeded.count(name)) {
            ++common;
            EXPECT_NE(reseeded.at(name), seed) << name;
        }
    EXPECT_GT(common, 0u);
    EXPECT_NE(f.Read("catalogue/core-packs.json"), packs);
}

TEST(CataloguePlanTest, PendingOnlyGoesOnWhereABatchStopped) {
    AuthoringFixture f("plan-pending");
    const CataloguePlanResult plan = f.Plan();
    f.FillJobs(plan);
    const auto stopped = std::find_if(plan.jobs.begin(), plan.jobs.end(),
                                      [](const CatalogueJob& j) { return j.count > 1; });
    ASSERT_NE(stopped, plan.jobs.end());
    std::filesystem::remove_all(stopped->output);
    f.FillJob(*stopped, 1);

    CataloguePlanOptions options = f.PlanOptions();
    options.pendingOnly = true;
    const CataloguePlanResult resumed = PlanCatalogue(options);
    ASSERT_TRUE(resumed.Ok()) << *resumed.error;
    ASSERT_EQ(resumed.pendingCommands.size(), 1u);
    const std::string& line = resumed.pendingCommands[0];
    EXPECT_NE(line.find(" -n " + std::to_string(stopped->count - 1) + " "), std::string::npos) << line;
    EXPECT_NE(line.find("--first-id " + std::to_string(stopped->firstId + 1) + " "), std::string::npos) << line;
    // A fresh seed, so the rerun does not meet the layout the batch gave up on.
    EXPECT_EQ(line.find("--seed " + std::to_string(stopped->seed) + " "), std::string::npos) << line;
    EXPECT_EQ(resumed.jobs.size(), plan.jobs.size());
}

TEST(CataloguePlanTest, TheSecondCandidateSetIsUsedWhenChosenOrWhenEveryLanguageHasIt) {
    struct Case {
        SecondSetChoice choice;
        bool listShipped;
        bool expected;
    };
    for (const Case& c : {Case{SecondSetChoice::No, true, false}, Case{SecondSetChoice::Yes, false, true},
                          Case{SecondSetChoice::Auto, true, true}, Case{SecondSetChoice::Auto, false, false}}) {
        AuthoringFixture f("plan-set2");
        f.Write("authoring/game-definitions.json", R"({"dictionaries": [{"language": 0, "nounsSet2": "nouns2.txt"}]})");
        if (c.listShipped) f.Write("authoring/nouns2.txt", "owl 0\n");
        CataloguePlanOptions options = f.PlanOptions();
        options.secondSet = c.choice;
        const CataloguePlanResult plan = PlanCatalogue(options);
        ASSERT_TRUE(plan.Ok()) << *plan.error;
        EXPECT_EQ(plan.secondSet, c.expected) << static_cast<int>(c.choice) << " " << c.listShipped;
        const bool set2Jobs = std::any_of(plan.jobs.begin(), plan.jobs.end(), [](const CatalogueJob& j) {
            return j.kind.set2 && std::find(j.args.begin(), j.args.end(), "--set2") != j.args.end();
        });
        EXPECT_EQ(set2Jobs, c.expected);
    }
}

TEST(CataloguePlanTest, RefusesBadOptionsAndDesignsNamingTheProblem) {
    struct Case {
        const char* what;
        std::function<void(AuthoringFixture&, CataloguePlanOptions&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no work folder", [](auto&, auto& o) { o.workDir.clear(); }, "give the work folder"},
        {"zero scale", [](auto&, auto& o) { o.scale = 0; }, "the scale must be above 0"},
        {"missing design", [](auto& f, auto& o) { o.designPath = f.Path("catalogue/none.json"); },
         "none.json: cannot open"},
        {"malformed design", [](auto& f, auto&) { f.Write("catalogue/design.json", "{"); },
         "design.json: malformed JSON"},
        {"no seed", [](auto& f, auto&) { f.design.erase("seed"); }, "design.json: seed is missing"},
        {"unknown locale", [](auto& f, auto&) { f.design["languages"] = {"xx"}; }, "unknown locale \"xx\""},
        {"bad colour", [](auto& f, auto&) { f.design["core"]["packs"][1]["color"] = "green"; },
         "packs[1]: bad colour \"green\""},
        {"pack without chapter", [](auto& f, auto&) { f.design["core"]["chapters"][0]["to"] = 0; },
         "packs[1]: no chapter covers this pack"},
        {"days out of order", [](auto& f, auto&) { f.design["daily"]["to"] = "2026-12-31"; },
         "daily: from and to must be yyyy-MM-dd, in order"},
        {"overlapping ids", [](auto& f, auto&) { f.design["ids"]["core"] = 920; }, "the id ranges overlap"},
    };
    for (const Case& c : cases) {
        AuthoringFixture f("plan-refuses");
        CataloguePlanOptions options = f.PlanOptions();
        c.spoil(f, options);
        if (f.Read("catalogue/design.json") != "{") f.WriteDesign();
        const CataloguePlanResult plan = PlanCatalogue(options);
        ASSERT_FALSE(plan.Ok()) << c.what;
        EXPECT_NE(plan.error->find(c.message), std::string::npos) << c.what << ": " << *plan.error;
    }
}

}  // namespace
}  // namespace plimsy
