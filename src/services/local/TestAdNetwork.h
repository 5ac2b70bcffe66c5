// An ad mediation service without a network, behaving like the test modes of real ones: ads fill
// after a short delay, an interstitial stays up until the player closes it, and a rewarded video
// counts down before it pays; closed early it pays nothing. Each ad shown reports a test-mode
// revenue. Fill and show failures, and capped placements, are switchable so tests and the
// developer panel can walk every path.
//
// Time advances only through Update (the frame loop calls it). Player actions (close, click)
// are calls too. Events reach the listener through the dispatcher; the drawable state is
// announced at once through OnStateChanged so a screen can draw the test ad.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/AdMediation.h"
#include "platform/MainThread.h"
#include "platform/Signal.h"

namespace plimsy {

struct TestAdNetworkOptions {
    double fillDelaySeconds = 1.0;
    double rewardedVideoSeconds = 5.0;
    bool bannerFills = true;
    bool interstitialFills = true;
    bool rewardedVideoFills = true;
    bool interstitialShowFails = false;
    bool rewardedVideoShowFails = false;
    std::set<std::string, std::less<>> cappedPlacements;
    // A banner on screen shows a new ad this often (0: never), as the networks refresh theirs.
    double bannerRefreshSeconds = 60.0;
    // What one impression earns, in US dollars: the fixed test value of each format, in the
    // proportions the formats earn in (0.40, 6 and 12 dollars a thousand).
    double bannerRevenue = 0.0004;
    double interstitialRevenue = 0.006;
    double rewardedVideoRevenue = 0.012;
};

enum class TestAdState { None, Loading, Ready, Showing };

// What a screen needs to draw the test ads.
struct TestAdView {
    TestAdState banner = TestAdState::None;  // Showing: on screen at the bottom
    std::string bannerPlacement;
    TestAdState interstitial = TestAdState::None;
    std::string interstitialPlacement;
    TestAdState rewardedVideo = TestAdState::None;
    std::string rewardedPlacement;
    double rewardedSecondsLeft = 0;  // while Showing; 0 once the reward is earned
    bool rewardEarned = false;       // while Showing: the countdown finished, close to collect

    friend bool operator==(const TestAdView&, const TestAdView&) = default;
};

class TestAdNetwork final : public IAdMediation {
public:
    static constexpr const char* kNetworkName = "TestNetwork";
    // The names the impressions give the placements asked for as "".
    static constexpr const char* kDefaultBanner = "DefaultBanner";
    static constexpr const char* kDefaultInterstitial = "DefaultInterstitial";
    static constexpr const char* kDefaultRewardedVideo = "DefaultRewardedVideo";

    // dispatcher must outlive the network; events posted but not yet run when the network goes
    // away are dropped.
    explicit TestAdNetwork(IMainThreadDispatcher& dispatcher, TestAdNetworkOptions options = {});

    TestAdNetworkOptions& Options() { return options_; }
    const TestAdView& View() const { return view_; }
    Signal<const TestAdView&> OnStateChanged;

    // Advances pending fills and the rewarded countdown (not while paused).
    void Update(double deltaSeconds);

    // The player's actions on the drawn ads; each does nothing when its ad is not showing.
    void ClickBanner();
    void ClickInterstitial();
    void CloseInterstitial();
    void ClickRewardedVideo();
    void CloseRewardedVideo();

    // What the game told the service, for tests and the developer panel.
    bool Initialised() const { return initialised_; }
    const std::string& AppKey() const { return appKey_; }
    bool Consent() const { return consent_; }
    bool IntegrationValidated() const { return validated_; }
    bool AdaptersDebug() const { return adaptersDebug_; }
    const std::string& UserId() const { return userId_; }
    const std::string& DynamicUserId() const { return dynamicUserId_; }
    bool Paused() const { return paused_; }
    int InterstitialLoadRequests() const { return interstitialLoads_; }
    int BannerLoadRequests() const { return bannerLoads_; }

    void SetListener(Listener listener) override;
    void SetImpressionListener(ImpressionListener listener) override;
    void SetConsent(bool consent) override { consent_ = consent; }
    void Init(std::string_view appKey) override;
    void ValidateIntegration() override { validated_ = true; }
    void SetAdaptersDebug(bool enabled) override { adaptersDebug_ = enabled; }
    void SetUserId(std::string_view userId) override { userId_ = userId; }
    void SetDynamicUserId(std::string_view userId) override { dynamicUserId_ = userId; }
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    std::string NetworkName() const override { return kNetworkName; }

    void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return view_.interstitial == TestAdState::Ready; }
    bool IsInterstitialPlacementCapped(std::string_view placement) const override;
    void ShowInterstitial(std::string_view placement) override;

    void LoadRewardedVideo() override;
    bool IsRewardedVideoAvailable() const override { return view_.rewardedVideo == TestAdState::Ready; }
    bool IsRewardedVideoPlacementCapped(std::string_view placement) const override;
    void ShowRewardedVideo(std::string_view placement) override;

private:
    void Emit(AdMediationEventType type, std::string placement = {}, std::string error = {}, bool available = false);
    void Changed();
    void Impression(AdFormat format, std::string_view placement);
    // The banner came on screen: its ad's impression, unless this ad was reported already.
    void BannerOnScreen();
    void FinishBannerFill();
    void FinishInterstitialFill();
    void FinishRewardedFill();
    bool StartRewardedLoad();

    IMainThreadDispatcher& dispatcher_;
    TestAdNetworkOptions options_;
    // Shared with the posted events, so a listener that went away is never called.
    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
    std::shared_ptr<ImpressionListener> impressionListener_ = std::make_shared<ImpressionListener>();
    TestAdView view_;
    bool bannerWanted_ = true;  // a loaded banner shows unless hidden since the load request
    double bannerFillLeft_ = 0;
    bool bannerImpressionDue_ = false;  // the filled ad has not been on screen yet
    double bannerShownSeconds_ = 0;     // on screen since the last refresh
    double interstitialFillLeft_ = 0;
    double rewardedFillLeft_ = 0;

    bool initialised_ = false;
    std::string appKey_;
    bool consent_ = false;
    bool validated_ = false;
    bool adaptersDebug_ = false;
    std::string userId_;
    std::string dynamicUserId_;
    bool paused_ = false;
    int interstitialLoads_ = 0;
    int bannerLoads_ = 0;
};

}  // namespace plimsy
