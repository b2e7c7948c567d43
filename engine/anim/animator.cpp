/*
 * Plays named states on independent layers, turning elapsed time into sprite frames, curve values
 * and messages to the node's behaviours. Active animators sit in a shared registry that a world
 * system walks after the update phase, calling Advance on each. Advance goes through the layers in
 * order: a trigger may switch the state, time moves, the frame and curves are applied, events
 * fire, and an exit transition may follow. Event handlers can call back into the animator, so
 * state is referred to by index and looked up again after each message. States must be added
 * before the frames, events, curves and transitions that name them.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/sprite_renderer.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/scene/world_system.h"

namespace engine {

namespace {

// A frame that passes more loops than this plays only the last ones' events.
constexpr long long kMaxPassesPerAdvance = 1000;

// Each registered animator keeps its index here in registrySlot. `depth` counts the UpdateAll
// calls in progress, and `holes` records that nulled slots are waiting to be compacted.
struct Registry {
    std::vector<Animator*> list;  // active animators; slots are nulled while the list is walked
    int depth = 0;
    bool holes = false;
};

// Never freed: a world may be torn down after static destructors have run.
Registry& R() {
    static Registry* registry = new Registry();
    return *registry;
}

void EnsureSystem() {
    static WorldSystem& system = *new WorldSystem(
        World::Phase::AfterUpdate, [] { Animator::UpdateAll(Time::deltaTime(), Time::unscaledDeltaTime()); });
    system.Ensure();
}

std::string Where(const Node* node) { return node ? " on " + Log::Escape(node->name) : std::string(); }

// CurrentState returns a reference, so the answer for a layer without a state needs an object that
// outlives the call.
const std::string kNoState;

}  // namespace

// ---------------------------------------------------------------- setup

Animator::~Animator() {
    // An animator destroyed while still registered must clear its slot, or the next UpdateAll
    // would call Advance on a dead object.
    if (registrySlot >= 0) {
        Registry& r = R();
        if (registrySlot < static_cast<int>(r.list.size()) && r.list[registrySlot] == this) {
            r.list[registrySlot] = nullptr;
            r.holes = true;
        }
        registrySlot = -1;
    }
}

void Animator::OnActivate() {
    // A slot of 0 or more means already registered; a second entry would advance the animator
    // twice a frame.
    if (registrySlot >= 0) return;
    EnsureSystem();
    Registry& r = R();
    registrySlot = static_cast<int>(r.list.size());
    r.list.push_back(this);
}

void Animator::OnDeactivate() {
    if (registrySlot < 0) return;
    Registry& r = R();
    if (registrySlot < static_cast<int>(r.list.size()) && r.list[registrySlot] == this) {
        // The slot is nulled, not erased: erasing would shift later animators away from their
        // registrySlot and make a running UpdateAll skip one.
        r.list[registrySlot] = nullptr;
        r.holes = true;
    }
    // Once unregistered, the animator gets a new slot at the end of the list when it is next
    // activated, so its place in the update order can change.
    registrySlot = -1;
}

Animator::Layer* Animator::FindLayer(int layer) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
    return &layers[static_cast<std::size_t>(layer)];
}

const Animator::Layer* Animator::FindLayer(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
    return &layers[static_cast<std::size_t>(layer)];
}

int Animator::FindState(const Layer& l, const std::string& name) {
    for (std::size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Adding to layer 2 of an empty animator also creates layers 0 and 1, which stay without a state
// and are skipped when advancing. Growing `layers` or `states` can move their elements, so no
// pointer or reference into them may be kept across this call.
void Animator::AddState(const std::string& name, float length, bool loop, int layer) {
    if (layer < 0 || layer >= kMaxLayers) {
        Log::Error("Animator" + Where(node) + ": no layer " + std::to_string(layer) + " (0 to " +
                   std::to_string(kMaxLayers - 1) + ")");
        return;
    }
    // The negated test also refuses NaN. Later code divides by the length without checking it, so
    // it has to be positive and finite.
    if (!(length > 0) || !std::isfinite(length)) {
        Log::Error("Animator" + Where(node) + ": state " + Log::Escape(name) + " needs a length above 0 s");
        return;
    }
    if (static_cast<int>(layers.size()) <= layer) layers.resize(static_cast<std::size_t>(layer) + 1);
    Layer& l = layers[static_cast<std::size_t>(layer)];
    if (FindState(l, name) >= 0) {
        Log::Error("Animator" + Where(node) + ": layer " + std::to_string(layer) + " already has a state " +
                   Log::Escape(name));
        return;
    }
    l.states.push_back(State{name, length, loop, {}, {}, {}});
    // A layer has no current state only while it has no states, so the one just added is index 0.
    if (l.current < 0) Enter(layer, 0);
}

// On failure `l` may be null, so callers must test the returned index before using it.
int Animator::StateFor(const std::string& state, int layer, const std::string& what, Layer*& l) {
    l = FindLayer(layer);
    const int s = l ? FindState(*l, state) : -1;
    if (s < 0)
        Log::Error("Animator" + Where(node) + ": no state " + Log::Escape(state) + " on layer " + std::to_string(layer) +
                   " for " + what);
    return s;
}

void Animator::SetFrames(const std::string& state, std::vector<std::shared_ptr<Sprite>> frames, int layer) {
    Layer* l = nullptr;
    const int s = StateFor(state, layer, "frames", l);
    if (s < 0) return;
    l->states[static_cast<std::size_t>(s)].frames = std::move(frames);
    if (l->current == s) {
        // ShowFrame does nothing when the index is unchanged, so the stored frame is cleared to
        // make the new list's sprite appear even at the same index.
        l->frame = -1;
        ShowFrame(layer);
    }
}

void Animator::AddEvent(const std::string& state, float normalizedTime, std::string operation, int layer) {
    Layer* l = nullptr;
    const int s = StateFor(state, layer, "the event " + Log::Escape(operation), l);
    if (s < 0) return;
    if (operation.empty()) {
        Log::Error("Animator" + Where(node) + ": an event of " + Log::Escape(state) + " has no operation name");
        return;
    }
    // Written as a negation so that NaN fails the test too.
    if (!(normalizedTime >= 0 && normalizedTime <= 1)) {
        Log::Error("Animator" + Where(node) + ": the event " + Log::Escape(operation) +
                   " needs a normalized time from 0 to 1; put at the nearer end");
        normalizedTime = normalizedTime > 1 ? 1.0f : 0.0f;  // NaN goes to the start
    }
    auto& events = l->states[static_cast<std::size_t>(s)].events;
    // Keeps events sorted by time, which FireEvents relies on for its firing order. An event with
    // the same time as an existing one goes after it, so ties fire in the order added.
    auto at = std::upper_bound(events.begin(), events.end(), normalizedTime,
                               [](float t, const Event& e) { return t < e.at; });
    events.insert(at, Event{normalizedTime, std::make_shared<const std::string>(std::move(operation))});
}

void Animator::AddCurve(const std::string& state, std::vector<glm::vec2> keys, std::function<void(float)> apply, int layer) {
    Layer* l = nullptr;
    const int s = StateFor(state, layer, "a curve", l);
    if (s < 0) return;
    // Unusable keys are dropped before the empty check, so a curve made only of them is refused.
    // NaN times would also break the ordering that the sort needs.
    std::erase_if(keys, [](const glm::vec2& k) { return !std::isfinite(k.x) || !std::isfinite(k.y); });
    if (keys.empty() || !apply) {
        Log::Error("Animator" + Where(node) + ": a curve of " + Log::Escape(state) + " needs keys and somewhere to apply them");
        return;
    }
    // The stable sort keeps keys with equal times in the order given, which lets two of them form
    // a step.
    std::stable_sort(keys.begin(), keys.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    l->states[static_cast<std::size_t>(s)].curves.push_back(Curve{std::move(keys), std::move(apply)});
    if (l->current == s) ApplyCurves(layer);
}

// With keys (0, 1) and (1, 0), t = 0.25 gives 1 + (0 - 1) * 0.25 / 1 = 0.75. Where two inner keys
// share a time, t exactly there gives the first one's value, and anything later starts from the
// second's.
float Animator::CurveValue(const std::vector<glm::vec2>& keys, float t) {
    if (keys.empty()) return 0.0f;
    // NaN fails the comparison and so takes the first key's value.
    if (!(t > keys.front().x)) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const glm::vec2 a = keys[i - 1], b = keys[i];
        if (t > b.x) continue;
        const float span = b.x - a.x;
        // Sorted keys always give a positive span here; the test avoids a division by zero when a
        // caller passes unsorted ones.
        return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
    }
    return keys.back().y;
}

void Animator::AddTransition(const std::string& from, const std::string& to, const std::string& trigger, int layer) {
    Layer* l = FindLayer(layer);
    // Stays -1 for a transition from any state, the value TakeTriggerTransition looks for.
    int f = -1;
    int t = l ? FindState(*l, to) : -1;
    if (l && !from.empty()) f = FindState(*l, from);
    // A missing layer leaves `t` at -1, so `l` is not null past this check.
    if (t < 0 || (!from.empty() && f < 0)) {
        Log::Error("Animator" + Where(node) + ": a transition from " + Log::Escape(from.empty() ? "any state" : from) +
                   " to " + Log::Escape(to) + " names a state layer " + std::to_string(layer) + " does not have");
        return;
    }
    // ExitTarget matches only the current state's own index, so such a transition could never be
    // taken.
    if (from.empty() && trigger.empty()) {
        Log::Error("Animator" + Where(node) + ": a transition from any state needs a trigger");
        return;
    }
    l->transitions.push_back(Transition{f, t, trigger});
}

// ---------------------------------------------------------------- control

void Animator::Play(const std::string& state, int layer, bool restart) {
    Layer* l = FindLayer(layer);
    int s = l ? FindState(*l, state) : -1;
    if (s < 0) {
        Log::Error("Animator" + Where(node) + ": no state " + Log::Escape(state) + " on layer " + std::to_string(layer));
        return;
    }
    if (!restart && l->current == s) return;
    Enter(layer, s);
}

void Animator::SetTrigger(const std::string& name) {
    // Triggers behave as a set: setting one twice before it is used still allows only one
    // transition. They are shared by the layers, so the lowest layer with a matching transition
    // uses it up.
    if (!IsTriggerSet(name)) triggers.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers, name); }

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(triggers.begin(), triggers.end(), name) != triggers.end();
}

// The reference points into the layer's state list, so adding a state can invalidate it.
const std::string& Animator::CurrentState(int layer) const {
    const Layer* l = FindLayer(layer);
    if (!l || l->current < 0) return kNoState;
    return l->states[static_cast<std::size_t>(l->current)].name;
}

bool Animator::IsInState(const std::string& name, int layer) const {
    const Layer* l = FindLayer(layer);
    return l && l->current >= 0 && l->states[static_cast<std::size_t>(l->current)].name == name;
}

float Animator::StateTime(int layer) const {
    const Layer* l = FindLayer(layer);
    return l && l->current >= 0 ? static_cast<float>(l->time) : 0.0f;
}

float Animator::NormalizedTime(int layer) const {
    const Layer* l = FindLayer(layer);
    if (!l || l->current < 0) return 0;
    const State& s = l->states[static_cast<std::size_t>(l->current)];
    double n = l->time / s.length;
    return static_cast<float>(s.loop ? n : std::min(n, 1.0));
}

int Animator::CurrentFrame(int layer) const {
    const Layer* l = FindLayer(layer);
    return l ? l->frame : -1;
}

// ---------------------------------------------------------------- running

bool Animator::Running() const { return IsActiveAndEnabled() && node && !node->IsDestroyed(); }

// Does not send events; `fresh` makes those at time 0 count on the next advance. Raising `entries`
// even when the same state is entered again lets FireEvents notice a restart. Clearing `frame`
// forces the sprite to be written, and time and state must be set before the frame and curves are
// computed from them.
void Animator::Enter(int layer, int state) {
    Layer& l = layers[static_cast<std::size_t>(layer)];
    l.current = state;
    l.time = 0;
    l.fresh = true;
    ++l.entries;
    l.frame = -1;
    ShowFrame(layer);
    ApplyCurves(layer);
}

bool Animator::TakeTriggerTransition(int layer) {
    if (triggers.empty()) return false;
    Layer& l = layers[static_cast<std::size_t>(layer)];
    // The first round considers transitions from the current state, the second those from any
    // state. At most one is taken per call, so other set triggers wait for a later advance or
    // another layer.
    for (int anyState = 0; anyState < 2; ++anyState)
        for (const Transition& t : l.transitions) {
            if (t.trigger.empty() || (anyState ? t.from >= 0 : t.from != l.current)) continue;
            auto it = std::find(triggers.begin(), triggers.end(), t.trigger);
            if (it == triggers.end()) continue;
            triggers.erase(it);
            Enter(layer, t.to);
            return true;
        }
    return false;
}

int Animator::ExitTarget(const Layer& l) const {
    for (const Transition& t : l.transitions)
        if (t.trigger.empty() && t.from == l.current) return t.to;
    return -1;
}

void Animator::Advance(float seconds) {
    if (!Running()) return;
    double step = static_cast<double>(seconds) * speed;
    // A zero, negative or non-finite step leaves everything untouched, including set triggers,
    // which wait until time moves again.
    if (!(step > 0) || !std::isfinite(step)) return;
    // The size is read again each round because an event handler may add layers.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        AdvanceLayer(static_cast<int>(i), step);
        if (!Running()) return;  // an event switched it off or destroyed its node
    }
}

void Animator::AdvanceLayer(int layer, double seconds) {
    if (layers[static_cast<std::size_t>(layer)].current < 0) return;
    // Comes before the current state is read, so the rest of the advance works on the state just
    // entered.
    TakeTriggerTransition(layer);
    Layer& l = layers[static_cast<std::size_t>(layer)];
    const State& s = l.states[static_cast<std::size_t>(l.current)];
    double length = s.length;
    double from = l.time;
    double to = from + seconds;
    bool inclusiveStart = l.fresh;
    l.fresh = false;
    int exitTo = ExitTarget(l);
    bool exits = false;
    if (s.loop) {
        if (exitTo >= 0) {
            // End of the pass that `from` lies in. With length 2, from 1.5 and a step of 1, it is
            // (0 + 1) * 2 = 2; `to` would be 2.5, so it is cut to 2 and the state exits.
            double passEnd = (std::floor(from / length) + 1) * length;
            if (to >= passEnd) {
                to = passEnd;
                exits = true;
            }
        }
    } else {
        to = std::min(to, length);
        // Also true for a state already held at its end, so an exit transition added later is
        // taken on the next advance.
        exits = exitTo >= 0 && to >= length;
    }
    // Stored before events fire, so handlers that ask for the state's time see the new one.
    l.time = to;
    // Copies are taken because event handlers may move the layers; `l` and `s` must not be used
    // after FireEvents.
    int state = l.current;
    unsigned entry = l.entries;
    ShowFrame(layer);
    ApplyCurves(layer);
    // False means a handler stopped the animator or entered a state, which then takes precedence
    // over the pending exit.
    if (!FireEvents(layer, state, from, to, inclusiveStart, entry)) return;
    if (exits) Enter(layer, exitTo);
}

// Fires the events in the span after `from` up to and including `to`, so one lying on the boundary
// of two advances fires once; `inclusiveStart` adds `from` itself for a newly entered state. For a
// loop of length 2 with an event at 0.25, going from 1.5 to 4.75 covers passes 0 to 2, whose event
// times are 0.5, 2.5 and 4.5; the last two fire.
bool Animator::FireEvents(int layer, int state, double from, double to, bool inclusiveStart, unsigned entry) {
    const auto* s = &layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    if (s->events.empty()) return true;
    double length = s->length;
    long long first = 0, last = 0;
    if (s->loop) {
        first = static_cast<long long>(std::floor(from / length));
        last = static_cast<long long>(std::floor(to / length));
        first = std::max(first, last - kMaxPassesPerAdvance);
    }
    for (long long pass = first; pass <= last; ++pass)
        for (std::size_t e = 0; e < s->events.size(); ++e) {
            double at = (static_cast<double>(pass) + s->events[e].at) * length;
            bool passed = inclusiveStart ? at >= from : at > from;
            if (!passed || at > to) continue;
            // Held while the behaviours run: an event may add events and move the list.
            std::shared_ptr<const std::string> operation = s->events[e].operation;
            Send(*operation);
            if (!Running()) return false;
            const Layer& l = layers[static_cast<std::size_t>(layer)];
            if (l.entries != entry) return false;  // an event played another state
            // Looked up again because the handler may have added states or layers and moved this
            // one.
            s = &l.states[static_cast<std::size_t>(state)];
        }
    return true;
}

// With four frames in a loop of length 2, time 2.5 is 1.25 passes, so the place is 0.25 and the
// index is 1. Layers share the node's one renderer, so when several change frame in an advance,
// the last one's sprite stays.
void Animator::ShowFrame(int layer) {
    Layer& l = layers[static_cast<std::size_t>(layer)];
    if (l.current < 0) return;
    const State& s = l.states[static_cast<std::size_t>(l.current)];
    if (s.frames.empty()) {
        l.frame = -1;
        return;
    }
    double n = l.time / s.length;
    double place = s.loop ? n - std::floor(n) : std::min(n, 1.0);
    int count = static_cast<int>(s.frames.size());
    // A state held at its end has place 1, which would give an index one past the last frame.
    int index = std::clamp(static_cast<int>(place * count), 0, count - 1);
    if (index == l.frame) return;
    l.frame = index;
    if (!node) return;
    if (auto* renderer = node->GetComponent<SpriteRenderer>()) renderer->sprite = s.frames[static_cast<std::size_t>(index)];
}

// The state's curves are walked by reference, so an `apply` function must not add states or curves
// to this animator.
void Animator::ApplyCurves(int layer) {
    const Layer& l = layers[static_cast<std::size_t>(layer)];
    if (l.current < 0) return;
    const State& s = l.states[static_cast<std::size_t>(l.current)];
    if (s.curves.empty()) return;
    const double n = l.time / s.length;
    const float place = static_cast<float>(s.loop ? n - std::floor(n) : std::min(n, 1.0));
    for (const Curve& c : s.curves) c.apply(CurveValue(c.keys, place));
}

void Animator::Send(const std::string& operation) {
    // Held locally so the loop does not read the animator's own members after a handler has run.
    Node* n = node;
    // A reference to the live list, so components added by a handler are reached by the same
    // message.
    const auto& components = n->Components();
    // By index: a behaviour may add components while it answers.
    for (std::size_t i = 0; i < components.size() && !n->IsDestroyed(); ++i) {
        Component* c = components[i].get();
        if (c && c->IsBehaviour()) static_cast<Behaviour*>(c)->OnMessage(operation);
    }
}

// An event handler may cause a nested call; only the outermost one compacts the list, since moving
// entries earlier would disturb the walks still in progress.
void Animator::UpdateAll(float gameDt, float realDt) {
    Registry& r = R();
    ++r.depth;
    // Animators that become active while this runs are appended past `count`: they start next frame.
    std::size_t count = r.list.size();
    for (std::size_t i = 0; i < count && i < r.list.size(); ++i)
        if (Animator* a = r.list[i]) a->Advance(a->useRealTime ? realDt : gameDt);
    // Closes the gaps while keeping the order: A, null, C becomes A, C, and C's slot changes from
    // 2 to 1. The slots must be rewritten here, or a later deactivation would not find its entry.
    if (--r.depth == 0 && r.holes) {
        std::size_t out = 0;
        for (Animator* a : r.list)
            if (a) {
                a->registrySlot = static_cast<int>(out);
                r.list[out++] = a;
            }
        r.list.resize(out);
        r.holes = false;
    }
}

}  // namespace engine
