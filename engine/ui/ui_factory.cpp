/*
 * Builds each widget as a small subtree of nodes: rectangles are placed first, images and text go
 * on them, and the controlling component is added last and pointed at the finished parts. MakeRect
 * and Stretched supply the two basic placements, a fixed size or the parent's edges. Images laid
 * over a widget's root image turn raycastTarget off, so the pointer meets the root, where the
 * controlling component sits. Child names matter, because LabelOf finds a button's text through
 * them.
 */
#include "engine/ui/ui_factory.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_text.h"

namespace engine {

namespace {

// An invisible image that takes the pointer over the whole rectangle.
UIImage* HitArea(Node* n) {
    auto* image = n->AddComponent<UIImage>();
    image->color = Color::Clear();
    return image;
}

// The child follows the parent's edges. Callers inset it afterwards: SetOffsetMin moves the left
// and bottom edges, SetOffsetMax the right and top, where negative values go inwards.
RectTransform* Stretched(Node* parent, const std::string& name) {
    RectTransform* rt = RectTransform::Require(Node::Create(name, parent));
    rt->Stretch();
    return rt;
}

// The text has no size of its own; it takes the parent's rectangle, less any offsets the caller
// sets.
UIText* Label(Node* parent, const std::string& name, const std::string& text, int size) {
    RectTransform* rt = Stretched(parent, name);
    auto* t = rt->node->AddComponent<UIText>();
    t->text = text;
    t->fontSize = size;
    t->bold = true;
    t->wrap = false;
    t->bestFit = true;
    // The same lower limit serves both label sizes. Multiplying first matters in whole numbers: a
    // small size of 30 gives 20, whereas 2 / 3 on its own would be 0.
    t->minFontSize = UIStyle::kSmallSize * 2 / 3;
    t->color = UIStyle::kText;
    t->shadow = true;
    t->shadowColor = UIStyle::kTextShadow;
    return t;
}

}  // namespace

Node* UIFactory::MakeCanvas(const std::string& name, int sortOrder) {
    Node* n = Node::Create(name);
    n->AddComponent<Canvas>()->sortOrder = sortOrder;
    return n;
}

// Sets only the size; anchors, pivot and position stay at the RectTransform's defaults, and the
// centring of the widgets built on this rests on them.
RectTransform* UIFactory::MakeRect(Node* parent, const std::string& name, glm::vec2 size) {
    RectTransform* rt = RectTransform::Require(Node::Create(name, parent));
    rt->SetSizeDelta(size);
    return rt;
}

RectTransform* UIFactory::MakeInset(Node* parent, const std::string& name, glm::vec4 margins) {
    RectTransform* rt = Stretched(parent, name);
    // Margins {10, 20, 30, 40} give a minimum offset of (10, 20) and a maximum of (-30, -40). The
    // right and top are negated because their offsets count from the parent's upper corner.
    rt->SetOffsetMin({margins.x, margins.y});
    rt->SetOffsetMax({-margins.z, -margins.w});
    return rt;
}

UIImage* UIFactory::MakePanel(Node* parent, const std::string& name, glm::vec2 size, Color fill, Color edge, float radius) {
    RectTransform* rt = MakeRect(parent, name, size);
    auto* image = rt->node->AddComponent<UIImage>();
    // This replaces the image's sprite, type, border and colour, so a caller who wants a tint must
    // set it after the panel is made.
    UISprites::ApplyRoundedRect(*image, radius, fill, edge);
    return image;
}

UIImage* UIFactory::MakeScrim(Node* parent, const std::string& name) {
    RectTransform* rt = Stretched(parent, name);
    auto* image = rt->node->AddComponent<UIImage>();
    image->color = UIStyle::kScrim;
    return image;
}

// Unlike Label, this leaves wrapping and best fit at UIText's defaults and takes a fixed size.
UIText* UIFactory::MakeText(Node* parent, const std::string& name, const std::string& text, glm::vec2 size, int fontSize,
                            bool bold) {
    RectTransform* rt = MakeRect(parent, name, size);
    auto* t = rt->node->AddComponent<UIText>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = bold;
    t->color = UIStyle::kText;
    t->shadow = true;
    t->shadowColor = UIStyle::kTextShadow;
    return t;
}

Button* UIFactory::MakeButton(Node* parent, const std::string& name, const std::string& label, glm::vec2 size,
                              ButtonStyle style, std::shared_ptr<Sprite> icon) {
    const bool accent = style == ButtonStyle::Accent;
    RectTransform* rt = MakeRect(parent, name, size);
    Node* n = rt->node;
    // The lip: the whole rectangle in a darker shade, showing under the face.
    auto* lip = n->AddComponent<UIImage>();
    // Fill and edge are the same shade, so the lip shows no outline of its own.
    UISprites::ApplyRoundedRect(*lip, UIStyle::kRadius, accent ? UIStyle::kAccentLip : UIStyle::kSlateLip,
                                accent ? UIStyle::kAccentLip : UIStyle::kSlateLip);

    RectTransform* faceRt = Stretched(n, "face");
    // Only the bottom edge is raised, which leaves a strip kButtonLip high uncovered as the lip.
    faceRt->SetOffsetMin({0, UIStyle::kButtonLip});
    auto* face = faceRt->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*face, UIStyle::kRadius, accent ? UIStyle::kAccent : UIStyle::kSlate,
                                accent ? UIStyle::kAccentEdge : UIStyle::kSlateEdge);
    // The face covers most of the button, so it must let the pointer through to the lip image,
    // which shares its node with the Button.
    face->raycastTarget = false;

    if (icon) {
        RectTransform* iconRt = Stretched(faceRt->node, "icon");
        // The icon starts at 36 % of the button's height and the label ends 64 % below the face's
        // top. At a height of 200 the icon begins 72 above the face's bottom, and the label stops
        // at 72 less kButtonLip, since the face is that much shorter than the button. The icon's
        // height is 0.64 * size.y - kButtonLip - 12, so a very low button leaves it no room.
        iconRt->SetOffsetMin({12, size.y * 0.36f});
        iconRt->SetOffsetMax({-12, -12});
        auto* image = iconRt->node->AddComponent<UIImage>();
        image->sprite = std::move(icon);
        image->preserveAspect = true;
        image->raycastTarget = false;
        UIText* text = Label(faceRt->node, "label", label, UIStyle::kSmallSize);
        text->GetRectTransform()->SetOffsetMin({8, 6});
        text->GetRectTransform()->SetOffsetMax({-8, -(size.y * 0.64f)});
    } else {
        UIText* text = Label(faceRt->node, "label", label, UIStyle::kLabelSize);
        text->GetRectTransform()->SetOffsetMin({16, 0});
        text->GetRectTransform()->SetOffsetMax({-16, 0});
    }

    auto* button = n->AddComponent<Button>();
    // The face, not the lip, is the graphic that shows the button's state. It is assigned before
    // UpdateVisual so that the first refresh has a target.
    button->targetGraphic = face;
    button->UpdateVisual();
    return button;
}

// Follows the names MakeButton gives, "face" and then "label", and returns nullptr as soon as a
// step finds nothing. Renaming either node there breaks this lookup.
UIText* UIFactory::LabelOf(const Button* button) {
    if (!button) return nullptr;
    const Node* face = button->node->FindChild("face");
    const Node* label = face ? face->FindChild("label") : nullptr;
    return label ? label->GetComponent<UIText>() : nullptr;
}

Toggle* UIFactory::MakeToggle(Node* parent, const std::string& name, const std::string& label, glm::vec2 size) {
    RectTransform* rt = MakeRect(parent, name, size);
    Node* n = rt->node;
    HitArea(n);
    // The box is as tall as the toggle up to 88: a height of 60 gives a box of 60, a height of 120
    // one of 88.
    const float box = std::min(size.y, 88.0f);

    RectTransform* boxRt = RectTransform::Require(Node::Create("box", n));
    // Anchors and pivot all sit at the middle of the left edge, so the box stays flush left and
    // vertically centred if the toggle is resized.
    boxRt->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {box, box});
    auto* boxImage = boxRt->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*boxImage, 16, UIStyle::kSlate, UIStyle::kSlateEdge);
    boxImage->raycastTarget = false;

    RectTransform* checkRt = Stretched(boxRt->node, "checkmark");
    // An inset of 14 on each side leaves a mark of 60 in a box of 88.
    checkRt->SetOffsetMin({14, 14});
    checkRt->SetOffsetMax({-14, -14});
    auto* check = checkRt->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*check, 10, UIStyle::kAccent, UIStyle::kAccentEdge);
    check->raycastTarget = false;

    UIText* text = Label(n, "label", label, UIStyle::kLabelSize);
    text->alignment = Alignment::MiddleLeft;
    // The label begins 24 past the box, at 112 for a box of 88, and runs to the toggle's right
    // edge.
    text->GetRectTransform()->SetOffsetMin({box + 24, 0});

    auto* toggle = n->AddComponent<Toggle>();
    // The box shows the interaction state and the check mark the value. Both are assigned before
    // the two refresh calls, which bring the new widget's look up to date.
    toggle->targetGraphic = boxImage;
    toggle->graphic = check;
    toggle->ShowState();
    toggle->UpdateVisual();
    return toggle;
}

Slider* UIFactory::MakeSlider(Node* parent, const std::string& name, glm::vec2 size, float minValue, float maxValue,
                              bool wholeNumbers) {
    RectTransform* rt = MakeRect(parent, name, size);
    Node* n = rt->node;
    HitArea(n);
    const float track = 20.0f;
    const float knob = std::min(size.y, 72.0f);

    RectTransform* bg = RectTransform::Require(Node::Create("Background", n));
    // The anchors span the full width, so a width delta of 0 means as wide as the slider, while
    // the height stays fixed at the track's.
    bg->Set({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, track});
    auto* bgImage = bg->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*bgImage, track / 2, UIStyle::kSlateLip, UIStyle::kSlateEdge);
    bgImage->raycastTarget = false;

    RectTransform* fillArea = RectTransform::Require(Node::Create("Fill Area", n));
    fillArea->Set({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, track});
    RectTransform* fill = Stretched(fillArea->node, "Fill");
    auto* fillImage = fill->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*fillImage, track / 2, UIStyle::kAccent, UIStyle::kAccent);
    fillImage->raycastTarget = false;

    RectTransform* handleArea = Stretched(n, "Handle Slide Area");
    // Half a knob is kept free at each end so that a handle centred on either end of this area
    // stays inside the slider. With a width of 400 and a knob of 72, the centre can run from 36 to
    // 364.
    handleArea->SetOffsetMin({knob / 2, 0});
    handleArea->SetOffsetMax({-knob / 2, 0});
    RectTransform* handle = RectTransform::Require(Node::Create("Handle", handleArea->node));
    // The width is the knob's, but the height comes from the stretched anchors and so equals the
    // slider's. Up to a height of 72 the two match, and a radius of half the knob makes a circle.
    handle->Set({0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {knob, 0});
    auto* knobImage = handle->node->AddComponent<UIImage>();
    UISprites::ApplyRoundedRect(*knobImage, knob / 2, Color::White(), UIStyle::kPanelEdge);
    knobImage->raycastTarget = false;

    auto* slider = n->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->targetGraphic = knobImage;
    // The range and the whole number setting go in before the value, so that the starting value
    // meets the final limits.
    slider->SetMinValue(minValue);
    slider->SetMaxValue(maxValue);
    slider->SetWholeNumbers(wholeNumbers);
    slider->SetValueWithoutNotify(minValue);
    // These are two different methods: UpdateVisual is the refresh that buttons and toggles also
    // get, UpdateVisuals is called on sliders alone.
    slider->UpdateVisuals();
    slider->UpdateVisual();
    return slider;
}

ScrollRect* UIFactory::MakeScrollView(Node* parent, const std::string& name, glm::vec2 size, bool horizontal, bool vertical) {
    RectTransform* rt = MakeRect(parent, name, size);
    Node* n = rt->node;
    // The hit area spans the whole view, so the pointer is also taken where the content is empty.
    HitArea(n);
    RectTransform* viewport = Stretched(n, "Viewport");
    viewport->node->AddComponent<RectMask>();
    RectTransform* content = RectTransform::Require(Node::Create("Content", viewport->node));
    // With anchors and pivot at the top-left corner, enlarging the content extends it right and
    // down and leaves that corner in place. Callers resize it to fit what they put in.
    content->Set({0, 1}, {0, 1}, {0, 1}, {0, 0}, size);
    auto* scroll = n->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = horizontal;
    scroll->vertical = vertical;
    return scroll;
}

}  // namespace engine
