// A tiny design for the catalogue plan and build, in a temporary data folder: English only,
// two core packs of small boards, a two-day daily range and no event. The generation jobs are
// not run: FillJobs writes levels of each job's kind into its folder, with hidden words that
// never repeat unless a test makes them, so a plan and a build take milliseconds.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelGeneration/catalogue/CatalogueBuild.h"
#include "LevelGeneration/catalogue/CataloguePlan.h"
#include "LevelGeneration/LevelDefinition.h"

namespace plimsy::test {

class AuthoringFixture {
public:
    explicit AuthoringFixture(const std::string& name);
    ~AuthoringFixture();

    nlohmann::json design;  // change it, then WriteDesign()
    void WriteDesign() const;

    const std::string& DataDir() const { return dataDir_; }
    std::string WorkDir() const { return dataDir_ + "/work"; }
    std::string Path(const std::string& relative) const { return dataDir_ + "/" + relative; }
    void Write(const std::string& relative, const std::string& text) const;
    std::string Read(const std::string& relative) const;

    CataloguePlanOptions PlanOptions() const;
    CatalogueBuildOptions BuildOptions() const;
    // Plans with PlanOptions() and fails the test when the plan is refused.
    CataloguePlanResult Plan() const;

    // A level of the kind, one sequence per row, each row a word not used before (or the
    // given words, first rows first).
    LevelDefinition Level(int32_t id, const LevelKind& kind, const std::vector<std::string>& words = {});
    // Writes every planned level of every job (or of the jobs with that role).
    void FillJobs(const CataloguePlanResult& plan, const std::string& role = "");
    void FillJob(const CatalogueJob& job, int count);

private:
    std::string NextWord(int length);
    std::string dataDir_;
    int words_ = 0;
};

}  // namespace plimsy::test
