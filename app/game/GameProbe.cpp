#include "GameProbe.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include <nlohmann/json.hpp>

#include "GamePlay/GameController.h"
#include "GamePlay/GameGrid.h"
#include "GamePlay/GameTimer.h"
#include "GamePlay/TileActive.h"
#include "LevelGeneration/Text.h"
#include "runtime/Button.h"
#include "runtime/Camera.h"
#include "runtime/RenderPipeline.h"
#include "runtime/Runtime.h"
#include "state/UserMethods.h"
#include "state/UserStateDocument.h"

namespace plimsy {
namespace {

const std::string& WordOf(const Sequence& s, LanguageCode language) {
    const std::string& w = s.GetWord(language);
    return w.empty() ? s.DefaultWord() : w;
}

struct Board {
    GameGrid* grid = nullptr;
    GameController* controller = nullptr;
    std::shared_ptr<LevelDefinition> level;
};

std::optional<Board> LiveBoard(Runtime& rt, std::string& error) {
    GameGrid* grid = rt.FindObjectOfType<GameGrid>();
    if (!grid || !grid->SetupFinished() || !grid->gameController) {
        error = "no board is in play";
        return std::nullopt;
    }
    auto level = grid->gameController->CurrentLevel();
    if (!level) {
        error = "the board has no level";
        return std::nullopt;
    }
    return Board{grid, grid->gameController, std::move(level)};
}

}  // namespace

Vec2 GameProbe::WorldToDesign(Vec2 world) const {
    const Camera& cam = runtime_.MainCamera();
    const Vec2 local = world - cam.Position();
    return {local.x + cam.DesignWidth() / 2, cam.DesignHeight() / 2 - local.y};
}

bool GameProbe::BoardReady() const {
    std::string ignored;
    return LiveBoard(runtime_, ignored).has_value();
}

size_t GameProbe::HiddenWordCount() const {
    std::string ignored;
    const auto board = LiveBoard(runtime_, ignored);
    return board ? board->level->sequences.size() : 0;
}

bool GameProbe::HiddenWordFound(size_t index) const {
    std::string ignored;
    const auto board = LiveBoard(runtime_, ignored);
    if (!board || index >= board->level->sequences.size()) return false;
    // Found words lock their tiles, and a tile belongs to one word only.
    for (const GridPosition& p : board->level->sequences[index].positions) {
        const TileActive* t = board->grid->ActiveGrid(p.x, p.y);
        if (!t || !t->IsLocked()) return false;
    }
    return true;
}

std::optional<BoardPath> GameProbe::HiddenWordPath(size_t index, std::string& error) const {
    const auto board = LiveBoard(runtime_, error);
    if (!board) return std::nullopt;
    const auto& sequences = board->level->sequences;
    if (index >= sequences.size()) {
        error = "the board has " + std::to_string(sequences.size()) + " hidden words, not " + std::to_string(index + 1);
        return std::nullopt;
    }
    BoardPath path;
    path.word = WordOf(sequences[index], board->controller->selectedLanguage);
    for (const GridPosition& p : sequences[index].positions) {
        const TileActive* t = board->grid->ActiveGrid(p.x, p.y);
        if (!t) {
            error = "hidden word " + std::to_string(index + 1) + " runs over a hole of the board";
            return std::nullopt;
        }
        path.points.push_back(WorldToDesign(t->Owner().WorldPosition()));
    }
    return path;
}

std::optional<BoardPath> GameProbe::BonusWordPath(std::string& error) const {
    const auto board = LiveBoard(runtime_, error);
    if (!board) return std::nullopt;
    GameGrid& grid = *board->grid;
    Tries& trie = board->level->AllWordTries();
    const auto& bag = board->controller->FoundWordBagWords();
    std::vector<std::string> hidden;
    for (const Sequence& s : board->level->sequences)
        hidden.push_back(ToLowerUnicode(WordOf(s, board->controller->selectedLanguage)));

    // The same rules as a finger: start on a free start tile, then straight steps over free
    // tiles that are not start tiles, none twice. The shortest word keeps drags quick.
    std::vector<const TileActive*> best, path;
    std::string bestWord;
    std::function<void(const TileActive*, std::string)> walk = [&](const TileActive* t, std::string word) {
        word += t->GetTile().Letter;
        if (!trie.FindPrefix(std::string_view(word))) return;
        path.push_back(t);
        const bool isHidden = std::find(hidden.begin(), hidden.end(), ToLowerUnicode(word)) != hidden.end();
        if (word.size() >= 3 && trie.FindWord(std::string_view(word)) && !isHidden &&
            std::find(bag.begin(), bag.end(), word) == bag.end() && (best.empty() || path.size() < best.size())) {
            best = path;
            bestWord = word;
        }
        if (best.empty() || path.size() + 1 < best.size()) {
            const GridPosition at = t->Position();
            const GridPosition steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const GridPosition& d : steps) {
                const TileActive* next = grid.ActiveGrid(at.x + d.x, at.y + d.y);
                if (!next || next->IsLocked() || next->IsStartTile()) continue;
                if (std::find(path.begin(), path.end(), next) != path.end()) continue;
                walk(next, word);
            }
        }
        path.pop_back();
    };
    for (const TileActive* t : grid.ActiveTiles())
        if (t->IsStartTile() && !t->IsLocked()) walk(t, {});
    if (best.empty()) {
        error = "no bonus word is left to trace on this board";
        return std::nullopt;
    }
    BoardPath out{bestWord, {}};
    for (const TileActive* t : best) out.points.push_back(WorldToDesign(t->Owner().WorldPosition()));
    return out;
}

GameGrid* GameProbe::Board() const {
    std::string ignored;
    const auto board = LiveBoard(runtime_, ignored);
    return board ? board->grid : nullptr;
}

size_t GameProbe::HiddenWordsFound() const {
    size_t found = 0;
    for (size_t i = 0, n = HiddenWordCount(); i < n; ++i) found += HiddenWordFound(i) ? 1 : 0;
    return found;
}

namespace {

// Only a button a finger would reach: the topmost hit at its centre is it or part of it.
bool Reachable(Runtime& rt, const Button& b) {
    if (!b.IsInteractableNow() || !rt.Renderer().WasDrawnWithin(b.Owner())) return false;
    const auto hits = rt.Renderer().Raycast(b.Owner().WorldPosition());
    if (hits.empty() || !hits.front().object) return false;
    for (const GameObject* o = hits.front().object; o; o = o->Parent())
        if (o == &b.Owner()) return true;
    return false;
}

bool Below(const GameObject& o, const GameObject& root) {
    for (const GameObject* p = &o; p; p = p->Parent())
        if (p == &root) return true;
    return false;
}

}  // namespace

std::vector<GameProbe::ButtonSpot> GameProbe::ButtonsUnder(const std::string& rootName) const {
    std::vector<GameObject*> roots;
    runtime_.ForEachObject([&](GameObject& o) {
        if (o.Name() == rootName) roots.push_back(&o);
        return false;
    });
    std::vector<ButtonSpot> out;
    if (roots.empty()) return out;
    runtime_.ForEachObject([&](GameObject& o) {
        Button* b = o.GetComponent<Button>();
        if (!b || !Reachable(runtime_, *b)) return false;
        for (GameObject* root : roots)
            if (Below(o, *root)) {
                out.push_back({o.Name(), WorldToDesign(o.WorldPosition())});
                break;
            }
        return false;
    });
    return out;
}

std::optional<Vec2> GameProbe::DrawnObjectUnder(const std::string& rootName, const std::string& objectName) const {
    std::optional<Vec2> found;
    runtime_.ForEachObject([&](GameObject& o) {
        if (o.Name() != objectName || !runtime_.Renderer().WasDrawnWithin(o)) return false;
        for (const GameObject* p = o.Parent(); p; p = p->Parent())
            if (p->Name() == rootName) {
                found = WorldToDesign(o.WorldPosition());
                return true;
            }
        return false;
    });
    return found;
}

std::optional<Vec2> GameProbe::ShadePoint() const {
    const Camera& cam = runtime_.MainCamera();
    // The screen's edges first: popups sit in the middle.
    for (const Vec2 design : {Vec2{375, 60}, Vec2{375, 1280}, Vec2{40, 667}, Vec2{710, 667}}) {
        const Vec2 world = cam.Position() + Vec2{design.x - cam.DesignWidth() / 2, cam.DesignHeight() / 2 - design.y};
        const auto hits = runtime_.Renderer().Raycast(world);
        if (hits.empty() || !hits.front().object) continue;
        for (const GameObject* o = hits.front().object; o; o = o->Parent())
            if (o->Name() == "Shade" || o->Name() == "ShadeBlocker") return design;
    }
    return std::nullopt;
}

std::optional<Vec2> GameProbe::AdClosePoint() const {
    for (const auto& b : ButtonsUnder("AdScreens"))
        if (b.name == "CloseButton") return b.point;
    return std::nullopt;
}

std::optional<Vec2> GameProbe::MoveOnPoint(const std::string& popupName, bool withShade) const {
    if (auto ad = AdClosePoint()) return ad;
    if (popupName.empty()) return std::nullopt;
    // Most wanted first.
    static constexpr const char* kMoveOnWords[] = {"accept", "next", "claim", "collect",  "continue", "ok",
                                                   "close",  "done", "later", "nothanks", "back"};
    const auto buttons = ButtonsUnder(popupName);
    for (const char* word : kMoveOnWords)
        for (const auto& b : buttons) {
            std::string name = b.name;
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (name.find(word) != std::string::npos) return b.point;
        }
    if (auto line = DrawnObjectUnder(popupName, "TapToClose")) return line;
    return withShade ? ShadePoint() : std::nullopt;
}

Button* GameProbe::FindButton(const std::string& objectName) const {
    Button* found = nullptr;
    runtime_.ForEachObject([&](GameObject& o) {
        if (o.Name() != objectName) return false;
        Button* b = o.GetComponent<Button>();
        if (b && Reachable(runtime_, *b)) found = b;
        return false;
    });
    return found;
}

std::optional<Vec2> GameProbe::ButtonDesignPoint(const std::string& objectName) const {
    if (Button* b = FindButton(objectName)) return WorldToDesign(b->Owner().WorldPosition());
    return std::nullopt;
}

std::optional<std::string> GameProbe::RecordField(const std::string& path, std::string& error) const {
    if (path == "@levelTimer") {
        const GameTimer* timer = runtime_.FindObjectOfType<GameTimer>();
        if (!timer) {
            error = "no level timer is running";
            return std::nullopt;
        }
        return std::to_string(static_cast<double>(timer->GetCurrentTimeSpent()) / 1e7);
    }
    UserMethods& users = UserMethods::Instance();
    if (!users.Instantiated()) {
        error = "the player record is not read yet";
        return std::nullopt;
    }
    nlohmann::json at = nlohmann::json::parse(UserStateToDocument(users.State()));
    size_t from = 0;
    while (from <= path.size()) {
        const size_t dot = path.find('.', from);
        const std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        const bool last = dot == std::string::npos;
        if (last && part == "length" && (at.is_array() || at.is_object())) return std::to_string(at.size());
        if (at.is_object() && at.contains(part)) {
            at = nlohmann::json(at[part]);
        } else if (at.is_array() && !part.empty() && part.size() < 9 &&
                   part.find_first_not_of("0123456789") == std::string::npos && std::stoul(part) < at.size()) {
            at = nlohmann::json(at[std::stoul(part)]);
        } else {
            error = "the player record has no field '" + path + "'";
            return std::nullopt;
        }
        if (last) break;
        from = dot + 1;
    }
    return at.dump();
}

}  // namespace plimsy
