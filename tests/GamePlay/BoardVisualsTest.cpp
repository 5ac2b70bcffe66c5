// What the board shows around a found word: the sparks over its tiles, and the bag's list of
// bonus words handed to the popup in the order found; the letters as capitals, one a tile, and
// their contrast with their ground in both looks of the board.
#include "BoardFixture.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

#include "GamePlay/BoardLook.h"
#include "state/DeviceKeyNames.h"
#include "state/LanguageMethods.h"
#include "runtime/Image.h"
#include "runtime/ParticleSystem.h"
#include "runtime/Text.h"

namespace plimsy {
namespace {

using test::BoardLevel;
using test::BoardTest;
using test::MakeTemplate;

class BoardVisualsTest : public BoardTest {};

TEST_F(BoardVisualsTest, FoundWordThrowsSparksInItsColourThatClearAway) {
    StartBoard();
    Trace({{0, 3}, {0, 2}, {0, 1}});
    for (GridPosition p : {GridPosition{0, 3}, GridPosition{0, 2}, GridPosition{0, 1}}) {
        TileActive* tile = board.grid->ActiveGrid(p.x, p.y);
        auto* sparks = tile->Owner().GetComponentInChildren<ParticleSystem>();
        ASSERT_TRUE(sparks) << p.x << "," << p.y;
        EXPECT_GT(sparks->ParticleCount(), 0u);
        EXPECT_EQ(sparks->Settings().colorOverLifetime.Evaluate(0), tile->Gradient().Evaluate(0));
    }
    // A tile not in the word stays quiet.
    EXPECT_FALSE(board.grid->ActiveGrid(1, 0)->Owner().GetComponentInChildren<ParticleSystem>());
    app->Advance(1.5);
    EXPECT_FALSE(board.grid->ActiveGrid(0, 2)->Owner().GetComponentInChildren<ParticleSystem>());
}

TEST_F(BoardVisualsTest, BagOpensTheListOfThisLevelsBonusWordsInTheOrderFound) {
    LevelDefinition level = BoardLevel();
    level.allWords[0].CreateTrie({"Car", "dog", "Cart", "Ca", "do"});
    mode = std::shared_ptr<GameMode>(MakeMode({level}, {{MakeTemplate(4, 4), MakeTemplate(4, 4)}}));
    std::vector<std::vector<std::string>> shown;
    GameBoardSetup setup;
    setup.showWordBag = [&](const std::vector<std::string>& words) { shown.push_back(words); };
    StartBoard(setup);
    const Vec2 bag{375 - 290, 667 + 500};  // the bag sits left of the hint buttons
    app->Tap(bag.x, bag.y);
    app->Frame();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].empty());

    Trace({{0, 3}, {0, 2}});          // "do"
    Trace({{0, 0}, {1, 0}, {2, 0}});  // "Car"
    Trace({{0, 3}, {0, 2}, {0, 1}});  // "dog" is hidden, not a bonus word
    app->Tap(bag.x, bag.y);
    app->Frame();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], (std::vector<std::string>{"do", "Car"}));
    EXPECT_EQ(board.bag->text->GetText(), "2");
}

// The worst contrast of a text with the ground drawn under it (each checker cell counts), the
// text's own alpha laid over that ground.
double WorstContrast(const Text& text, const Image& ground) {
    std::vector<Color> cells{ground.GetColor()};
    if (ground.GetMaterial() == Material::Checker) cells = {ground.CheckerColor1(), ground.CheckerColor2()};
    double worst = 21;
    for (Color cell : cells) {
        const Color letter = text.GetColor();
        worst = std::min(worst, ContrastRatio(Lerp(cell, WithAlpha(letter, 1), letter.a), cell));
    }
    return worst;
}

// 4 x 4, row 0 at the bottom, in German:
//   y=3  f u ß w
//   y=2  . . g e      "fußweg" from the top left, "gruß" along the bottom; "fuß" is a bonus word.
//   y=1  . . . .
//   y=0  g r u ß
LevelDefinition SharpSLevel() {
    LevelDefinition level;
    level.Id = 7;
    level.name = "sharp_s_test";
    level.width = 4;
    level.height = 4;
    Sequence gruss;
    gruss.AddWord(LanguageCode::German, "gruß");
    gruss.positions = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Sequence fussweg;
    fussweg.AddWord(LanguageCode::German, "fußweg");
    fussweg.positions = {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {2, 2}};
    level.sequences = {gruss, fussweg};
    LevelWords words;
    words.code = LanguageCode::German;
    words.CreateTrie({"gruß", "fußweg", "fuß"});
    level.allWords = {words};
    return level;
}

TEST_F(BoardVisualsTest, GermanBoardShowsCapitalsOneLetterATileWithTheCapitalSharpS) {
    LanguageMethods::SetSelectedLanguage(LanguageCode::German);
    mode = std::shared_ptr<GameMode>(MakeMode({SharpSLevel()}, {{MakeTemplate(4, 4), MakeTemplate(4, 4)}}));
    std::vector<std::string> bagShown;
    GameBoardSetup setup;
    setup.showWordBag = [&](const std::vector<std::string>& words) { bagShown = words; };
    StartBoard(setup);
    const std::map<std::pair<int, int>, std::string> expected = {{{0, 0}, "G"}, {{1, 0}, "R"}, {{2, 0}, "U"},
                                                                 {{3, 0}, "ẞ"}, {{0, 3}, "F"}, {{1, 3}, "U"},
                                                                 {{2, 3}, "ẞ"}, {{3, 3}, "W"}, {{3, 2}, "E"},
                                                                 {{2, 2}, "G"}};
    for (const auto& [at, letter] : expected)
        EXPECT_EQ(board.grid->ActiveGrid(at.first, at.second)->text->GetText(), letter) << at.first << "," << at.second;

    // The banner spells the trace as the tiles do; matching still sees the stored word.
    app->Press(Cell(0, 3).x, Cell(0, 3).y);
    app->MoveTo(Cell(1, 3).x, Cell(1, 3).y);
    app->MoveTo(Cell(2, 3).x, Cell(2, 3).y);
    app->Frame();
    EXPECT_EQ(board.indicator->text->GetText(), "FUẞ");
    app->Release(Cell(2, 3).x, Cell(2, 3).y);
    app->Frame();
    EXPECT_EQ(Core().WordsInWordBag, std::vector<std::string>{"fuß"});
    // Its letters fly to the bag one tile each.
    std::vector<std::string> flying;
    GameObject* letters = board.indicator->layout;
    for (size_t i = 0; i < letters->ChildCount(); ++i)
        if (letters->Child(i)->Name() == "FlyingLetter")
            flying.push_back(letters->Child(i)->GetComponent<TileActive>()->text->GetText());
    EXPECT_EQ(flying, (std::vector<std::string>{"F", "U", "ẞ"}));

    app->Tap(375 - 290, 667 + 500);
    app->Frame();
    EXPECT_EQ(bagShown, std::vector<std::string>{"fuß"});  // the popup capitalises what it lists
}

TEST_F(BoardVisualsTest, EveryLetterKeepsItsLooksContrastInEveryTileStateAndColour) {
    StartBoard();  // a runtime to hang loose tiles on
    Runtime& rt = app->Rt();
    // Worst ratio per tile state over the palette, printed for each look as the record of what
    // the player gets.
    std::vector<std::pair<std::string, double>> table;
    for (const BoardLook& look : {DefaultBoardLook(), HighContrastBoardLook()}) {
        table.clear();
        ASSERT_EQ(look.palette.size(), 8u);
        for (size_t i = 0; i < look.palette.size(); ++i) {
            const ColorGradient& word = look.palette[i];
            auto check = [&](const TileActive& t, const char* state, bool withNumber) {
                SCOPED_TRACE(std::string(state) + ", palette entry " + std::to_string(i) + ", look " +
                             std::to_string(look.letterContrast));
                const double ratio = WorstContrast(*t.text, *t.background);
                EXPECT_GE(ratio, look.letterContrast);
                auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return r.first == state; });
                if (row == table.end()) table.emplace_back(state, ratio);
                else row->second = std::min(row->second, ratio);
                if (withNumber) {
                    EXPECT_GE(WorstContrast(*t.hintIndicator, *t.background), look.letterContrast);
                }
            };
            GameObject* o = rt.CreateObject("Probe", &board.grid->Owner());
            TileActive* t = TileActive::Create(*o, 100);
            t->letterContrast = look.letterContrast;
            t->Setup(Tile("a", 0, {0, 0}), word);
            EXPECT_EQ(t->UseCheckermark(), word.HasDistinctEnds());
            check(*t, "start", false);
            t->Activate(word, {true, true, false, false}, Direction::Up, t->UseCheckermark());
            check(*t, "traced", false);
            t->Deactivate();
            check(*t, "start after the trace", false);
            t->Lock();
            app->Advance(1);
            check(*t, "found", false);
            // Found differs in more than colour.
            EXPECT_FALSE(t->text->Bold());
            EXPECT_TRUE(t->outline->Owner().ActiveSelf());
            EXPECT_TRUE(t->tick->Owner().ActiveSelf());

            GameObject* h = rt.CreateObject("Probe", &board.grid->Owner());
            TileActive* hinted = TileActive::Create(*h, 100);
            hinted->letterContrast = look.letterContrast;
            hinted->Setup(Tile("b", 2, {0, 1}), word);
            check(*hinted, "idle", false);
            hinted->ShowHint(true);
            app->Advance(2);
            check(*hinted, "hinted", true);
            Tile earlier("c", 1, {0, 2});
            earlier.Locked = true;
            GameObject* f = rt.CreateObject("Probe", &board.grid->Owner());
            TileActive* restored = TileActive::Create(*f, 100);
            restored->letterContrast = look.letterContrast;
            restored->Setup(earlier, word);
            check(*restored, "found in an earlier run", false);
        }
        std::cout << "look with letter contrast " << look.letterContrast << ":";
        for (const auto& [state, ratio] : table)
            std::cout << " " << state << " " << std::fixed << std::setprecision(2) << ratio << ";";
        std::cout << "\n";
    }
}

TEST_F(BoardVisualsTest, TheHighContrastSettingGivesTheBoardItsLookAndTheFlagKeepsIt) {
    ForceHighContrastLook(true);
    StartBoard();
    ForceHighContrastLook(false);
    EXPECT_TRUE(DeviceKeyNames::HighContrast.IsOn(*keys));  // kept for the next runs
    const BoardLook high = HighContrastBoardLook();
    ASSERT_EQ(board.grid->colorsVisuals.size(), high.palette.size());
    for (size_t i = 0; i < high.palette.size(); ++i)
        EXPECT_EQ(board.grid->colorsVisuals[i].Evaluate(0), high.palette[i].Evaluate(0));
    for (const TileActive* t : board.grid->ActiveTiles()) EXPECT_EQ(t->letterContrast, kHighLetterContrast);

    keys->SetInt(DeviceKeyNames::HighContrast.name, 0);
    StartBoard();
    for (const TileActive* t : board.grid->ActiveTiles()) EXPECT_EQ(t->letterContrast, kDefaultLetterContrast);
}

}  // namespace
}  // namespace plimsy
