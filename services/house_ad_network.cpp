/*
 * Simulates an ad network inside the game: loads take a set time, may fail to fill, and yield one
 * of a few built-in creatives. Public calls mostly record state and deadlines; Tick, run each
 * frame by a driver component on the network's own canvas, finishes the start, completes loads,
 * refreshes the banner and grants rewards, reporting through the per-format event handlers.
 * Interstitials and rewarded videos keep one slot per format and ad unit, going from Idle through
 * Loading and Ready to Showing and back, and share a single full-screen place. The banner has its
 * own single record.
 */
#include "services/house_ad_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/data/settings.h"
#include "engine/gfx/window.h"
#include "engine/scene/component.h"
#include "engine/scene/log.h"
#include "engine/scene/time.h"
#include "engine/ui/ui_factory.h"
#include "services/house_ad_view.h"

using engine::Log;
using engine::Node;

// The network's node: runs its timers every frame and holds its canvas, above every other one.
class HouseAdDriver : public engine::Behaviour {
public:
    // Not owned. Whichever of the two goes first clears the other's pointer: the network's
    // destructor clears this one, and OnDestroyed clears the network's driver.
    HouseAdNetwork* network = nullptr;
    void OnUpdate() override {
        if (network) network->Tick(engine::Time::realtimeExact());
    }
    void OnDestroyed() override {
        if (network) network->driver = nullptr;
        network = nullptr;
    }
};

namespace {

HouseAdNetwork*& CurrentNetwork() {
    static HouseAdNetwork* current = nullptr;
    return current;
}

float& BannerHeightOverride() {
    // Negative means no override, so 0 is a usable test height.
    static float pixels = -1.0f;
    return pixels;
}

// Above the game's five canvases and its start-up cover.
constexpr int kCanvasOrder = 30;

// A setting read as a number in [min, max]; anything else keeps the default with one line.
double ReadNumber(const char* key, double def, double min, double max) {
    if (!engine::Settings::Has(key)) return def;
    const std::string text = engine::Settings::Get(key);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The empty check is needed because strtod then stops at the end of the text, as it does for a
    // good number. Comparing end rejects trailing text such as "5s", and isfinite rejects "nan",
    // which would pass both range comparisons.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value < min || value > max) {
        char range[96];
        std::snprintf(range, sizeof range, " is not a number from %g to %g; using %g", min, max, def);
        Log::Error(std::string("Setting ") + key + " '" + Log::Escape(text) + "'" + range);
        return def;
    }
    return value;
}

}  // namespace

HouseAdNetwork::Settings HouseAdNetwork::ReadSettings() {
    Settings s;
    constexpr double kLongest = 3600;
    s.loadLatency = ReadNumber("HouseAds_LoadLatency", s.loadLatency, 0, kLongest);
    s.fillRate = ReadNumber("HouseAds_FillRate", s.fillRate, 0, 1);
    s.interstitialCloseDelay = ReadNumber("HouseAds_InterstitialCloseDelay", s.interstitialCloseDelay, 0, kLongest);
    s.rewardedLength = ReadNumber("HouseAds_RewardedLength", s.rewardedLength, 0, kLongest);
    s.bannerRefresh = ReadNumber("HouseAds_BannerRefresh", s.bannerRefresh, 1, kLongest);
    return s;
}

// The network built last becomes the current one.
HouseAdNetwork::HouseAdNetwork(Settings settings) : settings(settings) { CurrentNetwork() = this; }

HouseAdNetwork::~HouseAdNetwork() {
    // An older network that is destroyed must not unregister a newer one that has taken its place.
    if (CurrentNetwork() == this) CurrentNetwork() = nullptr;
    // Cut first, so neither a further update nor OnDestroyed of the driver reaches this object
    // once it is gone.
    if (driver) driver->network = nullptr;
    if (Node* n = Node::Resolve(canvas)) Node::Destroy(n);
}

HouseAdNetwork* HouseAdNetwork::Current() { return CurrentNetwork(); }

double HouseAdNetwork::Now() const { return engine::Time::realtimeExact(); }

Node* HouseAdNetwork::Canvas() {
    // Built on first use, and built again with a new driver if the node has been destroyed in the
    // meantime.
    if (Node* n = Node::Resolve(canvas)) return n;
    Node* n = engine::UIFactory::MakeCanvas("CanvasHouseAds", kCanvasOrder);
    Node::DontDestroyOnLoad(n);
    driver = n->AddComponent<HouseAdDriver>();
    driver->network = this;
    canvas = n->Ref();
    return n;
}

const char* HouseAdNetwork::FormatName(Format format) {
    switch (format) {
        case Format::Banner: return "BANNER";
        case Format::Interstitial: return "INTER";
        case Format::Rewarded: return "REWARDED";
    }
    return "";
}

HouseAdEvents& HouseAdNetwork::EventsOf(Format format) {
    switch (format) {
        case Format::Banner: return bannerEvents;
        case Format::Interstitial: return interstitialEvents;
        case Format::Rewarded: break;
    }
    return rewardedEvents;
}

HouseAdNetwork::Slot& HouseAdNetwork::SlotOf(Format format, const std::string& adUnitId) {
    // Inserts a slot when there is none. Queries use FindSlot instead, so asking about an ad unit
    // leaves no entry behind.
    Slot& slot = slots[{static_cast<int>(format), adUnitId}];
    slot.format = format;
    slot.adUnitId = adUnitId;
    return slot;
}

const HouseAdNetwork::Slot* HouseAdNetwork::FindSlot(Format format, const std::string& adUnitId) const {
    auto it = slots.find({static_cast<int>(format), adUnitId});
    return it == slots.end() ? nullptr : &it->second;
}

bool HouseAdNetwork::Fills() {
    if (settings.fillRate >= 1) return true;
    // Written as a negated comparison so that NaN also counts as never filling.
    if (!(settings.fillRate > 0)) return false;
    // The draw lies in [0, 1), so a rate of 0.25 fills about one load in four.
    return std::uniform_real_distribution<double>(0.0, 1.0)(fillDraws) < settings.fillRate;
}

// Goes round the creatives in turn; banners and full-screen ads draw from the same counter.
int HouseAdNetwork::NextCreative() { return creativeCounter++ % kCreatives; }

// ---------------------------------------------------------------- start

void HouseAdNetwork::SetSdkKey(const std::string& key) { sdkKey = key; }

void HouseAdNetwork::InitializeSdk() {
    if (initialized || initializing) return;
    if (sdkKey.empty()) {
        // A deployment without ads: nothing is wrong, the network just stays off.
        Log::Info("House ads: no SDK key is set (setting Mediation_SdkKey); no ads this run");
        return;
    }
    initializing = true;
    initializedAt = Now() + settings.loadLatency;
    // The canvas carries the driver that calls Tick, and Tick is what completes the start, so it
    // has to exist from here on.
    Canvas();
}

// ---------------------------------------------------------------- interstitials and rewarded videos

void HouseAdNetwork::Load(Format format, const std::string& adUnitId) {
    if (!initialized) {
        // Reported from inside the call, unlike NoFill, which comes from a later Tick.
        if (auto& failed = EventsOf(format).loadFailed) failed(adUnitId, "NotInitialized");
        return;
    }
    Slot& slot = SlotOf(format, adUnitId);
    if (slot.state != State::Idle) return;  // loading, loaded or on the screen already
    slot.state = State::Loading;
    slot.doneAt = Now() + settings.loadLatency;
}

void HouseAdNetwork::LoadInterstitial(const std::string& adUnitId) { Load(Format::Interstitial, adUnitId); }
void HouseAdNetwork::LoadRewardedAd(const std::string& adUnitId) { Load(Format::Rewarded, adUnitId); }

bool HouseAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    const Slot* slot = FindSlot(Format::Interstitial, adUnitId);
    return slot && slot->state == State::Ready;
}

bool HouseAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    const Slot* slot = FindSlot(Format::Rewarded, adUnitId);
    return slot && slot->state == State::Ready;
}

void HouseAdNetwork::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    Show(Format::Interstitial, adUnitId, placement);
}

void HouseAdNetwork::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    Show(Format::Rewarded, adUnitId, placement);
}

void HouseAdNetwork::Show(Format format, const std::string& adUnitId, const std::string& placement) {
    HouseAdEvents& events = EventsOf(format);
    // Built before the checks because displayFailed receives it too; the creative stays 0 until a
    // ready slot is found.
    HouseAdInfo info{adUnitId, FormatName(format), kNetworkName, placement, 0.0, 0};
    auto it = slots.find({static_cast<int>(format), adUnitId});
    const char* error = nullptr;
    // A full-screen ad of either format blocks both, since they share one place. This is tested
    // first, so it is the reason given even when the requested ad is not ready either.
    if (fullscreen.active) error = "AlreadyShowing";
    else if (it == slots.end() || it->second.state != State::Ready) error = "NotReady";
    if (error) {
        if (events.displayFailed) events.displayFailed(info, error);
        return;
    }
    Slot& slot = it->second;
    slot.state = State::Showing;
    info.creative = slot.creative;
    const double now = Now();
    fullscreen = Fullscreen{};
    fullscreen.active = true;
    fullscreen.format = format;
    fullscreen.info = info;
    fullscreen.startedAt = now;
    // For a rewarded video this is when the reward is due, for an interstitial when closing
    // becomes possible. An interstitial shown at 100 s with a delay of 5 can be closed from 105 s.
    fullscreen.endsAt = now + (format == Format::Rewarded ? settings.rewardedLength : settings.interstitialCloseDelay);
    Node* view = HouseAdView::BuildFullscreen(
        Canvas(), format == Format::Rewarded, slot.creative, [this] { CloseFullscreen(); }, [this] { ClickFullscreen(); });
    fullscreen.view = view ? view->Ref() : engine::NodeRef{};
    // Sets the countdown and close state now instead of leaving the fresh view unset until the
    // next Tick.
    UpdateFullscreenView();
    // The handlers get the local copy, so it stays valid even if one of them closes the ad.
    if (events.displayed) events.displayed(info);
    if (events.revenuePaid) events.revenuePaid(info);
}

double HouseAdNetwork::FullscreenSecondsLeft() const {
    if (!fullscreen.active) return 0;
    return std::max(0.0, fullscreen.endsAt - Now());
}

bool HouseAdNetwork::CanClose() const {
    if (!fullscreen.active) return false;
    // A rewarded video can be closed at any time, but closing before endsAt forfeits the reward,
    // because only Tick grants it and only while the ad is active. An interstitial has to wait out
    // its delay.
    return fullscreen.format == Format::Rewarded || Now() >= fullscreen.endsAt;
}

void HouseAdNetwork::CloseFullscreen() {
    if (!CanClose()) return;
    // Copied out because the reset below wipes the record the hidden handler still needs.
    const Format format = fullscreen.format;
    const HouseAdInfo info = fullscreen.info;
    DestroyView(fullscreen.view);
    fullscreen = Fullscreen{};
    // Slot and full-screen place are both free before hidden is reported, so its handler can load
    // the same ad unit again or show another ad at once; Load ignores a slot that is not Idle.
    SlotOf(format, info.adUnitId).state = State::Idle;  // used up
    if (auto& hidden = EventsOf(format).hidden) hidden(info);
}

void HouseAdNetwork::ClickFullscreen() {
    if (!fullscreen.active) return;
    const HouseAdInfo info = fullscreen.info;
    if (auto& clicked = EventsOf(fullscreen.format).clicked) clicked(info);
}

void HouseAdNetwork::UpdateFullscreenView() {
    if (!fullscreen.active) return;
    const bool rewarded = fullscreen.format == Format::Rewarded;
    const double length = fullscreen.endsAt - fullscreen.startedAt;
    const double left = FullscreenSecondsLeft();
    // The last argument is the elapsed share: with a length of 10 s and 4 s left it is 0.6. A
    // length of 0 counts as complete, which avoids dividing zero by zero.
    HouseAdView::UpdateFullscreen(Node::Resolve(fullscreen.view), rewarded, left, CanClose(), fullscreen.rewarded,
                                  length > 0 ? 1.0 - left / length : 1.0);
}

void HouseAdNetwork::DestroyView(engine::NodeRef& view) {
    if (Node* n = Node::Resolve(view)) Node::Destroy(n);
    view.reset();
}

// ---------------------------------------------------------------- banner

void HouseAdNetwork::CreateBanner(const std::string& adUnitId) {
    // Asking again for the same ad unit keeps the banner as it is. Another id replaces it, and the
    // background colour and the wish to show it do not carry over.
    if (banner.created && banner.adUnitId == adUnitId) return;
    DestroyView(banner.view);
    banner = Banner{};
    banner.adUnitId = adUnitId;
    banner.created = true;
    // Due at once, yet the load waits for the first Tick that finds the network initialised, so a
    // banner may be created before the start has finished.
    banner.nextAt = Now();
    if (initialized) Canvas();
}

void HouseAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, engine::Color colour) {
    if (!banner.created || banner.adUnitId != adUnitId) return;
    banner.background = colour;
    if (Node* view = Node::Resolve(banner.view)) HouseAdView::SetBannerBackground(view, colour);
}

void HouseAdNetwork::ShowBanner(const std::string& adUnitId) {
    if (!banner.created || banner.adUnitId != adUnitId) return;
    // Remembered even when nothing is loaded yet; the Tick that finishes the load then makes the
    // banner visible.
    banner.wanted = true;
    UpdateBannerView();
}

void HouseAdNetwork::HideBanner(const std::string& adUnitId) {
    if (!banner.created || banner.adUnitId != adUnitId) return;
    banner.wanted = false;
    UpdateBannerView();
}

bool HouseAdNetwork::IsBannerLoaded(const std::string& adUnitId) const {
    return banner.created && banner.loaded && banner.adUnitId == adUnitId;
}

bool HouseAdNetwork::IsBannerShowing(const std::string& adUnitId) const {
    return IsBannerLoaded(adUnitId) && banner.wanted;
}

float HouseAdNetwork::AdaptiveBannerHeightPixels(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 0;
    const float pixelsPerDp = static_cast<float>(screenHeight) / kScreenHeightDp;
    // The width in dp depends only on the aspect ratio. 1920x1080 and 3840x2160 therefore fall on
    // the same side of the wide-screen limit, and the second gets twice the pixels.
    const float widthDp = static_cast<float>(screenWidth) / pixelsPerDp;
    return pixelsPerDp * (widthDp >= kWideScreenDp ? kWideBannerHeightDp : kBannerHeightDp);
}

float HouseAdNetwork::AdaptiveBannerHeightPixels() const {
    // Tested before the initialised check, so a test height holds without a running network.
    if (BannerHeightOverride() >= 0) return BannerHeightOverride();
    if (!initialized) return 0;
    return AdaptiveBannerHeightPixels(engine::Screen::width(), engine::Screen::height());
}

float HouseAdNetwork::CurrentBannerHeightPixels() {
    if (BannerHeightOverride() >= 0) return BannerHeightOverride();
    const HouseAdNetwork* network = Current();
    return network ? network->AdaptiveBannerHeightPixels() : 0.0f;
}

void HouseAdNetwork::SetBannerHeightForTests(float pixels) { BannerHeightOverride() = pixels; }

void HouseAdNetwork::ClickBanner() {
    // The id is compared with itself, so what this really tests is that the banner is loaded and
    // wanted.
    if (!IsBannerShowing(banner.adUnitId)) return;
    HouseAdInfo info{banner.adUnitId, FormatName(Format::Banner), kNetworkName, "", 0.0, banner.creative};
    if (bannerEvents.clicked) bannerEvents.clicked(info);
}

void HouseAdNetwork::StartBannerLoad() {
    banner.loading = true;
    // nextAt has two meanings: while loading it is when the load finishes, otherwise the earliest
    // time the next load may start.
    banner.nextAt = Now() + settings.loadLatency;
}

void HouseAdNetwork::UpdateBannerView() {
    Node* view = Node::Resolve(banner.view);
    const bool visible = banner.created && banner.loaded && banner.wanted;
    if (view) {
        // Hiding only deactivates the view; the loaded creative is kept and reappears with the
        // next ShowBanner.
        view->SetActive(visible);
        if (visible) HouseAdView::LayoutBanner(view, AdaptiveBannerHeightPixels());
    }
    // Paid once per creative: hiding and showing the same one again reports nothing, and Tick
    // clears the flag when a new creative arrives. The flag is set before the handler runs, so a
    // nested ShowBanner cannot report twice.
    if (visible && !banner.seen) {
        // The impression of this announcement.
        banner.seen = true;
        HouseAdInfo info{banner.adUnitId, FormatName(Format::Banner), kNetworkName, "", 0.0, banner.creative};
        if (bannerEvents.revenuePaid) bannerEvents.revenuePaid(info);
    }
}

// ---------------------------------------------------------------- the frame

void HouseAdNetwork::Tick(double now) {
    if (initializing && now >= initializedAt) {
        initializing = false;
        initialized = true;
        Log::Info("House ads: initialised");
        if (onInitialized) onInitialized();
    }

    // Loads that finish now, in the order of their slots (a handler may start another load).
    std::vector<std::pair<int, std::string>> due;
    // Keys are collected first because the handlers called below may add slots or change their
    // state, which should not happen while this loop walks the container.
    for (auto& [key, slot] : slots)
        if (slot.state == State::Loading && now >= slot.doneAt) due.push_back(key);
    for (const auto& key : due) {
        Slot& slot = slots[key];
        // Checked again, since handlers of earlier slots have run since the keys were collected.
        if (slot.state != State::Loading) continue;
        HouseAdEvents& events = EventsOf(slot.format);
        if (Fills()) {
            // The state changes before the event in both branches, so a loaded handler can show
            // the ad directly and a loadFailed handler can request it again. Such a retry is not
            // among the collected keys and finishes in a later Tick at the earliest, even with
            // zero latency.
            slot.state = State::Ready;
            slot.creative = NextCreative();
            HouseAdInfo info{slot.adUnitId, FormatName(slot.format), kNetworkName, "", 0.0, slot.creative};
            if (events.loaded) events.loaded(info);
        } else {
            slot.state = State::Idle;
            if (events.loadFailed) events.loadFailed(slot.adUnitId, "NoFill");
        }
    }

    if (banner.created && initialized) {
        if (banner.loading && now >= banner.nextAt) {
            banner.loading = false;
            // Set for success and failure alike, so a failed load is retried after the same pause.
            // With a latency of 1 s and a refresh of 30 s, a load started at 0 ends at 1, the next
            // starts at 31 and its creative appears at 32, give or take a frame.
            banner.nextAt = now + settings.bannerRefresh;
            if (Fills()) {
                banner.loaded = true;
                banner.seen = false;
                banner.creative = NextCreative();
                // The old view goes only once a new creative has been filled; after a NoFill the
                // previous banner stays up.
                DestroyView(banner.view);
                Node* view = HouseAdView::BuildBanner(Canvas(), banner.creative, banner.background, [this] { ClickBanner(); });
                // Under a full-screen ad that may be up.
                if (view) view->SetAsFirstSibling();
                banner.view = view ? view->Ref() : engine::NodeRef{};
                HouseAdInfo info{banner.adUnitId, FormatName(Format::Banner), kNetworkName, "", 0.0, banner.creative};
                if (bannerEvents.loaded) bannerEvents.loaded(info);
            } else if (bannerEvents.loadFailed) {
                bannerEvents.loadFailed(banner.adUnitId, "NoFill");
            }
        } else if (!banner.loading && now >= banner.nextAt && (!banner.loaded || banner.wanted)) {
            // The first load, a retry after a failure, or the refresh of a shown banner.
            StartBannerLoad();
        }
        // Runs each frame so that the layout follows a change of screen size and a fresh view gets
        // its visibility.
        UpdateBannerView();
    }

    if (fullscreen.active) {
        if (fullscreen.format == Format::Rewarded && !fullscreen.rewarded && now >= fullscreen.endsAt) {
            // Marked before the handler runs, so the reward is granted once per showing.
            fullscreen.rewarded = true;
            const HouseAdInfo info = fullscreen.info;
            if (rewardedEvents.receivedReward) rewardedEvents.receivedReward(info);
        }
        // Returns at once if the reward handler has closed the ad.
        UpdateFullscreenView();
    }
}
