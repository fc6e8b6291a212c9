#pragma once
// Listeners of one event. add() returns a Subscription that removes its listener when it goes;
// the list may go first. raise() runs the listeners present when it starts, except any that an
// earlier one removed; each runs from a copy, as it may remove itself.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Subscription.h"

namespace engine {

template <class... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    Subscription add(Listener listener) {
        int id = entries_->nextId++;
        entries_->list.emplace_back(id, std::move(listener));
        std::weak_ptr<Entries> weak = entries_;
        return Subscription([weak, id] {
            if (auto entries = weak.lock()) entries->remove(id);
        });
    }
    void clear() { entries_->list.clear(); }
    bool empty() const { return entries_->list.empty(); }

    void raise(Args... args) const {
        std::shared_ptr<Entries> entries = entries_;
        std::vector<int> ids;
        for (const auto& entry : entries->list) ids.push_back(entry.first);
        for (int id : ids)
            if (const Listener* found = entries->find(id); found && *found) {
                Listener listener = *found;
                listener(args...);
            }
    }

private:
    struct Entries {
        std::vector<std::pair<int, Listener>> list;
        int nextId = 1;
        const Listener* find(int id) const {
            auto it = std::find_if(list.begin(), list.end(),
                                   [id](const auto& entry) { return entry.first == id; });
            return it == list.end() ? nullptr : &it->second;
        }
        void remove(int id) {
            std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
        }
    };
    // Shared with the subscriptions, which may outlive the list.
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

}  // namespace engine
