/*
 * Builds the node trees of the banner strip and the full-screen ad, and later changes the parts
 * that move or light up. Each build call hangs an AdParts component on the root it returns;
 * LayoutBanner, SetBannerBackground and UpdateFullscreen find the parts again through it, so the
 * caller keeps just the root node. A new tree is not finished: the banner has no height before the
 * first LayoutBanner, and the full-screen ad has an empty countdown and a visible close button
 * before the first UpdateFullscreen. Texts and pictures both come from one table of creatives.
 */
#include "services/house_ad_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/data/sprite_assets.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "services/house_ad_network.h"
#include "shell/art/shell_sprites.h"

using namespace engine;

namespace {

// The parts an overlay or a banner changes after it is built.
struct AdParts : public Component {
    UIText* countdown = nullptr;
    UIImage* countdownPill = nullptr;
    // Set once the reward look is applied, so that UpdateFullscreen does not restyle the pill on
    // every later call.
    bool pillLit = false;
    Node* close = nullptr;
    // The hint and the progress bar exist for a rewarded video only; they stay null in an
    // interstitial.
    UIText* hint = nullptr;
    UIImage* progress = nullptr;
    // From here down the fields are filled by BuildBanner alone.
    UIImage* background = nullptr;
    Node* icon = nullptr;
    Node* text = nullptr;
    Node* badge = nullptr;
};

struct Creative {
    GameMode mode;
    const char* headline;
    const char* tagline;
};
// The position in the table is the creative number the network hands out. A row too many does not
// compile, but a row too few would leave null texts at the end, so kCreatives and the rows must
// change together.
constexpr Creative kCreatives[HouseAdNetwork::kCreatives] = {
    {GameMode::Quarn, "Falling Sand", "Pour sand, water and fire and watch them flow, burn and grow"},
    {GameMode::LifeBox, "Life Box", "Drop people, animals and plants into a box and watch them live"},
    {GameMode::PlanetDestroy, "Planet Destroy", "Rockets, black holes and space worms against a whole planet"},
    {GameMode::CityDestroy, "City Destroy", "Send a dragon, a tornado or a nuclear bomb into a city"},
};

// Wraps any number into the table, negative ones too: 5 gives 1, and -1 gives (-1 + 4) % 4 = 3.
// Without the added kCreatives, C++ would keep the negative remainder and index before the table.
const Creative& CreativeOf(int creative) {
    const int i = ((creative % HouseAdNetwork::kCreatives) + HouseAdNetwork::kCreatives) % HouseAdNetwork::kCreatives;
    return kCreatives[i];
}

const Color kOverlayBack = Color::FromRgb(0x101218);

// Pins both anchors to one point of the parent, so the offset counts from that point, with y
// growing upwards: {0, -120} from a top anchor lies 120 units below the edge. The node needs a
// RectTransform already.
void Place(Node* n, glm::vec2 anchor, glm::vec2 offset) {
    RectTransform* rect = RectTransform::Of(n);
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(offset);
}

RectTransform* Stretch(Node* parent, const char* name) {
    RectTransform* rect = RectTransform::Require(Node::Create(name, parent));
    rect->Stretch();
    return rect;
}

// A small rounded label, for "Ad" and the countdown.
UIText* Pill(Node* parent, const char* name, const char* textName, const char* text, glm::vec2 size, int fontSize) {
    // A corner radius of half the height makes the ends full half circles.
    UIImage* pill = UIFactory::MakePanel(parent, name, size, UIStyle::kPanel, UIStyle::kPanelEdge, size.y / 2);
    pill->raycastTarget = false;
    // The text is what the caller gets back; the pill itself is reached as its parent node.
    UIText* t = UIFactory::MakeText(pill->node, textName, text, size, fontSize, true);
    t->wrap = false;
    t->bestFit = true;
    return t;
}

}  // namespace

namespace HouseAdView {

const char* Headline(int creative) { return CreativeOf(creative).headline; }
const char* Tagline(int creative) { return CreativeOf(creative).tagline; }

// Rounds up, so 4.2 seconds left reads as 5 and an interstitial's line changes to the thanks only
// when nothing is left; negative time counts as 0. For a rewarded video the earned flag decides,
// not the time: at 0 seconds without it the line is still "Reward in 0 s".
std::string CountdownText(bool rewarded, double secondsLeft, bool rewardEarned) {
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, secondsLeft)));
    if (rewarded) return rewardEarned ? "Reward earned!" : "Reward in " + std::to_string(seconds) + " s";
    return seconds > 0 ? "Close in " + std::to_string(seconds) : "Thanks for watching";
}

// ---------------------------------------------------------------- banner

Node* BuildBanner(Node* canvas, int creative, Color background, std::function<void()> onClick) {
    if (!canvas) return nullptr;
    const Creative& c = CreativeOf(creative);
    RectTransform* root = RectTransform::Require(Node::Create("HouseAdBanner", canvas));
    // Anchored to both bottom corners, the strip takes its width from the canvas; its height stays
    // 0 until LayoutBanner sets it.
    root->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0});
    auto* parts = root->node->AddComponent<AdParts>();

    parts->background = root->node->AddComponent<UIImage>();
    parts->background->color = background;
    auto* button = root->node->AddComponent<Button>();
    // A pressed scale of 1 keeps the strip at full size under a press.
    button->pressedScale = 1.0f;
    button->onClick.AddListener(std::move(onClick));

    RectTransform* icon = RectTransform::Require(Node::Create("img_ad_icon", root->node));
    auto* iconImage = icon->node->AddComponent<UIImage>();
    iconImage->sprite = SpriteAssets::Load(ShellSprites::ModeIconPath(c.mode));
    iconImage->preserveAspect = true;
    iconImage->raycastTarget = false;
    parts->icon = icon->node;

    RectTransform* text = Stretch(root->node, "txt_ad_banner");
    auto* t = text->node->AddComponent<UIText>();
    t->text = std::string(c.headline) + "  \xc2\xb7  " + c.tagline;
    t->fontSize = UIStyle::kLabelSize;
    t->bold = true;
    t->wrap = false;
    // With wrapping off, a long line has to shrink to fit between icon and badge, down to the
    // minimum size below.
    t->bestFit = true;
    t->minFontSize = UIStyle::kSmallSize * 2 / 3;
    t->alignment = Alignment::MiddleLeft;
    parts->text = text->node;

    UIText* badge = Pill(root->node, "go_ad_badge", "txt_ad_badge", "Ad", {84, 52}, UIStyle::kSmallSize);
    // Keeps the pill, not its text, because LayoutBanner sizes and places the whole badge.
    parts->badge = badge->node->Parent();
    return root->node;
}

// Converts screen pixels to canvas units, then derives everything from that height. With 100
// pixels at scale 2, h is 50, the padding 5 and the icon 40 wide at x = 10; the badge is 50 by 25,
// and the text runs from 79 units off the left edge to 89 off the right.
void LayoutBanner(Node* banner, float heightPixels) {
    if (!banner) return;
    auto* parts = banner->GetComponent<AdParts>();
    const float scale = Canvas::ScaleOf(banner);
    // A canvas scale of 0 gives a strip of no height instead of a division by zero.
    const float h = scale > 0 ? heightPixels / scale : 0.0f;
    RectTransform* root = RectTransform::Of(banner);
    if (root->SizeDelta().y != h) root->SetSizeDelta({0, h});
    if (!parts) return;
    const float pad = h * 0.1f;
    const float iconSize = h - 2 * pad;
    RectTransform::Of(parts->icon)->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {2 * pad, 0}, {iconSize, iconSize});
    const float badgeWidth = std::min(84.0f, h);
    RectTransform::Of(parts->badge)->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-2 * pad, 0}, {badgeWidth, std::min(52.0f, h * 0.5f)});
    RectTransform* text = RectTransform::Of(parts->text);
    // The 3 * pad is the icon's own inset of 2 * pad plus one more behind it. The right side
    // mirrors this with the badge, negative because it is measured inwards from the right edge.
    text->SetOffsetMin({3 * pad + iconSize + 24, pad});
    text->SetOffsetMax({-(3 * pad + badgeWidth + 24), -pad});
}

// Does nothing for a null node or for a full-screen view, whose AdParts has no background set.
void SetBannerBackground(Node* banner, Color background) {
    auto* parts = banner ? banner->GetComponent<AdParts>() : nullptr;
    if (parts && parts->background) parts->background->color = background;
}

// ---------------------------------------------------------------- full screen

Node* BuildFullscreen(Node* canvas, bool rewarded, int creative, std::function<void()> onClose, std::function<void()> onClick) {
    if (!canvas) return nullptr;
    const Creative& c = CreativeOf(creative);
    RectTransform* root = Stretch(canvas, rewarded ? "HouseAdRewarded" : "HouseAdInterstitial");
    auto* parts = root->node->AddComponent<AdParts>();
    // Every press lands on the ad, nothing behind it.
    auto* back = root->node->AddComponent<UIImage>();
    back->color = kOverlayBack;

    // The poster and the three texts below share the anchor {0.5, 0.6}, so they move as one block
    // on screens of other heights; a change to the poster's size needs the text offsets changed as
    // well.
    RectTransform* poster = RectTransform::Require(Node::Create("img_ad_poster", root->node));
    poster->SetSizeDelta({760, 760});
    Place(poster->node, {0.5f, 0.6f}, {0, 0});
    auto* posterImage = poster->node->AddComponent<UIImage>();
    posterImage->sprite = SpriteAssets::Load(ShellSprites::HouseAdPosterPath(c.mode));
    posterImage->preserveAspect = true;
    auto* posterButton = poster->node->AddComponent<Button>();
    posterButton->pressedScale = 1.0f;
    posterButton->onClick.AddListener(std::move(onClick));

    UIText* headline = UIFactory::MakeText(root->node, "txt_ad_headline", c.headline, {1000, 110}, UIStyle::kTitleSize, true);
    Place(headline->node, {0.5f, 0.6f}, {0, -480});
    UIText* tagline = UIFactory::MakeText(root->node, "txt_ad_tagline", c.tagline, {900, 130}, UIStyle::kLabelSize);
    tagline->color = Color(1, 1, 1, 0.8f);
    Place(tagline->node, {0.5f, 0.6f}, {0, -600});
    UIText* where = UIFactory::MakeText(root->node, "txt_ad_where", "Play it from the home screen", {900, 60}, UIStyle::kSmallSize);
    where->color = UIStyle::kHighlight;
    Place(where->node, {0.5f, 0.6f}, {0, -700});

    UIText* badge = Pill(root->node, "go_ad_badge", "txt_ad_badge", "Ad", {110, 64}, UIStyle::kSmallSize);
    Place(badge->node->Parent(), {0, 1}, {100, -120});

    parts->countdown = Pill(root->node, "go_ad_countdown", "txt_ad_countdown", "", {460, 96}, UIStyle::kLabelSize);
    Place(parts->countdown->node->Parent(), {0.5f, 1}, {0, -120});
    parts->countdownPill = parts->countdown->node->Parent()->GetComponent<UIImage>();

    // The node name comes from the network's constant, so the button can be found by it. It is
    // built active; UpdateFullscreen hides it while closing is not allowed.
    Button* close = UIFactory::MakeButton(root->node, HouseAdNetwork::kCloseButton, "Close", {230, 130});
    Place(close->node, {1, 1}, {-155, -120});
    close->onClick.AddListener(std::move(onClose));
    parts->close = close->node;

    if (rewarded) {
        UIImage* track = UIFactory::MakePanel(root->node, "go_ad_progress", {900, 28}, UIStyle::kSlateLip, UIStyle::kSlateEdge, 14);
        track->raycastTarget = false;
        Place(track->node, {0.5f, 0}, {0, 150});
        // Insets of 4 units leave the fill 20 units high inside the 28 of the track.
        RectTransform* fill = UIFactory::MakeInset(track->node, "img_ad_progress", {4, 4, 4, 4});
        parts->progress = fill->node->AddComponent<UIImage>();
        parts->progress->color = UIStyle::kAccent;
        parts->progress->type = UIImage::Type::Filled;
        parts->progress->fillMethod = UIImage::FillMethod::Horizontal;
        parts->progress->fillOrigin = UIImage::kOriginLeft;
        parts->progress->raycastTarget = false;
        parts->hint = UIFactory::MakeText(root->node, "txt_ad_hint", "Watch to the end to get your reward", {900, 60},
                                          UIStyle::kSmallSize);
        parts->hint->color = Color(1, 1, 1, 0.75f);
        Place(parts->hint->node, {0.5f, 0}, {0, 220});
    }
    return root->node;
}

// Made to be called again and again with the current state: text and close button are touched only
// when they differ, and parts this kind of ad lacks are skipped.
void UpdateFullscreen(Node* view, bool rewarded, double secondsLeft, bool canClose, bool rewardEarned, double progress) {
    auto* parts = view ? view->GetComponent<AdParts>() : nullptr;
    if (!parts) return;
    const std::string line = CountdownText(rewarded, secondsLeft, rewardEarned);
    if (parts->countdown && parts->countdown->text != line) parts->countdown->text = line;
    if (parts->close && parts->close->ActiveSelf() != canClose) parts->close->SetActive(canClose);
    // The progress goes on as given, so the caller keeps it between 0 and 1.
    if (parts->progress) parts->progress->SetFillAmount(static_cast<float>(progress));
    // A one-way step: nothing here turns the pill back, so a view serves one showing of an ad.
    if (rewardEarned && !parts->pillLit) {
        // The reward is in: the countdown's pill lights up in the accent colour.
        parts->pillLit = true;
        // 48 is half the pill's height of 96, which keeps the ends round as Pill made them.
        if (parts->countdownPill) UISprites::ApplyRoundedRect(*parts->countdownPill, 48, UIStyle::kAccent, UIStyle::kAccentEdge);
        if (parts->hint) parts->hint->text = "Your reward is ready: close the ad to play";
    }
}

}  // namespace HouseAdView
