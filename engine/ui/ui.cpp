/*
 * Runs the UI's frame: it lays out the canvases, routes the pointer to handlers, and draws.
 * Layout, drawing, hit tests and name lookups share UIWalker, which visits parents before children
 * and siblings in order, so the last match is the topmost. Update refreshes the layout, passes the
 * mouse to Route, then steps scroll views and widget visuals; Draw refreshes again and paints
 * through the same walk. Pointer progress and the canvas list persist between frames in the single
 * State returned by S(). Install hooks Update and Draw into the world and the renderer.
 */
#include "engine/ui/ui.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/gfx/draw_context.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "engine/platform/script.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_sprites.h"
#include "engine/scene/world.h"

namespace engine {

// The tree walk shared by drawing, hit testing and name lookups.
struct UIWalker {
    // What a node inherits from its ancestors. Walk takes it by value, so a change made at a node
    // reaches its descendants but not its siblings.
    struct State {
        // Applied on top of world positions; it stays the identity unless a pressed widget scales
        // its subtree.
        glm::mat4 extra{1.0f};
        float alpha = 1.0f;
        bool blocks = true;
        bool clipped = false;
        glm::vec4 clip{0.0f};  // x0, y0, x1, y1 in screen pixels
        float scale = 1.0f;
    };
    struct Options {
        bool pressScale = false;  // drawing shows pressed widgets smaller; hit tests do not
        // Skips a subtree whose clip rectangle is empty. Layout and name lookups turn this off,
        // since they must reach nodes that cannot be seen.
        bool pruneClipped = true;
    };

    static unsigned KindsOf(const UIBehaviour& b) { return b.uiKinds; }

    template <class Visit>
    static void Walk(Node* n, State st, const Options& options, Visit& visit) {
        if (!n || !n->ActiveSelf() || n->IsDestroyed()) return;
        const auto& components = n->Components();
        RectTransform* rt = nullptr;
        for (const auto& c : components)
            if (auto* r = dynamic_cast<RectTransform*>(c.get())) {
                rt = r;
                // Done before the components below read the corners, and before the children are
                // walked, so a parent's rectangle is up to date ahead of theirs.
                r->Refresh();
                break;
            }
        for (const auto& c : components) {
            auto* ub = dynamic_cast<UIBehaviour*>(c.get());
            if (!ub || !ub->IsActiveAndEnabled()) continue;
            const unsigned kinds = KindsOf(*ub);
            // The kind bits replace further dynamic casts. The static casts that follow are
            // unchecked, so a class may carry a bit only if it really derives from the matching
            // type.
            if (kinds & UIBehaviour::kGroup) {
                const auto* g = static_cast<CanvasGroup*>(ub);
                // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Blocking works
                // differently: once a group turns it off, no group further down can turn it on
                // again.
                st.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
                if (!g->blocksRaycasts) st.blocks = false;
            }
            if ((kinds & UIBehaviour::kMask) && rt) {
                glm::vec3 corners[4];
                rt->GetWorldCorners(corners);
                // The clip is the upright box around the four transformed corners, so a rotated
                // mask clips to its bounds rather than to its slanted edges. As the visit comes
                // later, the mask also clips graphics on its own node.
                glm::vec2 lo(INFINITY), hi(-INFINITY);
                for (const auto& corner : corners) {
                    const glm::vec2 p(st.extra * glm::vec4(corner, 1));
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                glm::vec4 box(lo, hi);
                // Nested masks intersect: 0..100 inside 50..200 leaves 50..100 on that axis. Boxes
                // that do not meet give a low edge above the high one, which the pruning test
                // below treats as empty.
                if (st.clipped) box = {std::max(box.x, st.clip.x), std::max(box.y, st.clip.y), std::min(box.z, st.clip.z),
                                       std::min(box.w, st.clip.w)};
                st.clip = box;
                st.clipped = true;
            }
            if (options.pressScale && (kinds & UIBehaviour::kSelectable) && rt) {
                const auto* s = static_cast<Selectable*>(ub);
                if (s->pressedScale != 1.0f && s->HeldDown() && s->CurrentState() == Selectable::State::Pressed) {
                    const glm::vec3 centre(st.extra * glm::vec4(rt->WorldCenter(), 0, 1));
                    // Moves the centre to the origin, scales, and moves it back, so the widget
                    // shrinks in place. With a scale of 0.9, a point 100 pixels from the centre
                    // ends up 90 pixels from it.
                    const glm::mat4 press = glm::translate(glm::mat4(1.0f), centre) *
                                            glm::scale(glm::mat4(1.0f), glm::vec3(s->pressedScale, s->pressedScale, 1)) *
                                            glm::translate(glm::mat4(1.0f), -centre);
                    // Components are handled in order, so a mask listed before the selectable on
                    // this node has already taken its box without the press scale.
                    st.extra = press * st.extra;
                }
            }
        }
        // Written as a negated test so that a clip with NaN edges counts as empty too.
        if (options.pruneClipped && st.clipped && !(st.clip.z > st.clip.x && st.clip.w > st.clip.y)) return;
        visit(n, st);
        for (int i = 0; i < n->ChildCount(); ++i) Walk(n->GetChild(i), st, options, visit);
    }

    // Calls fn(graphic) for the node's active graphics, in component order.
    template <class Fn>
    static void ForGraphics(Node* n, Fn&& fn) {
        const auto& components = n->Components();
        for (size_t i = 0; i < components.size(); ++i) {
            auto* ub = dynamic_cast<UIBehaviour*>(components[i].get());
            if (ub && (KindsOf(*ub) & UIBehaviour::kGraphic) && ub->IsActiveAndEnabled()) fn(*static_cast<Graphic*>(ub));
        }
    }
};

namespace {

// One pointer's progress from frame to frame. Nodes are held as references and looked up through
// Live at each use, because they may be destroyed or deactivated between events.
struct PointerState {
    glm::vec2 last{0.0f};
    bool hasLast = false;
    bool pressed = false;
    glm::vec2 pressPosition{0.0f};
    NodeRef enter;
    NodeRef press;
    NodeRef drag;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
};

struct State {
    std::vector<Canvas*> canvases;  // kept between frames: no allocation once warm
    PointerState mouse;
    // Tied to the current world and reset by WorldWatch; the two flags below are not reset with
    // it, so the overlay pass and the resolver are added once for the whole run.
    bool systemInstalled = false;
    bool passInstalled = false;
    bool resolverInstalled = false;
};

State& S() {
    static State s;
    return s;
}

// Forgets the world's UI state when the world it was installed in goes away.
struct WorldWatch {
    WorldWatch() = default;
    // A copy's destructor would clear the state while the world still lives, so the watch is
    // shared by pointer instead.
    WorldWatch(const WorldWatch&) = delete;
    WorldWatch& operator=(const WorldWatch&) = delete;
    ~WorldWatch() {
        S().systemInstalled = false;
        S().mouse = PointerState{};
        S().canvases.clear();
    }
};

// The root canvases that are on, by sort order (scene order among equals).
const std::vector<Canvas*>& GatherCanvases() {
    // Callers receive this shared vector itself. A nested call clears and refills it, so a loop
    // whose body may gather again has to use an index rather than iterators.
    auto& list = S().canvases;
    list.clear();
    for (const auto& root : World::Get().Roots()) {
        if (!root->ActiveSelf() || root->IsDestroyed()) continue;
        if (auto* c = root->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) list.push_back(c);
    }
    // Insertion sort: stable, and no allocation.
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = i; j > 0 && list[j - 1]->sortOrder > list[j]->sortOrder; --j) std::swap(list[j - 1], list[j]);
    return list;
}

template <class Visit>
void WalkAll(const UIWalker::Options& options, Visit& visit) {
    const auto& canvases = GatherCanvases();
    for (size_t i = 0; i < canvases.size(); ++i) {  // by index: a visit may gather again
        UIWalker::State st;
        st.scale = canvases[i]->ScaleFactor();
        UIWalker::Walk(canvases[i]->node, st, options, visit);
    }
}

// Whether a screen point lies on a canvas's rectangle (which may be only a camera's part of the
// screen); a hundredth of a pixel of slack keeps the far edges despite rounding. A NaN point is
// on none.
bool InsideCanvas(const Canvas& canvas, glm::vec2 screen) {
    const RectTransform* area = canvas.GetRectTransform();
    if (!area) return true;
    glm::vec3 corners[4];
    area->GetWorldCorners(corners);
    constexpr float kSlack = 0.01f;
    // Corners 0 and 2 are taken as opposite ones; sorting them per axis makes the test independent
    // of which is lower.
    const glm::vec2 lo = glm::min(glm::vec2(corners[0]), glm::vec2(corners[2])) - kSlack;
    const glm::vec2 hi = glm::max(glm::vec2(corners[0]), glm::vec2(corners[2])) + kSlack;
    return screen.x >= lo.x && screen.y >= lo.y && screen.x <= hi.x && screen.y <= hi.y;
}

Node* Live(const NodeRef& ref) {
    Node* n = Node::Resolve(ref);
    // An inactive node counts as gone, so a press, hover or drag on it receives no further events.
    return n && n->ActiveInHierarchy() ? n : nullptr;
}

bool Deliverable(Component* c) {
    // Only behaviours can be switched off; other components can always receive events.
    if (!c->IsBehaviour()) return true;
    return static_cast<Behaviour*>(c)->IsActiveAndEnabled();
}

template <class Handler>
bool HasHandler(const Node* n) {
    for (const auto& c : n->Components())
        if (dynamic_cast<Handler*>(c.get()) && Deliverable(c.get())) return true;
    return false;
}

// The first node from `from` up through its ancestors that handles the event.
template <class Handler>
Node* FindHandler(Node* from) {
    for (Node* n = from; n; n = n->Parent())
        if (HasHandler<Handler>(n)) return n;
    return nullptr;
}

// Runs fn on every component of `target` that handles the event (components added meanwhile
// included; they are never removed before the end of the frame).
template <class Handler, class Fn>
void Execute(Node* target, Fn&& fn) {
    if (!target) return;
    // The size is read again on each turn and the component fetched by index, because a handler
    // that adds a component may reallocate the vector.
    for (size_t i = 0; i < target->Components().size(); ++i) {
        Component* c = target->Components()[i].get();
        if (auto* h = dynamic_cast<Handler*>(c); h && Deliverable(c)) fn(*h);
    }
}

Node* CommonAncestor(Node* a, Node* b) {
    if (!a || !b) return nullptr;
    // Climbs from a until it reaches b or a node that contains b. With either node null there is
    // no common ancestor, and UpdateHover then goes all the way to the root.
    for (Node* x = a; x; x = x->Parent())
        if (x == b || b->IsChildOf(x)) return x;
    return nullptr;
}

void UpdateHover(PointerState& st, Node* hit, PointerEvent& ev) {
    Node* old = Live(st.enter);
    if (old == hit) return;
    // Nodes that contain both the old and the new target hear nothing: moving from one button to
    // its neighbour in a panel sends exit to the first and enter to the second, while the panel
    // stays hovered.
    Node* common = CommonAncestor(old, hit);
    for (Node* n = old; n && n != common; n = n->Parent())
        Execute<PointerExitHandler>(n, [&](PointerExitHandler& h) { h.OnPointerExit(ev); });
    st.enter = hit ? hit->Ref() : NodeRef();
    for (Node* n = hit; n && n != common; n = n->Parent())
        Execute<PointerEnterHandler>(n, [&](PointerEnterHandler& h) { h.OnPointerEnter(ev); });
}

// The release of a press: up, click, end of drag.
void Release(PointerState& st, PointerEvent& ev, Node* hit, bool allowClick) {
    Node* press = Live(st.press);
    ev.pressTarget = press;
    ev.dragging = st.dragging;
    if (press) Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(ev); });
    // The node under the release is resolved to its nearest click handler before comparing, so
    // pressing a button's label and releasing over its icon still clicks the button.
    if (allowClick && press && st.eligibleForClick && press == FindHandler<PointerClickHandler>(hit))
        Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(ev); });
    // Looked up only now, since the up and click handlers may have deactivated or destroyed the
    // dragged node.
    if (Node* drag = Live(st.drag); drag && st.dragging)
        Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(ev); });
    st.pressed = false;
    st.dragging = false;
    st.eligibleForClick = false;
    st.press = NodeRef();
    st.drag = NodeRef();
}

void Route(PointerState& st, int pointerId, glm::vec2 position, bool down, bool up) {
    PointerEvent ev;
    ev.pointerId = pointerId;
    ev.position = position;
    // The first frame has no earlier position, so its delta is zero and the pointer does not seem
    // to jump from the origin.
    ev.delta = st.hasLast ? position - st.last : glm::vec2(0.0f);
    Node* hit = UI::Raycast(position);
    ev.hit = hit;

    // Hover is settled before the press, so a node gets its enter before its down.
    UpdateHover(st, hit, ev);

    if (down) {
        if (st.pressed) Release(st, ev, hit, false);  // a release we never saw
        st.pressed = true;
        st.pressPosition = position;
        st.dragging = false;
        st.eligibleForClick = true;
        ev.pressPosition = position;
        ev.useDragThreshold = true;
        // A handler for the press itself takes priority, even one further up the tree; a node that
        // only handles clicks becomes the press target when no such handler exists.
        Node* press = FindHandler<PointerDownHandler>(hit);
        if (press)
            Execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(ev); });
        else
            press = FindHandler<PointerClickHandler>(hit);
        st.press = press ? press->Ref() : NodeRef();
        ev.pressTarget = press;
        Node* drag = FindHandler<DragHandler>(hit);
        st.drag = drag ? drag->Ref() : NodeRef();
        if (drag) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnInitializePotentialDrag(ev); });
        // Read after the handlers ran, because they may clear it: Slider does, and its drag then
        // begins with the first movement.
        st.useDragThreshold = ev.useDragThreshold;
    }

    // A pointer held still sends no drag events.
    if (st.pressed && ev.delta != glm::vec2(0.0f)) {
        ev.pressPosition = st.pressPosition;
        ev.pressTarget = Live(st.press);
        Node* drag = Live(st.drag);
        // The distance is measured from the press, not from the last frame. With a threshold of
        // 10, a press at (100, 100) becomes a drag at (106, 108), exactly 10 away, but not at
        // (106, 106), about 8.5 away. The begin event and the first drag event come in the same
        // frame.
        if (drag && !st.dragging &&
            (!st.useDragThreshold || glm::length(position - st.pressPosition) >= UI::kDragThreshold)) {
            ev.dragging = true;
            Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(ev); });
            st.dragging = true;
            Node* press = Live(st.press);
            // When one node takes both the press and the drag, as a slider does, the press is kept
            // and its up event waits for the release.
            if (press != drag) {
                // The drag belongs to someone else (a scroll view around a button): no click.
                if (press) Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(ev); });
                st.eligibleForClick = false;
                st.press = NodeRef();
                ev.pressTarget = nullptr;
            }
        }
        if (drag && st.dragging) {
            ev.dragging = true;
            Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(ev); });
        }
    }

    // Handled after the press above, so a press and release reported in one frame still give a
    // down, an up and possibly a click.
    if (up && st.pressed) {
        ev.pressPosition = st.pressPosition;
        Release(st, ev, hit, true);
    }
    st.last = position;
    st.hasLast = true;
}

}  // namespace

Node* UI::Raycast(glm::vec2 screen) {
    // Each canvas clips its tree to its own rectangle (the screen, or its camera's part of it) as
    // a mask would: a point off the screen, as a pointer held and dragged out of the window gives,
    // hits nothing, and the parts of a panel that lie beyond the edge take no input.
    Node* result = nullptr;
    // Each hit overwrites the one before, so the last node in drawing order wins.
    auto visit = [&](Node* n, const UIWalker::State& st) {
        if (!st.blocks) return;
        // The negated test makes a NaN point miss. Only this node's graphics are skipped; the walk
        // goes on to its children, which inherit the same clip.
        if (st.clipped && !(screen.x >= st.clip.x && screen.x <= st.clip.z && screen.y >= st.clip.y && screen.y <= st.clip.w))
            return;
        UIWalker::ForGraphics(n, [&](Graphic& g) {
            if (g.raycastTarget && g.HitTest(screen)) result = n;
        });
    };
    const auto& canvases = GatherCanvases();
    for (size_t i = 0; i < canvases.size(); ++i) {
        if (!InsideCanvas(*canvases[i], screen)) continue;
        UIWalker::State st;
        st.scale = canvases[i]->ScaleFactor();
        UIWalker::Walk(canvases[i]->node, st, UIWalker::Options{}, visit);
    }
    return result;
}

bool UI::IsPointerOverUI() { return Raycast(Input::mousePosition()) != nullptr; }

bool UI::IsPointerOverUI(int touchIndex) {
    // Checked before the touch is fetched, so an index out of range never reaches GetTouch.
    if (touchIndex < 0 || touchIndex >= Input::touchCount()) return false;
    return Raycast(Input::GetTouch(touchIndex).position) != nullptr;
}

Node* UI::FindTopmost(const std::string& name) {
    Node* result = nullptr;
    auto visit = [&](Node* n, const UIWalker::State&) {
        if (n->name == name) result = n;
    };
    UIWalker::Options options;
    // A node under an empty mask can still be found by name.
    options.pruneClipped = false;
    WalkAll(options, visit);
    return result;
}

std::optional<glm::vec2> UI::ScreenCenterOf(const std::string& name) {
    Node* n = FindTopmost(name);
    if (!n) return std::nullopt;
    if (const RectTransform* rt = RectTransform::Of(n)) return rt->WorldCenter();
    // A node without a rectangle answers with its own position.
    return glm::vec2(n->Position());
}

float UI::ScaleFactor() {
    return Canvas::ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                                  Canvas::kReferenceResolution, 1.0f);
}

void UI::Refresh() {
    // The order matters: canvases take their size first, grids then place their children, and the
    // walk at the end refreshes the rectangles that depend on both.
    for (Canvas* c : GatherCanvases()) c->Refresh();
    UISprites::SetScale(ScaleFactor());
    const auto& grids = GridLayoutGroup::Active();
    for (size_t i = 0; i < grids.size(); ++i) grids[i]->Apply();
    // The visit does nothing because the walk itself refreshes the rectangle of each node it
    // reaches. Pruning is off so that subtrees behind an empty mask stay up to date too.
    auto visit = [](Node*, const UIWalker::State&) {};
    UIWalker::Options options;
    options.pruneClipped = false;
    WalkAll(options, visit);
}

void UI::Update() {
    Refresh();
    auto& s = S();
    Route(s.mouse, 0, Input::mousePosition(), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
    const float dt = Time::unscaledDeltaTime();
    const auto& scrolls = ScrollRect::Active();
    for (size_t i = 0; i < scrolls.size(); ++i) scrolls[i]->Step(dt);
    const auto& selectables = Selectable::Active();
    // Runs after the routing, so a press shows in the frame in which it happens.
    for (size_t i = 0; i < selectables.size(); ++i) selectables[i]->UpdateVisual();
}

void UI::Draw() {
    // Code that ran since Update may have moved or changed things, so layout and widget visuals
    // are brought up to date again before painting.
    Refresh();
    const auto& selectables = Selectable::Active();
    for (size_t i = 0; i < selectables.size(); ++i) selectables[i]->UpdateVisual();
    DrawContext& dc = RenderSystem::BeginPixelSpace();
    const auto& canvases = GatherCanvases();
    for (size_t c = 0; c < canvases.size(); ++c) {
        Canvas* canvas = canvases[c];
        UIDrawArgs args{dc};
        UIWalker::State root;
        root.scale = canvas->ScaleFactor();
        auto visit = [&](Node* n, const UIWalker::State& st) {
            bool scissorSet = false;
            UIWalker::ForGraphics(n, [&](Graphic& g) {
                // Set on the node's first graphic only, as its graphics share one clip; nodes
                // without graphics cost no scissor change.
                if (!scissorSet) {
                    if (st.clipped) {
                        // Edges round outwards so that partly covered pixels are kept: 10.4 to
                        // 20.2 becomes 10 to 21, a width of 11. SetScissor is given a corner and a
                        // size, not two corners.
                        const int x0 = static_cast<int>(std::floor(st.clip.x)), y0 = static_cast<int>(std::floor(st.clip.y));
                        const int x1 = static_cast<int>(std::ceil(st.clip.z)), y1 = static_cast<int>(std::ceil(st.clip.w));
                        dc.SetScissor(glm::ivec4(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)));
                    } else {
                        // Removes the scissor that an earlier masked node may have left behind.
                        dc.SetScissor(std::nullopt);
                    }
                    scissorSet = true;
                }
                args.extra = st.extra;
                args.alpha = st.alpha;
                args.canvasScale = st.scale;
                g.Draw(args);
            });
        };
        UIWalker::Options options;
        options.pressScale = true;
        UIWalker::Walk(canvas->node, root, options, visit);
    }
    // Whatever draws next must not inherit the last node's clip.
    dc.SetScissor(std::nullopt);
}

// Also drops the last position, so the next frame starts with a zero delta.
void UI::ResetPointers() { S().mouse = PointerState{}; }

void UI::Install() {
    auto& s = S();
    if (!s.systemInstalled) {
        s.systemInstalled = true;
        // The system's callback holds the watch alive. When the world drops the callback, the last
        // reference goes and the destructor clears systemInstalled, which lets Install add the
        // system to the next world.
        auto watch = std::make_shared<WorldWatch>();
        World::Get().AddSystem(World::Phase::AfterUpdate, [watch] { UI::Update(); });
    }
    if (!s.passInstalled) {
        s.passInstalled = true;
        RenderSystem::AddOverlayPass(kOverlayOrder, [] { UI::Draw(); });
    }
    if (!s.resolverInstalled) {
        s.resolverInstalled = true;
        ScriptPlayer::SetClickResolver([](const std::string& name) { return UI::ScreenCenterOf(name); });
    }
}

}  // namespace engine
