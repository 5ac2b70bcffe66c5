// e2e_seed_record DIR PATCH.json: merges a JSON patch (the cloud document form, keys as the
// record's field names) into the player record of the user folder DIR and saves it as the game
// would, one Version higher. A missing record starts from the new-record defaults. Sessions use
// it to hand a player what only the shop or the developer panel would otherwise give.
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "state/Persistance.h"
#include "state/UserStateDocument.h"

int main(int argc, char** argv) {
    using namespace plimsy;
    if (argc != 3) {
        std::cerr << "usage: e2e_seed_record DIR PATCH.json\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    std::ostringstream text;
    text << in.rdbuf();
    const nlohmann::json patch = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || !patch.is_object()) {
        std::cerr << argv[2] << ": not a JSON object\n";
        return 2;
    }
    try {
        const Persistance files(argv[1]);
        UserState state = files.Load<UserState>().record;
        nlohmann::json doc = nlohmann::json::parse(UserStateToDocument(state));
        doc.merge_patch(patch);
        state = UserStateFromDocument(doc.dump());
        state.Version += 1;
        if (auto error = files.WriteDataToFile(state)) {
            std::cerr << argv[1] << ": " << *error << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << argv[2] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
