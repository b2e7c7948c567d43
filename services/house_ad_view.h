#pragma once
// What the house ads look like: the banner strip along the bottom and the full-screen overlay of
// an interstitial or a rewarded video, built as UI nodes on the ad network's own canvas. The
// network (house_ad_network) decides when they come and go; this file only draws them.

#include <functional>

#include "engine/gfx/color.h"

namespace engine {
class Node;
}

namespace HouseAdView {

// The headline and the line under it of the ad announcing creative 0 ... 3 (the four modes).
const char* Headline(int creative);
const char* Tagline(int creative);

// A strip along the bottom of the canvas, laid out by LayoutBanner; a press on it calls `onClick`.
engine::Node* BuildBanner(engine::Node* canvas, int creative, engine::Color background, std::function<void()> onClick);
// Makes the strip `heightPixels` screen pixels high over the whole width.
void LayoutBanner(engine::Node* banner, float heightPixels);
void SetBannerBackground(engine::Node* banner, engine::Color background);

// The whole screen, taking every press: the announcement, a countdown line, the close button
// ("bt_ad_close", calling `onClose`) and, for a rewarded video, a progress bar along the bottom.
// A press on the announcement calls `onClick`.
engine::Node* BuildFullscreen(engine::Node* canvas, bool rewarded, int creative, std::function<void()> onClose,
                              std::function<void()> onClick);
// Shows the countdown (`secondsLeft`, rounded up), the close button once `canClose`, the reward
// line once `rewardEarned` and the progress (0 to 1).
void UpdateFullscreen(engine::Node* view, bool rewarded, double secondsLeft, bool canClose, bool rewardEarned,
                      double progress);

// The countdown line as the overlay shows it.
std::string CountdownText(bool rewarded, double secondsLeft, bool rewardEarned);

}  // namespace HouseAdView
