#pragma once
// An event of a widget (a click, a new value) with listeners bound in code.
//
//   button->onClick.AddListener([this] { Close(); });
//   slider->onValueChanged.AddListener([](float v) { ... });
//
// Listeners run in the order they were added. A listener may add or remove listeners (itself
// included) while the event runs: one added then first runs on the next Invoke, one removed does
// not run again, not even later in the same Invoke.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener. An empty function is ignored (id 0).
    int AddListener(Listener listener) {
        if (!listener) return 0;
        entries.push_back(std::make_shared<Entry>(Entry{nextId, std::move(listener), false}));
        return nextId++;
    }
    void RemoveListener(int id) {
        for (auto& e : entries)
            if (e->id == id) e->removed = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : entries) e->removed = true;
        Compact();
    }
    int ListenerCount() const {
        int n = 0;
        for (auto& e : entries) n += e->removed ? 0 : 1;
        return n;
    }

    void Invoke(Args... args) {
        ++invoking;
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
            std::shared_ptr<Entry> entry = entries[i];  // keeps the function alive while it runs
            if (!entry->removed) entry->fn(args...);
        }
        --invoking;
        Compact();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool removed;
    };
    void Compact() {
        if (invoking == 0) std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return e->removed; });
    }

    std::vector<std::shared_ptr<Entry>> entries;
    int nextId = 1;
    int invoking = 0;
};

}  // namespace engine
