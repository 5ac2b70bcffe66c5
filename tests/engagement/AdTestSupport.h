// A manager over the test ad network with a fixed clock, a fresh player record, remote values
// set as the operators would, the game analytics' ad events and the analytics service's
// ad-revenue reports recorded.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "engagement/AdMediationManager.h"
#include "modes/GameMethods.h"
#include "platform/Analytics.h"
#include "platform/DateTime.h"
#include "platform/MainThread.h"
#include "services/local/LocalRemoteConfig.h"
#include "services/local/TestAdNetwork.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy::test {

class ManualQueue : public IMainThreadDispatcher {
public:
    void Post(std::function<void()> work) override { queue.push_back(std::move(work)); }
    // Runs everything posted so far, as one frame would.
    void Drain() {
        std::deque<std::function<void()>> now;
        now.swap(queue);
        for (auto& work : now) work();
    }
    std::deque<std::function<void()>> queue;
};

struct AdEventRecord {
    AdAction action;
    AdType type;
    std::string network;
    std::string placement;
    friend bool operator==(const AdEventRecord&, const AdEventRecord&) = default;
};

class RecordingGameAnalytics : public IGameAnalyticsService {
public:
    std::vector<AdEventRecord> ads;
    void AddProgressionEvent(ProgressionStatus, const std::vector<std::string>&) override {}
    void AddResourceEvent(ResourceFlow, std::string_view, double, std::string_view, std::string_view) override {}
    void AddDesignEvent(std::string_view, std::optional<double>) override {}
    void AddAdEvent(AdAction action, AdType type, std::string_view network, std::string_view placement) override {
        ads.push_back({action, type, std::string(network), std::string(placement)});
    }
    void SetCustomDimension01(std::string_view) override {}
    int Shows(AdType type) const {
        int n = 0;
        for (const auto& a : ads) n += a.action == AdAction::Show && a.type == type;
        return n;
    }
};

// Each analytics "ad_impression" as "format placement value", and the parameters of the last.
class RecordingRevenue : public IAnalyticsService {
public:
    std::vector<std::string> impressions;
    AnalyticsParameters last;
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        if (name != "ad_impression") return;
        last = parameters;
        std::string line;
        for (const auto& p : parameters) {
            if (p.name == "ad_format" || p.name == "ad_unit_name") line += std::get<std::string>(p.value) + " ";
            if (p.name == "value") line += std::to_string(std::get<double>(p.value));
        }
        impressions.push_back(line);
    }
    void SetUserProperty(std::string_view, std::string_view) override {}
};

class AdsTest : public ::testing::Test {
protected:
    ScopedSession session_;
    static inline const DateTime kStart = DateTime::FromParts(2024, 3, 1, 9, 0, 0);

    void SetUp() override {
        now = kStart;
        Clock::SetOverride(kStart);
        RemoteConfigs::Install(remote);
        RemoteConfigs::RegisterDefaults();
        previousAnalytics = AnalyticsServices::Install({revenue, analytics, nullptr, nullptr});
    }
    void TearDown() override {
        manager.reset();
        queue.queue.clear();
        analytics->ads.clear();
        revenue->impressions.clear();
        AnalyticsServices::Install(previousAnalytics);
        Clock::ClearOverride();
    }

    // Server values as the next fetch delivers them; applied at once.
    void SetRemote(std::map<std::string, std::string> values) {
        LocalRemoteConfig::Values v(values.begin(), values.end());
        remote->SetServerValues(v);
        remote->Fetch(std::chrono::seconds(0), [](bool) {});
        remote->Activate();
    }
    void SetCoreLevels(int32_t n) { GameMethods::Instance().CoreGameState().TotalLevelsPlayed = n; }

    // Creates and initialises the manager, and lets the first interstitial fill.
    void Start() {
        manager = std::make_unique<AdMediationManager>(network, [this] { return SecondsSinceStart(); });
        manager->Init();
        Frames(network->Options().fillDelaySeconds);
    }
    double SecondsSinceStart() const {
        return static_cast<double>(now.Ticks() - kStart.Ticks()) / DateTime::kTicksPerSecond;
    }
    // Frames of 0.25 s covering seconds of play; the clock moves with them.
    void Frames(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.25) {
            now = now.AddSeconds(0.25);
            Clock::SetOverride(now);
            network->Update(0.25);
            queue.Drain();
        }
        queue.Drain();
    }
    // Jumps the clock without running frames (the player sat on a screen).
    void Wait(double minutes) {
        now = now.AddSeconds(minutes * 60);
        Clock::SetOverride(now);
    }
    // Completes a level; an interstitial that shows is watched, closed and the next one filled.
    // Returns whether one showed.
    bool CompleteLevel(GameModeType mode) {
        const int before = analytics->Shows(AdType::Interstitial);
        manager->LevelCompleteTryShowAd(mode);
        queue.Drain();
        const bool shown = analytics->Shows(AdType::Interstitial) > before;
        if (shown) {
            EXPECT_TRUE(manager->InterstitialVisible());
            network->CloseInterstitial();
            queue.Drain();
            EXPECT_FALSE(manager->InterstitialVisible());
            Frames(network->Options().fillDelaySeconds);
        }
        return shown;
    }

    DateTime now = kStart;
    ManualQueue queue;
    std::shared_ptr<LocalRemoteConfig> remote = std::make_shared<LocalRemoteConfig>();
    std::shared_ptr<RecordingGameAnalytics> analytics = std::make_shared<RecordingGameAnalytics>();
    std::shared_ptr<RecordingRevenue> revenue = std::make_shared<RecordingRevenue>();
    AnalyticsServices::Set previousAnalytics;
    std::shared_ptr<TestAdNetwork> network = std::make_shared<TestAdNetwork>(queue);
    std::unique_ptr<AdMediationManager> manager;
};

}  // namespace plimsy::test
