#include "AuthoringFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "LevelGeneration/catalogue/AuthoringFiles.h"

namespace plimsy::test {

namespace fs = std::filesystem;
using nlohmann::json;

AuthoringFixture::AuthoringFixture(const std::string& name) {
    dataDir_ = (fs::temp_directory_path() / ("plimsy-authoring-" + name + "-" + std::to_string(getpid()))).string();
    fs::remove_all(dataDir_);
    design = json::parse(R"({
      "seed": 7,
      "languages": ["en"],
      "ids": {"tutorial": 1, "tutorialScratch": 900, "core": 1000, "daily": 100000, "event": 200000},
      "core": {
        "output": "core-packs.json",
        "tutorial": {"levels": 2, "width": 3, "height": 3},
        "schedule": [{"from": 0, "to": 1, "templates": 4, "widthMin": 3, "widthMax": 4, "heightMax": 4}],
        "randomSize": {"fromPack": 99, "place": 0},
        "randomDifficulty": {"fromPack": 99},
        "set2FromPack": 1,
        "chapters": [{"name": "Fields", "from": 0, "to": 1, "particles": "fx_pollen", "background": "bg_fields"}],
        "comingSoon": {"image": "pack_soon", "color": "#B0B0B0", "names": {"en": "Soon"}},
        "packs": [{"slug": "first", "color": "#9ED9B0", "names": {"en": "First"}},
                  {"slug": "second", "color": "#102030", "names": {"en": "Second"}}]
      },
      "daily": {
        "output": "daily-packs.json", "from": "2027-01-01", "to": "2027-01-02",
        "image": "pack_daily", "color": "#F2B84B", "background": "bg_daily", "names": {"en": "Daily"},
        "templates": [{"width": 3, "height": 3, "difficulty": "Easy"}, {"width": 4, "height": 4, "difficulty": "Medium"},
                      {"width": 6, "height": 6, "difficulty": "Hard"}]
      },
      "events": []
    })");
    WriteDesign();
    Write("words/en/nouns.txt", "");
}

AuthoringFixture::~AuthoringFixture() {
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

void AuthoringFixture::WriteDesign() const { Write("catalogue/design.json", design.dump(2)); }

void AuthoringFixture::Write(const std::string& relative, const std::string& text) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    std::ofstream(Path(relative), std::ios::binary) << text;
}

std::string AuthoringFixture::Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

CataloguePlanOptions AuthoringFixture::PlanOptions() const {
    CataloguePlanOptions options;
    options.dataDir = dataDir_;
    options.workDir = WorkDir();
    options.secondSet = SecondSetChoice::No;
    // The coming-soon pack asks for every big board; a twentieth of each count keeps the
    // fixture small and every kind present.
    options.scale = 0.05;
    return options;
}

CatalogueBuildOptions AuthoringFixture::BuildOptions() const {
    CatalogueBuildOptions options;
    options.dataDir = dataDir_;
    options.workDir = WorkDir();
    return options;
}

CataloguePlanResult AuthoringFixture::Plan() const {
    CataloguePlanResult plan = PlanCatalogue(PlanOptions());
    EXPECT_TRUE(plan.Ok()) << plan.error.value_or("");
    return plan;
}

std::string AuthoringFixture::NextWord(int length) {
    // The counter in base 26, so no two words of the fixture are the same.
    std::string word(static_cast<size_t>(length), 'a');
    for (int n = words_++, i = length - 1; n > 0 && i >= 0; n /= 26, --i)
        word[static_cast<size_t>(i)] = static_cast<char>('a' + n % 26);
    return word;
}

LevelDefinition AuthoringFixture::Level(int32_t id, const LevelKind& kind, const std::vector<std::string>& words) {
    LevelDefinition level;
    level.Id = id;
    level.name = "level-" + std::to_string(id);
    level.width = kind.width;
    level.height = kind.height;
    level.difficulty = kind.difficulty;
    level.nounSetUsed = kind.set2 ? 1 : 0;
    for (int32_t y = 0; y < kind.height; ++y) {
        Sequence s;
        const std::string word = static_cast<size_t>(y) < words.size() ? words[static_cast<size_t>(y)]
                                                                       : NextWord(kind.width);
        for (int32_t x = 0; x < static_cast<int32_t>(word.size()) && x < kind.width; ++x) s.positions.push_back({x, y});
        s.words.push_back({LanguageCode::English, word});
        level.sequences.push_back(std::move(s));
    }
    LevelWords bonus;
    bonus.code = LanguageCode::English;
    bonus.CreateTrie({});
    level.allWords.push_back(std::move(bonus));
    return level;
}

void AuthoringFixture::FillJob(const CatalogueJob& job, int count) {
    fs::create_directories(job.output);
    for (int i = 0; i < count; ++i) {
        const int32_t id = job.firstId + i;
        SaveLevelFile(job.output + "/level-" + std::to_string(id) + ".json", Level(id, job.kind));
    }
}

void AuthoringFixture::FillJobs(const CataloguePlanResult& plan, const std::string& role) {
    for (const CatalogueJob& job : plan.jobs)
        if (role.empty() || job.role == role) FillJob(job, job.count);
}

}  // namespace plimsy::test
