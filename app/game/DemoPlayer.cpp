#include "DemoPlayer.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "GamePlay/GameGrid.h"
#include "platform/Log.h"
#include "modes/DailyProgress.h"
#include "runtime/Runtime.h"
#include "modes/GameMethods.h"
#include "shell/daily/DailyChallengePopup.h"
#include "state/UserMethods.h"

namespace plimsy {
namespace {

// A popup has come in (its animation over) once it has been on top this long.
constexpr double kPopupSettleSeconds = 1.2;
// Without a button the demo knows, the back key closes what closes with it.
constexpr double kBackKeyAfterSeconds = 4;
constexpr double kBetweenTaps = 0.6;
constexpr double kDailyScreenSettleSeconds = 4;
// Tile centres are a cell apart; this many frames a cell keeps the finger on every tile.
constexpr int kDragFramesPerTile = 8;

}  // namespace

DemoPlayer::DemoPlayer(GameProbe& probe, DemoPlayerHooks hooks, std::ostream& log)
    : probe_(probe), hooks_(std::move(hooks)), log_(log), logWasEnabled_(Log::Enabled()) {
    Log::SetSink([this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Info) return;
        (level == LogLevel::Error ? errorLines_ : warningLines_)++;
        std::lock_guard lock(logMutex_);
        logLines_.push_back((level == LogLevel::Error ? "error: " : "warning: ") + std::string(text));
    });
    Log::SetEnabled(true);
}

DemoPlayer::~DemoPlayer() {
    Log::SetEnabled(logWasEnabled_);
    Log::SetSink({});
    ShowLogLines();
}

void DemoPlayer::ShowLogLines() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(logMutex_);
        lines.swap(logLines_);
    }
    for (const std::string& line : lines) log_ << line << "\n";
}

void DemoPlayer::Tap(Vec2 design) {
    TouchEvent t;
    t.fingerId = 0;
    t.phase = TouchPhase::Began;
    t.screenPosition = hooks_.designToWindow(design);
    hooks_.inject(t);
    tapUpAt_ = design;
    ++stats_.buttonsTapped;
}

void DemoPlayer::BeforeFrame() {
    // The services switch logging off when they start.
    if (!Log::Enabled()) Log::SetEnabled(true);
    ShowLogLines();
    const double now = hooks_.now();
    if (tapUpAt_) {
        TouchEvent t;
        t.fingerId = 0;
        t.phase = TouchPhase::Ended;
        t.screenPosition = hooks_.designToWindow(*tapUpAt_);
        hooks_.inject(t);
        tapUpAt_.reset();
        After(kBetweenTaps);
        return;
    }
    if (!drag_.empty()) {
        TouchEvent t;
        t.fingerId = 0;
        t.screenPosition = hooks_.designToWindow(drag_[dragStep_]);
        t.phase = dragStep_ == 0 ? TouchPhase::Began : TouchPhase::Moved;
        hooks_.inject(t);
        if (++dragStep_ == drag_.size()) {
            t.phase = TouchPhase::Ended;
            hooks_.inject(t);
            drag_.clear();
            After(1.0);
        }
        return;
    }

    const std::string scene = hooks_.activeScene();
    const std::string popup = hooks_.topPopup();
    WatchGems();
    WatchProgress(scene, popup, now);
    if (popup != popup_) {
        popup_ = popup;
        popupSince_ = now;
        popupAttempts_ = 0;
        if (popup == "LevelCompletePopup" && !completionChecked_) {
            completionChecked_ = true;
            ++stats_.levelsCompleted;
            const size_t total = probe_.HiddenWordCount(), found = probe_.HiddenWordsFound();
            if (total > 0 && found < total) {
                stats_.wordsMissed += static_cast<int>(total - found);
                log_ << "demo: the level ended with " << found << " of " << total << " words found\n";
            }
        }
    }
    if (now < nextActionAt_) return;
    // An advert covers everything; a player closes it as soon as it lets them.
    if (auto ad = probe_.AdClosePoint()) {
        if (!adSince_) adSince_ = now;
        if (now - *adSince_ >= kPopupSettleSeconds) {
            Tap(*ad);
            ++stats_.adsClosed;
            adSince_.reset();
        }
        return;
    }
    adSince_.reset();
    if (!popup.empty()) {
        if (popup == "DailyChallengePopup" && HandleDailyScreen(now)) return;
        if (HandlePopup(popup, now)) return;
    } else if (scene == "MainScene") {
        // Today's challenge first, while it is open, then the core levels.
        if (TodaysDailyLevelsLeft() > 0)
            if (auto tile = probe_.ButtonDesignPoint("DailyChallengeView")) {
                Tap(*tile);
                After(1.0);
                return;
            }
        if (auto play = probe_.ButtonDesignPoint("PlayButton")) {
            Tap(*play);
            return;
        }
    }
    if (scene == "GameScene") HandleBoard(now);
}

bool DemoPlayer::HandlePopup(const std::string& popup, double now) {
    if (now - popupSince_ < kPopupSettleSeconds) return true;
    // Popups that only wait (a reward flying, a button not yet enabled) get their time before
    // the shade is tapped, and the back key is the last resort.
    const bool withShade = now - popupSince_ >= kBackKeyAfterSeconds / 2 && popupAttempts_ % 2 == 0;
    if (auto at = probe_.MoveOnPoint(popup, withShade)) {
        Tap(*at);
        After(1.5);
        ++popupAttempts_;
        return true;
    }
    if (now - popupSince_ >= kBackKeyAfterSeconds * (popupAttempts_ + 1)) {
        hooks_.inject(KeyEvent{Key::Escape, true, false});
        hooks_.inject(KeyEvent{Key::Escape, false, false});
        ++stats_.backKeys;
        ++popupAttempts_;
        After(kBetweenTaps);
        log_ << "demo: no button to move on from " << popup << "; pressed back\n";
    }
    return true;
}

int DemoPlayer::TodaysDailyLevelsLeft() const {
    UserMethods& users = UserMethods::Instance();
    if (!users.Instantiated()) return 0;
    return GameMethods::DAILY_CHALLENGE_LEVELS - DailyProgress::LevelsCompleted(users.State(), Clock::Now());
}

bool DemoPlayer::HandleDailyScreen(double now) {
    // Stars earned in the game fly onto the calendar first.
    if (now - popupSince_ < kDailyScreenSettleSeconds) return true;
    const auto* screen = probe_.GetRuntime().FindObjectOfType<DailyChallengePopup>();
    const bool today = screen && screen->currentSelectedDate.Date() == Clock::Now().Date();
    if (today && TodaysDailyLevelsLeft() > 0) {
        if (auto play = probe_.ButtonDesignPoint("DailyPlayButton")) {
            Tap(*play);
            After(1.5);
            return true;
        }
    }
    // Done for today (or on another day's page): back to the main view and the core levels.
    if (auto close = probe_.ButtonDesignPoint("DailyCloseButton")) {
        Tap(*close);
        After(1.5);
        return true;
    }
    return false;
}

void DemoPlayer::HandleBoard(double now) {
    GameGrid* board = probe_.Board();
    if (!board) {
        board_ = nullptr;
        return;
    }
    if (board != board_) {
        board_ = board;
        boardSince_ = now;
        boardFound_ = probe_.HiddenWordsFound();
        bonusTried_ = finishing_ = completionChecked_ = false;
        ++stats_.levelsStarted;
        After(1.0);  // the board's own start animation
        return;
    }
    if (!bonusTried_) {
        bonusTried_ = true;
        std::string why;
        if (auto bonus = probe_.BonusWordPath(why)) {
            for (size_t i = 0; i < bonus->points.size(); ++i) {
                if (i == 0) {
                    drag_.push_back(bonus->points[0]);
                    continue;
                }
                for (int f = 1; f <= kDragFramesPerTile; ++f)
                    drag_.push_back(Lerp(bonus->points[i - 1], bonus->points[i], float(f) / kDragFramesPerTile));
            }
            dragStep_ = 0;
            ++stats_.bonusWordsTraced;
            return;
        }
    }
    if (!finishing_) {
        finishing_ = true;
        board->FinishLevelAdAnimationIncludeFinger();
        return;
    }
    // The hand skips words already found, so a run that got stuck (a tap that landed on the
    // board meanwhile, say) is simply started again. A long level takes the hand longer than
    // the limit, so the limit runs from the last word found: a second hand on a board whose
    // first one is still tracing would mix their tiles.
    const size_t found = probe_.HiddenWordsFound();
    if (found != boardFound_) {
        boardFound_ = found;
        boardSince_ = now;
    }
    if (now - boardSince_ > kStallSeconds / 2 && found < probe_.HiddenWordCount()) {
        boardSince_ = now;
        board->FinishLevelAdAnimationIncludeFinger();
        log_ << "demo: no word found for " << kStallSeconds / 2 << " s (" << found << " of " << probe_.HiddenWordCount()
             << " found); the hand starts again\n";
    }
}

void DemoPlayer::WatchGems() {
    UserMethods& users = UserMethods::Instance();
    if (!users.Instantiated()) return;
    const int32_t gems = users.State().GemWalletAmount;
    if (stats_.firstGems < 0) stats_.firstGems = gems;
    if (stats_.lastGems >= 0 && gems < stats_.lastGems) {
        ++stats_.gemDrops;
        log_ << "demo: the gem balance went down from " << stats_.lastGems << " to " << gems << "\n";
    }
    stats_.lastGems = gems;
}

void DemoPlayer::WatchProgress(const std::string& scene, const std::string& popup, double now) {
    std::ostringstream state;
    state << scene << '|' << popup << '|' << probe_.HiddenWordsFound() << '|' << stats_.levelsCompleted;
    if (state.str() != watchedState_) {
        watchedState_ = state.str();
        watchedSince_ = now;
        return;
    }
    if (now - watchedSince_ < kStallSeconds) return;
    ++stats_.stalls;
    watchedSince_ = now;
    log_ << "demo: nothing changed for " << kStallSeconds << " s on " << scene
         << (popup.empty() ? std::string() : " under " + popup) << "\n";
}

std::string DemoPlayer::Summary() const {
    std::ostringstream out;
    out << "demo: " << stats_.levelsCompleted << " levels completed of " << stats_.levelsStarted << " started, "
        << stats_.bonusWordsTraced << " bonus words traced, " << stats_.buttonsTapped << " taps, " << stats_.backKeys
        << " back keys, " << stats_.adsClosed << " adverts closed; gems " << stats_.firstGems << " -> "
        << stats_.lastGems << "; " << stats_.stalls << " stalls, " << stats_.wordsMissed << " words missed, "
        << stats_.gemDrops << " gem drops, " << errorLines_ << " errors and " << warningLines_
        << " warnings logged; daily " << GameMethods::DAILY_CHALLENGE_LEVELS - TodaysDailyLevelsLeft() << " of "
        << GameMethods::DAILY_CHALLENGE_LEVELS << " levels today, win streak "
        << (UserMethods::Instance().Instantiated() ? UserMethods::Instance().State().WinStreak : 0);
    return out.str();
}

}  // namespace plimsy
