#pragma once
// A component that writes every hook it receives into a shared journal, as "<name>.<hook>",
// and can run a scripted action inside any hook.

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace enginetest {

struct Journal {
    std::vector<std::string> calls;

    void add(const std::string& call) { calls.push_back(call); }
    // Everything recorded since the last take.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    // Position of the first matching call, or -1.
    int indexOf(const std::string& call) const {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == call) return static_cast<int>(i);
        return -1;
    }
};

class Probe : public engine::Component {
public:
    using Action = std::function<void(Probe&)>;

    Probe(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}

    const std::string& name() const { return name_; }

    Action whenCreate, whenEnable, whenStart, whenStep, whenFrame, whenDisable, whenDestroy;
    std::function<void(Probe&, engine::Object&)> whenTriggerBegin, whenTriggerEnd;

protected:
    void onCreate() override { hook("create", whenCreate); }
    void onEnable() override { hook("enable", whenEnable); }
    void onStart() override { hook("start", whenStart); }
    void onStep() override { hook("step", whenStep); }
    void onFrame() override { hook("frame", whenFrame); }
    void onDisable() override { hook("disable", whenDisable); }
    void onDestroy() override { hook("destroy", whenDestroy); }
    void onTriggerBegin(engine::Object& other) override {
        journal_.add(name_ + ".triggerBegin:" + other.name());
        if (auto run = whenTriggerBegin) run(*this, other);
    }
    void onTriggerEnd(engine::Object& other) override {
        journal_.add(name_ + ".triggerEnd:" + other.name());
        if (auto run = whenTriggerEnd) run(*this, other);
    }

private:
    // The action runs from a copy, so it may replace or clear itself.
    void hook(const char* what, const Action& action) {
        journal_.add(name_ + "." + what);
        if (Action run = action) run(*this);
    }

    std::string name_;
    Journal& journal_;
};

// Makes an object named `name` carrying one probe of the same name.
inline Probe& makeProbe(engine::World& world, const std::string& name, Journal& journal) {
    Probe* probe = nullptr;
    world.create(name, [&](engine::Object& o) { probe = &o.add<Probe>(name, journal); });
    return *probe;
}

}  // namespace enginetest
