#include "CatalogueCopy.h"

#include <filesystem>

#include "AuthoringFiles.h"
#include "CatalogueJson.h"

namespace plimsy {

namespace fs = std::filesystem;

void RebaseLevelRefs(GamePackBundle& bundle, const std::string& fromPath, const std::string& toPath) {
    std::error_code ec;
    const fs::path inDir = fs::weakly_canonical(fs::absolute(fs::path(fromPath)).parent_path(), ec);
    const fs::path outDir = fs::weakly_canonical(fs::absolute(fs::path(toPath)).parent_path(), ec);
    if (inDir == outDir) return;
    auto rebase = [&](PackCollection& collection) {
        for (auto& pack : collection.packs)
            for (auto& t : pack.packLevels)
                for (auto& o : t.overrideLevels) {
                    if (o.levelRef.empty()) continue;
                    const fs::path rel = (inDir / o.levelRef).lexically_normal().lexically_relative(outDir);
                    if (rel.empty() || *rel.begin() == "..")
                        throw DataError(toPath + ": the level file " + o.levelRef +
                                        " would lie outside the new catalogue's folder; write the catalogue into a "
                                        "folder that holds its level files");
                    o.levelRef = rel.generic_string();
                }
    };
    for (auto& c : bundle.allGamePacks) rebase(c);
    rebase(bundle.comingSoonPack);
}

void SaveCatalogueCopy(GamePackBundle& bundle, const std::string& fromPath, const std::string& toPath) {
    RebaseLevelRefs(bundle, fromPath, toPath);
    try {
        ValidateCatalogue(bundle);
    } catch (const DataError& e) {
        throw DataError(toPath + ": would not be a valid catalogue: " + e.what());
    }
    WriteAuthoringFile(toPath, CatalogueToJson(bundle) + "\n");
}

}  // namespace plimsy
