#include "GameTimer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "state/DeviceKeyNames.h"
#include "GameController.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "runtime/Application.h"
#include "runtime/Runtime.h"

namespace plimsy {

std::string FormatTimeSpan(int64_t ticks) {
    const bool negative = ticks < 0;
    uint64_t t = negative ? static_cast<uint64_t>(-ticks) : static_cast<uint64_t>(ticks);
    const uint64_t perSecond = DateTime::kTicksPerSecond;
    const uint64_t fraction = t % perSecond;
    uint64_t seconds = t / perSecond;
    const uint64_t days = seconds / 86400;
    seconds %= 86400;
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%s", negative ? "-" : "");
    if (days) n += std::snprintf(buf + n, sizeof buf - n, "%llu.", static_cast<unsigned long long>(days));
    n += std::snprintf(buf + n, sizeof buf - n, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                       static_cast<unsigned long long>(seconds / 60 % 60),
                       static_cast<unsigned long long>(seconds % 60));
    if (fraction) std::snprintf(buf + n, sizeof buf - n, ".%07llu", static_cast<unsigned long long>(fraction));
    return buf;
}

std::optional<int64_t> ParseTimeSpan(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    auto number = [&](int64_t& out) {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (ec != std::errc() || p == text.data()) return false;
        text.remove_prefix(static_cast<size_t>(p - text.data()));
        return true;
    };
    int64_t days = 0, h = 0, m = 0, s = 0, frac = 0;
    if (!number(h)) return std::nullopt;
    if (!text.empty() && text[0] == '.') {  // the days part
        days = h;
        text.remove_prefix(1);
        if (!number(h)) return std::nullopt;
    }
    if (text.empty() || text[0] != ':') return std::nullopt;
    text.remove_prefix(1);
    if (!number(m) || text.empty() || text[0] != ':') return std::nullopt;
    text.remove_prefix(1);
    if (!number(s)) return std::nullopt;
    if (!text.empty() && text[0] == '.') {
        text.remove_prefix(1);
        std::string digits(text.substr(0, 7));
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        text.remove_prefix(digits.size());
        digits.resize(7, '0');
        frac = std::stoll(digits);
    }
    if (!text.empty() || h > 23 || m > 59 || s > 59 || days < 0) return std::nullopt;
    const int64_t ticks = ((days * 86400 + h * 3600 + m * 60 + s) * DateTime::kTicksPerSecond) + frac;
    return negative ? -ticks : ticks;
}

int64_t GameTimer::NowTicks() const {
    return std::llround(GetRuntime().GetTime().UnscaledNow() * DateTime::kTicksPerSecond);
}

void GameTimer::StartLevelTimer() {
    startTicks_ = NowTicks();
    currentTimeSpent_ = 0;
    paused_ = false;
    carriedRead_ = false;
    timerRunning = true;
}

void GameTimer::PauseTimer() {
    if (!timerRunning) return;
    if (!paused_) {
        currentTimeSpent_ += NowTicks() - startTicks_;
        paused_ = true;
    }
    const std::string text = FormatTimeSpan(currentTimeSpent_);
    DeviceKeys::Get().SetString(DeviceKeyNames::TimeSpent, text);
    DeviceKeys::Get().Save();
    Log::Info("current spent time " + text);
}

void GameTimer::ResumeTimer() {
    // The stored span is read once, when the level's timer starts: it is the time of earlier
    // runs. Later resumes only restart the clock; re-reading would count a stretch twice or drop one.
    if (!carriedRead_) {
        carriedRead_ = true;
        IKeyValueStore& keys = DeviceKeys::Get();
        if (keys.HasKey(DeviceKeyNames::TimeSpent)) {
            if (auto span = ParseTimeSpan(keys.GetString(DeviceKeyNames::TimeSpent)); span && *span >= 0) {
                currentTimeSpent_ = *span;
            } else {
                Log::Warning("Unreadable timeSpent; the level timer starts from zero");
                keys.DeleteKey(DeviceKeyNames::TimeSpent);
            }
        }
    }
    if (paused_) {
        startTicks_ = NowTicks();
        paused_ = false;
    }
}

void GameTimer::StopTimer() {
    timerRunning = false;
    DeviceKeys::Get().DeleteKey(DeviceKeyNames::TimeSpent);
    DeviceKeys::Get().Save();
}

int64_t GameTimer::GetCurrentTimeSpent() const {
    const int64_t spent = currentTimeSpent_ + (paused_ ? 0 : NowTicks() - startTicks_);
    Log::Info("Time spent on level -> " + FormatTimeSpan(spent));
    return spent;
}

void GameTimer::Start() { StartCoroutine(Wire()); }

Task GameTimer::Wire() {
    while (!gameController || !gameController->LevelLoaded) co_await NextFrame{};
    levelComplete_ = gameController->OnLevelComplete.Connect([this] { OnLevelComplete(); });
    StartLevelTimer();
    ResumeTimer();
    // A popup that came up while the level loaded was announced before the timer ran.
    if (isPopupShowing && isPopupShowing()) PauseTimer();
    Application& app = GetRuntime().App();
    pause_ = app.OnPauseChanged.Connect([this](bool paused) {
        if (paused && timerRunning) PauseTimer();
    });
    focus_ = app.OnFocusChanged.Connect([this](bool gained) {
        if (!timerRunning) return;
        if (gained) ResumeTimer();
        else PauseTimer();
    });
}

void GameTimer::OnDisable() { PauseTimer(); }

}  // namespace plimsy
