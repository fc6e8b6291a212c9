#pragma once
// Animation state parameters. The front end shows them with procedural animation chosen by
// `rig` (a name the front end knows); the engine only stores them.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Animator : public Component {
public:
    std::string rig;  // which procedural animation set the front end uses

    bool getBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    int getInt(const std::string& name) const {
        auto it = ints_.find(name);
        return it == ints_.end() ? 0 : it->second;
    }
    void setInt(const std::string& name, int value) { ints_[name] = value; }

    // Animation events ("IdleFinished" and the like): the front end (or a test) fires them.
    using EventListener = std::function<void(const std::string&)>;
    void addEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }
    void fireEvent(const std::string& name) {
        for (auto& l : listeners_) l(name);
    }

    const std::map<std::string, bool>& bools() const { return bools_; }
    const std::map<std::string, int>& ints() const { return ints_; }

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, int> ints_;
    std::vector<EventListener> listeners_;
};

}  // namespace engine
