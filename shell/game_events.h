#pragma once
// The bus over which the subsystems tell each other about pause and resume, settings changes,
// saves and the mode-wide resets.

#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

class GameMgr;

// A multicast event. Handlers are compared by their target object and operation, so that
// removal finds them; a raise runs over the handlers as they were when it began.
template <class... Args>
class GameEvent {
public:
    using Fn = std::function<void(Args...)>;

    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        handlers.push_back(Make(target, method));
    }
    // Removes the last occurrence; nothing when absent.
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        Handler probe = Make(target, method);
        RemoveMatching(probe.target, probe.key);
    }
    // A handler that is not a member operation, known by the token its owner passes back.
    void Add(const void* token, Fn fn) { handlers.push_back({token, Key{}, std::move(fn)}); }
    void Remove(const void* token) { RemoveMatching(token, Key{}); }

    void operator()(Args... args) const { Raise(args...); }
    void Raise(Args... args) const {
        if (handlers.empty()) return;
        auto snapshot = handlers;
        for (auto& h : snapshot) h.fn(args...);
    }
    int Count() const { return static_cast<int>(handlers.size()); }
    void Clear() { handlers.clear(); }

private:
    using Key = std::array<unsigned char, 16>;
    struct Handler {
        const void* target;
        Key key;
        Fn fn;
    };
    template <class T>
    static Handler Make(T* target, void (T::*method)(Args...)) {
        Key key{};
        static_assert(sizeof(method) <= sizeof(Key), "member pointer too large");
        std::memcpy(key.data(), &method, sizeof(method));
        return {target, key, [target, method](Args... a) { (target->*method)(a...); }};
    }
    void RemoveMatching(const void* target, const Key& key) {
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
            if (it->target == target && it->key == key) {
                handlers.erase(std::next(it).base());
                return;
            }
    }
    std::vector<Handler> handlers;
};

class GameEvents {
public:
    using OnRestartGame = GameEvent<>;
    using OnPauseGame = GameEvent<>;
    using OnResumeGame = GameEvent<>;
    using OnEventNoPara = GameEvent<>;
    using OnBrushSizeChange = GameEvent<int>;
    using OnEraserSizeChange = GameEvent<int>;
    using OnPumpChange = GameEvent<bool>;
    using OnSaveToSlot = GameEvent<int>;
    using OnEvent1FloatPara = GameEvent<float>;

    explicit GameEvents(GameMgr* _gameMgr);

    GameMgr* gameMgr;
    OnRestartGame onRestart;
    OnPauseGame onPauseGame;
    OnResumeGame onResumeGame;
    OnBrushSizeChange onBrushSizeChange;
    OnEraserSizeChange onEraserSizeChange;
    OnPumpChange onPumpChange;
    OnSaveToSlot onSaveToSlot;
    OnEventNoPara onResetPlanet;
    OnEventNoPara onDespawnAllElement;
    OnEventNoPara onRestartCityDestroy;
    OnEvent1FloatPara onEarthQuake;

    void AddDefaulEvent();

private:
    void DefaultPause();
    void DefaultResume();
    void DefaultRestart();
};
