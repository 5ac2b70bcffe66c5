// Scripted sessions: the script language (what parses, and the line-numbered errors of what does
// not) and the runner driving a small headless scene: taps, drags, keys, waits, checks and
// screenshots, each in the frames and the game time they should take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "game/GameProbe.h"
#include "game/RuntimeScriptHost.h"
#include "game/Script.h"
#include "game/ScriptRunner.h"
#include "platform/DateTime.h"
#include "runtime/Application.h"
#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy {
namespace {

Script Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseScript(in, "test.txt");
}

TEST(ScriptParse, ReadsEveryCommand) {
    const Script s = Parse(
        "# a session\n"
        "\n"
        "wait 1.5\n"
        "  tap 375 667   # the middle\n"
        "drag 100 200 300 400 500 600 2\n"
        "drag 0 0 750 1334\n"
        "key back\n"
        "screenshot out/shot one.png\n"
        "expect-scene MainScene\n"
        "expect-popup SettingsPopup\n"
        "expect-no-popup\n"
        "expect-text \"Play now\"\n"
        "quit\n"
        "expect-scene GameScene within 2.5\n"
        "expect-no-popup within 1\n"
        "expect-text Back within the hour\n"
        "expect-text \"Ready within 5\"\n");
    ASSERT_EQ(s.commands.size(), 15u);
    EXPECT_EQ(s.commands[0].op, ScriptOp::Wait);
    EXPECT_EQ(s.commands[0].seconds, 1.5);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].points, (std::vector<Vec2>{{375, 667}}));
    EXPECT_EQ(s.commands[2].points.size(), 3u);
    EXPECT_EQ(s.commands[2].seconds, 2);
    EXPECT_EQ(s.commands[3].seconds, 0.5);  // the default
    EXPECT_EQ(s.commands[4].key, Key::Escape);
    EXPECT_EQ(s.commands[5].text, "out/shot one.png");
    EXPECT_EQ(s.commands[6].text, "MainScene");
    EXPECT_EQ(s.commands[9].text, "Play now");
    EXPECT_EQ(s.commands[10].op, ScriptOp::Quit);
    EXPECT_EQ(s.commands[6].seconds, 0);  // checked once
    EXPECT_EQ(s.commands[11].text, "GameScene");
    EXPECT_EQ(s.commands[11].seconds, 2.5);
    EXPECT_EQ(s.commands[12].seconds, 1);
    EXPECT_EQ(s.commands[13].text, "Back within the hour");
    EXPECT_EQ(s.commands[13].seconds, 0);
    EXPECT_EQ(s.commands[14].text, "Ready within 5");
}

TEST(ScriptParse, ReadsTheBoardAndRecordCommands) {
    const Script s = Parse(
        "trace-word 2\n"
        "trace-word next 1.5\n"
        "trace-word rest\n"
        "trace-bonus-word\n"
        "trace-bonus-word 0.8\n"
        "expect-record GemWalletAmount 301\n"
        "expect-record CoreGameState.WordsFound [\"peg\",\"bow\"] within 2\n");
    ASSERT_EQ(s.commands.size(), 7u);
    EXPECT_EQ(s.commands[0].word, 2);
    EXPECT_EQ(s.commands[0].seconds, 0);  // paced by the word's length
    EXPECT_EQ(s.commands[1].word, kNextUnfoundWord);
    EXPECT_EQ(s.commands[1].seconds, 1.5);
    EXPECT_EQ(s.commands[2].word, kRemainingWords);
    EXPECT_EQ(s.commands[3].op, ScriptOp::TraceBonusWord);
    EXPECT_EQ(s.commands[4].seconds, 0.8);
    EXPECT_EQ(s.commands[5].text, "GemWalletAmount");
    EXPECT_EQ(s.commands[5].value, "301");
    EXPECT_EQ(s.commands[5].compare, "=");
    EXPECT_EQ(s.commands[6].value, "[\"peg\",\"bow\"]");
    EXPECT_EQ(s.commands[6].seconds, 2);
    const Script more = Parse("expect-record @levelTimer >= 5 within 3\ndismiss-popups\ndismiss-popups within 4\n");
    EXPECT_EQ(more.commands[0].compare, ">=");
    EXPECT_EQ(more.commands[0].value, "5");
    EXPECT_EQ(more.commands[1].seconds, 20);  // the default
    EXPECT_EQ(more.commands[2].seconds, 4);
}

TEST(ScriptParse, ReadsTheApplicationAndClockCommands) {
    const Script s = Parse(
        "pause\nresume\nset-clock 2027-02-14T08:30\nset-clock 2027-02-14T23:59:30\nadvance-days -2\n");
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_EQ(s.commands[0].op, ScriptOp::Pause);
    EXPECT_EQ(s.commands[1].op, ScriptOp::Resume);
    EXPECT_EQ(s.commands[2].clock, DateTime::FromParts(2027, 2, 14, 8, 30));
    EXPECT_EQ(s.commands[3].clock, DateTime::FromParts(2027, 2, 14, 23, 59, 30));
    EXPECT_EQ(s.commands[4].days, -2);
}

TEST(ScriptParse, ErrorsNameTheFileLineAndProblem) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"wait\n", "test.txt:1: wait: expected one number"},
        {"\nwait -1\n", "test.txt:2: wait: expected one number of seconds, at least 0"},
        {"wait soon\n", "test.txt:1: wait: 'soon' is not a number"},
        {"tap 1\n", "test.txt:1: tap: expected X Y"},
        {"tap 800 10\n", "test.txt:1: tap: point (800, 10) is outside the 750 x 1334 design"},
        {"drag 1 2\n", "test.txt:1: drag: expected at least two points"},
        {"drag 1 2 3 4 0\n", "test.txt:1: drag: the duration must be more than 0 seconds"},
        {"key home\n", "test.txt:1: key: unknown key 'home'"},
        {"expect-text\n", "test.txt:1: expect-text: expected an argument"},
        {"quit now\n", "test.txt:1: quit: takes no argument"},
        {"expect-popup Two Words\n", "test.txt:1: expect-popup: expected one name, got 'Two Words'"},
        {"expect-scene Main within\n", "test.txt:1: expect-scene: 'within' needs a number of seconds"},
        {"expect-scene Main within -1\n", "test.txt:1: expect-scene: 'within' needs a number of seconds"},
        {"expect-no-popup Settings\n", "test.txt:1: expect-no-popup: takes no argument"},
        {"# fine\njump 1\n", "test.txt:2: unknown command 'jump'"},
        {"trace-word\n", "test.txt:1: trace-word: expected N, next or rest"},
        {"trace-word 0\n", "test.txt:1: trace-word: '0' is neither a word number from 1 nor next"},
        {"trace-word 1.5\n", "test.txt:1: trace-word: '1.5' is neither"},
        {"trace-word next 0\n", "test.txt:1: trace-word: the duration must be"},
        {"trace-bonus-word 1 2\n", "test.txt:1: trace-bonus-word: expected nothing or a duration"},
        {"expect-record GemWalletAmount\n", "test.txt:1: expect-record: expected FIELD VALUE"},
        {"expect-record GemWalletAmount >= lots\n", "test.txt:1: expect-record: >= compares numbers, not 'lots'"},
        {"dismiss-popups Ad\n", "test.txt:1: dismiss-popups: takes no argument"},
        {"remember-record\n", "test.txt:1: remember-record: expected one FIELD"},
        {"pause 5\n", "test.txt:1: pause: takes no argument"},
        {"resume now\n", "test.txt:1: resume: takes no argument"},
        {"set-clock\n", "test.txt:1: set-clock: expected a local date-time"},
        {"set-clock 2027-02-14\n", "test.txt:1: set-clock: expected a local date-time"},
        {"set-clock 2027-02-30T08:30\n", "test.txt:1: set-clock: expected a local date-time"},
        {"advance-days\n", "test.txt:1: advance-days: expected one number of days"},
        {"advance-days 0\n", "test.txt:1: advance-days: expected one number of days, not 0"},
        {"advance-days soon\n", "test.txt:1: advance-days: 'soon' is not a number"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

// A scene with a button that opens a "popup", closed again by Escape, and a pad that records
// the touches it is dragged with.
class PopupOpener : public Component {
public:
    GameObject* popup = nullptr;
    double openAt = -1;  // game time at which the popup opens by itself

protected:
    void Update() override {
        if (popup && GetRuntime().GetInput().GetKeyDown(Key::Escape)) popup->SetActive(false);
        if (popup && openAt >= 0 && GetRuntime().GetTime().UnscaledNow() >= openAt) {
            popup->SetActive(true);
            openAt = -1;
        }
    }
};

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        app_.Rt().Scenes().RegisterScene("Test", [this](Scene& scene) {
            GameObject* button = scene.CreateObject("OpenButton");
            button->SetLocalPosition({0, 300});  // design (375, 367)
            button->AddComponent<Image>()->SetSize({200, 100});
            auto* opener = button->AddComponent<PopupOpener>();
            button->AddComponent<Button>()->OnClick.Connect([this] { popup_->SetActive(true); });
            popup_ = scene.CreateObject("TestPopup");
            popup_->AddComponent<Text>("Are you sure?", 40)->SetSize({600, 80});
            GameObject* close = scene.CreateObject("CloseButton", popup_);
            close->SetLocalPosition({0, -300});  // design (375, 967)
            close->AddComponent<Image>()->SetSize({200, 100});
            close->AddComponent<Button>()->OnClick.Connect([this] { popup_->SetActive(false); });
            popup_->SetActive(false);
            opener->popup = popup_;
            opener_ = opener;
            scene.CreateObject("Label")->AddComponent<Text>("Hello script", 40)->SetSize({600, 80});
        });
        app_.Rt().Scenes().LoadScene("Test");
        app_.Frames(2);  // loaded at the end of the first, drawn in the second
    }

    ScriptRunner::State Run(const std::string& text, ScriptRunner** out = nullptr) {
        RuntimeScriptHostHooks hooks;
        hooks.inject = [this](const InputEvent& e) {
            if (const auto* t = std::get_if<TouchEvent>(&e)) touches_.push_back(*t);
            app_.Inject(e);
        };
        hooks.topPopup = [this] { return popup_->ActiveSelf() ? std::string("TestPopup") : std::string(); };
        hooks.wordPath = [this](int word, std::string& error) -> std::optional<std::vector<Vec2>> {
            askedWords_.push_back(word);
            if (word > 2) {
                error = "the board has 2 hidden words, not 3";
                return std::nullopt;
            }
            return std::vector<Vec2>{{210, 512}, {370, 512}, {530, 512}};
        };
        hooks.buttonPoint = [this](const std::string& name) { return GameProbe(app_.Rt()).ButtonDesignPoint(name); };
        hooks.moveOnPoint = [this](bool) -> std::optional<Vec2> {
            if (!closeable_) return std::nullopt;
            return GameProbe(app_.Rt()).MoveOnPoint("TestPopup", false);
        };
        hooks.recordField = [this](const std::string& field, std::string& error) -> std::optional<std::string> {
            if (auto it = record_.find(field); it != record_.end()) return it->second;
            error = "the player record has no field '" + field + "'";
            return std::nullopt;
        };
        host_ = std::make_unique<RuntimeScriptHost>(app_.Rt(), hooks);
        runner_ = std::make_unique<ScriptRunner>(Parse(text), *host_);
        if (out) *out = runner_.get();
        for (int frames = 0; frames < 10000; ++frames) {
            const ScriptRunner::State state = runner_->BeforeFrame();
            if (state != ScriptRunner::State::Running) return state;
            app_.Frame();
            ++frames_;
        }
        return runner_->Current();
    }

    HeadlessApp app_;
    GameObject* popup_ = nullptr;
    PopupOpener* opener_ = nullptr;
    std::vector<TouchEvent> touches_;
    std::vector<int> askedWords_;
    std::map<std::string, std::string> record_;
    bool closeable_ = true;
    std::unique_ptr<RuntimeScriptHost> host_;
    std::unique_ptr<ScriptRunner> runner_;
    int frames_ = 0;
};

TEST_F(ScriptRun, TapsKeysAndChecksDriveTheScene) {
    ScriptRunner* runner = nullptr;
    const auto state =
        Run("expect-scene Test\n"
            "expect-text Hello\n"
            "expect-no-popup\n"
            "tap 375 367\n"
            "expect-popup TestPopup\n"
            "expect-text Are you sure\n"
            "key escape\n"
            "expect-no-popup\n",
            &runner);
    EXPECT_EQ(state, ScriptRunner::State::Finished) << runner->Error();
    EXPECT_EQ(frames_, 4);  // a tap and a key take two frames each; checks take none
}

TEST_F(ScriptRun, PauseAndResumeAreWhatAMinimisedWindowReports) {
    std::vector<bool> pauses, focus;
    app_.Rt().App().OnPauseChanged.Connect([&](bool p) { pauses.push_back(p); });
    app_.Rt().App().OnFocusChanged.Connect([&](bool gained) { focus.push_back(gained); });
    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("pause\nwait 1\nresume\n", &runner), ScriptRunner::State::Finished) << runner->Error();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_FALSE(app_.Rt().App().IsPaused());
    EXPECT_EQ(frames_, 62);  // each arrives in the coming frame; the wait is game time
}

TEST_F(ScriptRun, TheClockIsSetAndMovedAndRunsOnWithGameTime) {
    struct ClearClock {
        ~ClearClock() { Clock::ClearOverride(); }
    } clear;
    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("set-clock 2027-02-14T08:30\nwait 1.5\nadvance-days 1\n", &runner), ScriptRunner::State::Finished)
        << runner->Error();
    EXPECT_EQ(Clock::Now(), DateTime::FromParts(2027, 2, 15, 8, 30, 1).AddSeconds(0.5));
    EXPECT_EQ(Clock::UtcNow(), Clock::Now());
    app_.Advance(1);
    EXPECT_EQ(Clock::Now(), DateTime::FromParts(2027, 2, 15, 8, 30, 2).AddSeconds(0.5));
    // From the device's own clock, its zone's offset is kept.
    Clock::SetOverride(DateTime::FromParts(2027, 6, 1, 12, 0), 7200);
    EXPECT_EQ(Run("advance-days -1\n", &runner), ScriptRunner::State::Finished) << runner->Error();
    EXPECT_EQ(Clock::Now(), DateTime::FromParts(2027, 5, 31, 12, 0));
    EXPECT_EQ(Clock::UtcNow(), DateTime::FromParts(2027, 5, 31, 10, 0));
}

TEST_F(ScriptRun, WaitsTakeGameTimeAndDragsMoveEveryFrame) {
    const double start = app_.Rt().GetTime().UnscaledNow();
    EXPECT_EQ(Run("wait 1\n"), ScriptRunner::State::Finished);
    EXPECT_EQ(frames_, 60);
    EXPECT_NEAR(app_.Rt().GetTime().UnscaledNow() - start, 1.0, 1e-9);

    frames_ = 0;
    EXPECT_EQ(Run("drag 100 1000 400 1000 400 700 0.5\nquit\nwait 5\n"), ScriptRunner::State::Quit);
    EXPECT_EQ(frames_, 31);  // down, then 30 frames of movement
    ASSERT_GE(touches_.size(), 30u);
    EXPECT_EQ(touches_.front().phase, TouchPhase::Began);
    EXPECT_EQ(touches_.front().screenPosition, (Vec2{100, 1000}));
    EXPECT_EQ(touches_.back().phase, TouchPhase::Ended);
    EXPECT_EQ(touches_.back().screenPosition, (Vec2{400, 700}));
    // Halfway along the path (300 of 600 design units) is the corner.
    const TouchEvent& mid = touches_[15];
    EXPECT_NEAR(mid.screenPosition.x, 400, 1);
    EXPECT_NEAR(mid.screenPosition.y, 1000, 1);
}

TEST_F(ScriptRun, AFailedCheckStopsWithTheLineAndWhatWasFound) {
    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("wait 0.1\n\nexpect-scene MainScene\ntap 1 1\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->Error(), "test.txt:3: expect-scene: expected scene 'MainScene', the active scene is 'Test'");
    EXPECT_EQ(Run("expect-popup TestPopup\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->Error(), "test.txt:1: expect-popup: expected popup 'TestPopup' on top, the top popup is none");
    EXPECT_EQ(Run("expect-text Goodbye\n", &runner), ScriptRunner::State::Failed);
    EXPECT_NE(runner->Error().find("no text on screen contains 'Goodbye' (shown: 'Hello script')"), std::string::npos)
        << runner->Error();
}

TEST_F(ScriptRun, ChecksWithinATimeWaitUntilTheyHoldOrTheTimeIsUp) {
    opener_->openAt = app_.Rt().GetTime().UnscaledNow() + 1;
    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("expect-popup TestPopup within 3\nexpect-text Are you within 1\n", &runner),
              ScriptRunner::State::Finished)
        << runner->Error();
    EXPECT_NEAR(frames_, 60, 2);  // as long as the popup took, not the 3 s allowed

    frames_ = 0;
    EXPECT_EQ(Run("expect-scene Elsewhere within 0.5\nquit\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(frames_, 30);
    EXPECT_EQ(runner->Error(),
              "test.txt:1: expect-scene: expected scene 'Elsewhere', the active scene is 'Test', after 0.5 s");
}

TEST_F(ScriptRun, TracesFollowThePathTheBoardGivesAndFailWithItsReason) {
    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("trace-word next\ntrace-word 2\n", &runner), ScriptRunner::State::Finished) << runner->Error();
    EXPECT_EQ(askedWords_, (std::vector<int>{kNextUnfoundWord, 2}));
    // Three tiles at 0.15 s each: 27 frames of movement after the finger goes down, twice.
    EXPECT_EQ(frames_, 2 * 28);
    ASSERT_FALSE(touches_.empty());
    EXPECT_EQ(touches_.front().phase, TouchPhase::Began);
    EXPECT_EQ(touches_.front().screenPosition, (Vec2{210, 512}));
    EXPECT_EQ(touches_.back().phase, TouchPhase::Ended);
    EXPECT_EQ(touches_.back().screenPosition, (Vec2{530, 512}));

    touches_.clear();
    EXPECT_EQ(Run("trace-word 3\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->Error(), "test.txt:1: trace-word: the board has 2 hidden words, not 3");
    EXPECT_TRUE(touches_.empty());  // no finger goes down for a path that does not exist
    EXPECT_EQ(Run("trace-bonus-word\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->Error(), "test.txt:1: trace-bonus-word: this game has no board to read");
}

TEST_F(ScriptRun, ButtonTapsFindTheButtonWhereverItIs) {
    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("tap-button OpenButton\nexpect-popup TestPopup\n", &runner), ScriptRunner::State::Finished)
        << runner->Error();
    ASSERT_EQ(touches_.size(), 2u);
    EXPECT_EQ(touches_[0].screenPosition, (Vec2{375, 367}));
    frames_ = 0;
    EXPECT_EQ(Run("tap-button NoSuchButton within 0.5\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(frames_, 30);
    EXPECT_EQ(runner->Error(), "test.txt:1: tap-button: no button 'NoSuchButton' a finger could press, after 0.5 s");
}

TEST_F(ScriptRun, DismissingPopupsTapsTheirCloseButtonOnceTheyHaveComeIn) {
    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("dismiss-popups\n", &runner), ScriptRunner::State::Finished) << runner->Error();
    EXPECT_EQ(frames_, 0);  // nothing open: nothing to wait for
    EXPECT_EQ(Run("tap 375 367\nexpect-popup TestPopup\ndismiss-popups within 5\nexpect-no-popup\n", &runner),
              ScriptRunner::State::Finished)
        << runner->Error();
    ASSERT_EQ(touches_.size(), 4u);
    EXPECT_EQ(touches_[2].screenPosition, (Vec2{375, 967}));
    EXPECT_NEAR(frames_, 2 + 72 + 2, 2);  // the opening tap, 1.2 s to come in, the closing tap

    closeable_ = false;
    EXPECT_EQ(Run("tap 375 367\ndismiss-popups within 0.5\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->Error(), "test.txt:2: dismiss-popups: 'TestPopup' is still open after 0.5 s");
}

TEST_F(ScriptRun, RememberedFieldsMakeRelativeChecks) {
    record_ = {{"GemWalletAmount", "300"}};
    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("remember-record GemWalletAmount\n", &runner), ScriptRunner::State::Finished) << runner->Error();
    record_["GemWalletAmount"] = "500";
    EXPECT_EQ(Run("expect-record GemWalletAmount +200\nexpect-record GemWalletAmount >= +150\n", &runner),
              ScriptRunner::State::Failed);  // a new runner remembers nothing
    EXPECT_EQ(Run("remember-record GemWalletAmount\nexpect-record GemWalletAmount +0\n"
                  "expect-record GemWalletAmount < 501\nexpect-record GemWalletAmount > 499\n",
                  &runner),
              ScriptRunner::State::Finished)
        << runner->Error();
    EXPECT_EQ(Run("remember-record GemWalletAmount\nexpect-record GemWalletAmount -50\n", &runner),
              ScriptRunner::State::Failed);
    EXPECT_EQ(runner->Error(), "test.txt:2: expect-record: expected GemWalletAmount = 450, the record holds 500");
    EXPECT_EQ(Run("remember-record Missing\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->Error(), "test.txt:1: remember-record: the player record has no field 'Missing'");
}

TEST_F(ScriptRun, RecordChecksCompareJsonAndTakeTextsUnquoted) {
    record_ = {{"GemWalletAmount", "300"}, {"LongestWord", "\"planet\""}};
    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("expect-record GemWalletAmount 300\nexpect-record LongestWord planet\n"
                  "expect-record LongestWord \"planet\"\n",
                  &runner),
              ScriptRunner::State::Finished)
        << runner->Error();
    EXPECT_EQ(Run("expect-record GemWalletAmount 301\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->Error(), "test.txt:1: expect-record: expected GemWalletAmount = 301, the record holds 300");
    frames_ = 0;
    EXPECT_EQ(Run("expect-record Nothing 1 within 0.5\n", &runner), ScriptRunner::State::Failed);
    EXPECT_EQ(frames_, 30);
    EXPECT_EQ(runner->Error(), "test.txt:1: expect-record: the player record has no field 'Nothing', after 0.5 s");
}

TEST_F(ScriptRun, ScreenshotsArePngFilesOfTheWindow) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "plimsy-e2e-shot";
    std::filesystem::remove_all(dir);
    const std::string file = (dir / "nested" / "shot.png").string();
    EXPECT_EQ(Run("screenshot " + file + "\n"), ScriptRunner::State::Finished);
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in);
    unsigned char header[24];
    in.read(reinterpret_cast<char*>(header), 24);
    EXPECT_EQ(header[1], 'P');
    const auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 750);
    EXPECT_EQ(be32(20), 1334);
    std::filesystem::remove_all(dir);

    ScriptRunner* runner = nullptr;
    EXPECT_EQ(Run("screenshot /proc/no/such/dir/x.png\n", &runner), ScriptRunner::State::Failed);
    EXPECT_NE(runner->Error().find("test.txt:1: screenshot: "), std::string::npos);
}

}  // namespace
}  // namespace plimsy
