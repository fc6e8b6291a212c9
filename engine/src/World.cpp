/*
 * Owns the game's objects and drives them through their lives and through time. A new object waits
 * in buildQueue_ until the outermost build ends; then its components get onCreate and onEnable,
 * and onStart at the head of the next step or frame phase. Each frame runs the owed fixed steps,
 * the frame hooks, the routines, the destroys and last a requested scene change. Destroying has
 * three stages: marked dead at once, torn down with hooks, then kept in a graveyard until
 * hookDepth_ is 0, so code still running inside a hook never loses its own memory.
 */
#include "engine/World.h"

#include <algorithm>
#include <cmath>

#include "WorldParts.h"
#include "engine/Graphic.h"

namespace engine {

World::World(WorldSettings settings)
    : settings_(settings),
      random_(settings.seed),
      prefs_(std::make_unique<PreferenceStore>(log_)),
      platform_(std::make_unique<RecordingPlatform>()),
      wallClock_(std::make_unique<SystemWallClock>()) {
    time_.fixedDeltaTime = settings_.fixedDeltaTime;
}

World::~World() {
    // No hook runs here: what the components point at may already be gone. Routines go first,
    // as their frames may point into their components.
    for (auto& r : routines_) destroyFrames(*r);
    routines_.clear();
    // Everything is marked before anything is freed, because markDead follows raw child pointers
    // into other objects.
    for (auto& o : objects_) markDead(*o);
    objects_.clear();
    componentGraveyard_.clear();
    objectGraveyard_.clear();
}

// A null store is ignored, so prefs_ keeps pointing at a store from construction on. The old store
// is freed by the swap.
void World::usePreferences(std::unique_ptr<PreferenceStore> store) {
    if (store) prefs_ = std::move(store);
}

void World::usePlatform(std::unique_ptr<Platform> platform) {
    if (platform) platform_ = std::move(platform);
}

void World::useWallClock(std::unique_ptr<WallClock> clock) {
    if (clock) wallClock_ = std::move(clock);
}

// --- single instances ---

Component* World::instance(std::type_index type) const {
    auto it = instances_.find(type);
    return it == instances_.end() ? nullptr : it->second.get();
}

// A second call for the same type replaces the first, so instance() answers with the component set
// last.
void World::setInstance(std::type_index type, Component& component) {
    instances_[type] = Ref<Component>(&component);
}

// --- objects ---

Object& World::create(std::string name, const std::function<void(Object&)>& build) {
    // The list holds pointers to separately allocated objects, so the reference returned here
    // stays good when nested creates make objects_ grow.
    objects_.push_back(std::make_unique<Object>(*this, std::move(name), nextId_++));
    Object& object = *objects_.back();
    // Set before build runs, so that onAttached doesn't queue the object a second time for each
    // component it gets.
    object.queued_ = true;
    buildQueue_.push_back(&object);
    {
        DepthScope scope(hookDepth_);
        ++buildDepth_;
        if (build) build(object);
        --buildDepth_;
    }
    // Only the outermost build runs the hooks. If A's build creates B, buildDepth_ goes 1, 2, 1,
    // 0: the inner create returns B with no hook run yet, and the outer one then finishes A and B
    // together, in that order.
    if (buildDepth_ == 0) finishBuild();
    return object;
}

Object& World::spawn(const Template& tmpl) {
    return spawn(tmpl, tmpl.position, tmpl.rotation);
}

Object& World::spawn(const Template& tmpl, Vec3 position, Quat rotation) {
    return create(tmpl.name, [&](Object& o) {
        o.transform().setLocalPosition(position);
        o.transform().setLocalRotation(rotation);
        o.transform().setLocalScale(tmpl.scale);
        if (tmpl.build) tmpl.build(o);
    });
}

// Scans in creation order and returns the first match. Inactive objects are passed over here,
// unlike in findByName.
Object* World::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

Object* World::findByName(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->name() == name) return o.get();
    return nullptr;
}

std::vector<Object*> World::objects() const {
    std::vector<Object*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed()) out.push_back(o.get());
    return out;
}

// --- lifecycle ---

void World::finishBuild() {
    // Keeps the raw pointers in batch good: while the depth is above 0, an object destroyed by a
    // hook is not freed.
    DepthScope scope(hookDepth_);
    while (!buildQueue_.empty()) {
        std::vector<Object*> batch;
        // Takes the queue away before any hook runs. A hook that creates objects enters
        // finishBuild again, and that inner call must find only the new ones.
        batch.swap(buildQueue_);
        // Once cleared, the object can be queued again when a later build adds components to it.
        for (Object* o : batch) o->queued_ = false;
        // Every object of the build is created before any is enabled, so onEnable may rely on
        // what the other objects set up in onCreate.
        for (Object* o : batch) awaken(*o);
        for (Object* o : batch) refreshEnabled(*o);
    }
}

void World::awaken(Object& object) {
    auto& components = object.components_;
    // Goes by index because onCreate may add components and make the vector grow.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (object.destroyed()) return;
        Component& c = *components[i];
        // Skips components that had onCreate earlier: those of an object queued again, and those
        // added by another onCreate, which onAttached has already created.
        if (c.created_ || !c.life_->alive) continue;
        c.created_ = true;
        c.onCreate();
    }
}

void World::refreshEnabled(Object& object) {
    auto& components = object.components_;
    for (std::size_t i = 0; i < components.size(); ++i) refreshComponent(*components[i]);
}

// Activity depends on the ancestors, so a change on one object has to be carried to its whole
// subtree, parents first.
void World::refreshTree(Object& object) {
    refreshEnabled(object);
    auto& children = object.transform_.children_;
    for (std::size_t i = 0; i < children.size(); ++i) refreshTree(*children[i]);
}

// Compares the state a component should be in with the last one it was told, and calls a hook only
// on a difference. That makes onEnable and onDisable alternate, however often this is called.
void World::refreshComponent(Component& c) {
    if (c.tornDown_) return;
    bool active = c.created_ && c.life_->alive && c.enabled_ && c.object_->activeInHierarchy();
    if (active == c.enabledCalled_) return;
    // Recorded before the hook runs: a hook that switches its own component off comes back in here
    // and must see the new state.
    c.enabledCalled_ = active;
    hookedDirty_ = true;
    if (active) {
        // Switching off and on before the start queues a component twice; ensureStarted lets only
        // the first entry through.
        if (!c.started_) pendingStarts_.emplace_back(&c);
        c.onEnable();
    } else {
        c.onDisable();
    }
}

void World::ensureStarted(Component& c) {
    if (c.started_) return;
    // Set before onStart so that a nested call can't start it again. The hooked lists take only
    // started components, hence the rebuild.
    c.started_ = true;
    hookedDirty_ = true;
    c.onStart();
}

void World::onAttached(Component& component) {
    Object& object = *component.object_;
    if (auto* graphic = dynamic_cast<Graphic*>(&component)) graphics_.push_back(graphic);
    if (object.destroyed()) {
        // Added to an object on its way out: it never lives.
        component.life_->alive = false;
        component.tornDown_ = true;
        destroyPending_ = true;
        return;
    }
    // During a build the hooks wait for finishBuild, also for an existing object that isn't part
    // of the build, which joins the queue here. Outside a build onCreate and onEnable run before
    // this returns.
    if (buildDepth_ > 0) {
        if (!object.queued_) {
            object.queued_ = true;
            buildQueue_.push_back(&object);
        }
        return;
    }
    DepthScope scope(hookDepth_);
    component.created_ = true;
    component.onCreate();
    refreshComponent(component);
}

void World::onActiveChanged(Object& object) {
    if (object.destroyed()) return;
    DepthScope scope(hookDepth_);
    // Components still waiting for their build to end are enabled when it ends.
    refreshTree(object);
    // Routines of inactive owners are ended, not paused, so activating the object again doesn't
    // bring them back. Disabling just a component leaves its routines running.
    if (!object.activeInHierarchy()) killRoutinesOfInactive();
}

void World::onEnabledChanged(Component& component) {
    DepthScope scope(hookDepth_);
    refreshComponent(component);
}

// --- destruction ---

void World::requestDestroy(Object& object) {
    // The object counts as destroyed from here on, while its onDisable and onDestroy wait for the
    // next flush.
    if (object.destroyed()) return;
    markDead(object);
    destroyPending_ = true;
}

void World::requestDestroy(Component& component) {
    if (component.destroyed()) return;
    markDead(component);
    destroyPending_ = true;
}

// Runs the teardown hooks of the whole subtree before returning, even for an object that was
// already marked. Removal from the lists and freeing still wait for a flush.
void World::destroyNow(Object& object) {
    markDead(object);
    destroyPending_ = true;
    DepthScope scope(hookDepth_);
    tearDownTree(object);
}

void World::markDead(Object& object) {
    if (!object.life_->alive) return;
    object.life_->alive = false;
    for (auto& c : object.components_) markDead(*c);
    for (Object* child : object.transform_.children_) markDead(*child);
}

// Ends the component's routines at once but calls no hook. A routine that destroys its own
// component is only flagged here, and its frames go when it next returns to the scheduler.
void World::markDead(Component& component) {
    if (!component.life_->alive) return;
    component.life_->alive = false;
    hookedDirty_ = true;
    component.kept_.clear();
    for (auto& r : routines_)
        if (!r->dead && r->owner == &component) kill(*r);
}

void World::tearDown(Object& object) {
    auto& components = object.components_;
    // Every onDisable of the object before any onDestroy.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.tornDown_ && c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.onDisable();
        }
    }
    for (std::size_t i = 0; i < components.size(); ++i) tearDown(*components[i]);
}

void World::tearDownTree(Object& object) {
    tearDown(object);
    auto& children = object.transform_.children_;
    for (std::size_t i = 0; i < children.size(); ++i) tearDownTree(*children[i]);
}

// tornDown_ is set first, so destroying from within these hooks can't run them twice. A component
// that never had onCreate gets no onDestroy either.
void World::tearDown(Component& c) {
    if (c.tornDown_) return;
    c.tornDown_ = true;
    // Matters for a component removed on its own; when the whole object goes, the loop in
    // tearDown(Object&) has already sent onDisable.
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    if (c.created_) c.onDestroy();
}

void World::flushDestroys() {
    if (destroyPending_) {
        DepthScope scope(hookDepth_);
        // onDestroy may destroy more; go on until a pass finds nothing new.
        while (destroyPending_) {
            // Cleared before the pass, so that a destroy requested by a hook sets it again and
            // brings another pass.
            destroyPending_ = false;
            for (std::size_t i = 0; i < objects_.size(); ++i) {
                Object& o = *objects_[i];
                if (o.destroyed()) {
                    // A child put under a dead parent goes with it.
                    for (Object* child : o.transform_.children_) markDead(*child);
                    tearDown(o);
                    continue;
                }
                auto& components = o.components_;
                for (std::size_t k = 0; k < components.size(); ++k)
                    if (!components[k]->life_->alive) tearDown(*components[k]);
            }
        }
        removeDead();
    }
    // Checked even when nothing was pending: a flush made inside a hook leaves its dead in the
    // graveyards, and a later one outside all hooks frees them.
    if (hookDepth_ == 0) {
        componentGraveyard_.clear();
        objectGraveyard_.clear();
    }
}

void World::removeDead() {
    hookedDirty_ = true;
    std::erase_if(graphics_, [](Graphic* g) {
        const Component& c = *g;
        return !c.life_->alive;
    });
    for (auto& o : objects_) {
        if (o->destroyed()) {
            Object* parent = o->transform_.parent_;
            // Only a live parent needs its child list mended; a dead one leaves together with the
            // child.
            if (parent && !parent->destroyed()) std::erase(parent->transform_.children_, o.get());
            continue;
        }
        auto& components = o->components_;
        // A stable partition keeps the live components in order, and with them the order of their
        // hooks. The dead ones stay intact behind firstDead and are moved out before erase would
        // free them.
        auto firstDead = std::stable_partition(components.begin(), components.end(),
                                               [](auto& c) { return c->life_->alive; });
        for (auto it = firstDead; it != components.end(); ++it)
            componentGraveyard_.push_back(std::move(*it));
        components.erase(firstDead, components.end());
    }
    auto firstDead = std::stable_partition(objects_.begin(), objects_.end(),
                                           [](auto& o) { return !o->destroyed(); });
    for (auto it = firstDead; it != objects_.end(); ++it)
        objectGraveyard_.push_back(std::move(*it));
    objects_.erase(firstDead, objects_.end());
}

// --- scenes ---

void World::registerScene(int buildIndex, std::string name, SceneBuilder build) {
    scenes_[buildIndex] = SceneEntry{std::move(name), std::move(build)};
}

void World::loadScene(int buildIndex) {
    if (!hasScene(buildIndex)) {
        log_.error("Scene " + std::to_string(buildIndex) + " couldn't be loaded");
        return;
    }
    // Only noted here and carried out at the end of the frame. When several loads are asked for in
    // one frame, the last one wins.
    pendingScene_ = buildIndex;
    scenePending_ = true;
}

void World::loadScene(const std::string& name) {
    for (auto& [index, entry] : scenes_) {
        if (entry.name == name) {
            loadScene(index);
            return;
        }
    }
    log_.error("Scene " + name + " couldn't be loaded");
}

bool World::loadSceneNow(int buildIndex) {
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) {
        log_.error("Scene " + std::to_string(buildIndex) + " couldn't be loaded");
        return false;
    }
    // A copy: the builder may register scenes itself.
    SceneBuilder build = it->second.build;
    // Only roots are looked at, since markDead takes their children along. Setting
    // keepAcrossScenes_ on a child therefore doesn't save it from its root's end.
    for (auto& o : objects_)
        if (!o->destroyed() && !o->transform_.parent_ && !o->keepAcrossScenes_) markDead(*o);
    destroyPending_ = true;
    // The old scene's onDestroy hooks finish before activeScene_ changes and before the new
    // builder runs.
    flushDestroys();
    physics_.reset();
    activeScene_ = buildIndex;
    {
        DepthScope scope(hookDepth_);
        ++buildDepth_;
        if (build) build(*this);
        --buildDepth_;
    }
    if (buildDepth_ == 0) finishBuild();
    return true;
}

std::string World::activeSceneName() const {
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? std::string() : it->second.name;
}

void World::loadPendingScene() {
    if (!scenePending_) return;
    // Cleared before loading, so that a load requested by the new scene's own hooks is kept for
    // the next frame.
    scenePending_ = false;
    loadSceneNow(pendingScene_);
}

// --- the loop ---

void World::frame(double realSeconds) {
    mainThread_.runPending();

    // A negative, infinite or undefined length (a broken clock) counts as no time at all.
    double real = std::isfinite(realSeconds) && realSeconds > 0 ? realSeconds : 0;
    // The cap and the time scale touch game time only. With a cap of 0.25 and a scale of 0.5, a 2
    // s frame adds 0.125 s to the game clock but 2 s to realTime_.
    double scaled = std::min(real, settings_.maxFrameSeconds) * time_.timeScale;
    ++time_.frameCount;
    realTime_ += real;
    time_.unscaledTime = static_cast<float>(realTime_);
    time_.unscaledDeltaTime = static_cast<float>(real);

    accumulator_ += scaled;
    double owed = accumulator_;
    int steps = stepsThisFrame(accumulator_, settings_.fixedDeltaTime, settings_.maxStepsPerFrame);
    // Time the step cap dropped is skipped by the step clock too, so that the step clock never
    // falls behind the frame clock (a wait started in a step would otherwise end early).
    double dropped = owed - steps * static_cast<double>(settings_.fixedDeltaTime) - accumulator_;
    for (int i = 0; i < steps; ++i) runStep();
    // If 0.25 s were owed, 5 steps of 0.02 s ran and 0.01 s stayed in accumulator_, then 0.14 s
    // was dropped. The slack keeps mere rounding from counting as dropped time.
    if (dropped > kClockSlack) fixedTime_ += dropped;

    frameTime_ += scaled;
    // Steps overwrite time and deltaTime with their own values, so the frame's values are set
    // after the last step.
    time_.time = static_cast<float>(frameTime_);
    time_.deltaTime = static_cast<float>(scaled);
    runFramePhase();
    resumeRoutines();
    flushDestroys();
    loadPendingScene();
    input_.endFrame();
}

void World::runFor(double seconds, double realSeconds) {
    if (!(realSeconds > 0) || !(seconds > 0)) return;
    // Rounds up, so 1 s in frames of 0.3 s runs 4 frames. The small subtraction stops a quotient a
    // hair above a whole number from adding a frame.
    long frames = static_cast<long>(std::ceil(seconds / realSeconds - 1e-9));
    for (long i = 0; i < frames; ++i) frame(realSeconds);
}

void World::setTimeScale(float scale) {
    // Zero, negative, infinite and undefined scales all become 0, which halts game time and Until
    // waits while real time goes on.
    time_.timeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
}

void World::collectHooked() {
    // Frames without a change reuse the last list: no scan of every object.
    if (!hookedDirty_) return;
    hookedDirty_ = false;
    stepHooked_.clear();
    frameHooked_.clear();
    for (auto& o : objects_) {
        if (o->destroyed()) continue;
        for (auto& c : o->components_) {
            if (!c->enabledCalled_ || !c->started_ || !c->life_->alive) continue;
            if (c->hasStepHook_) stepHooked_.push_back(c.get());
            if (c->hasFrameHook_) frameHooked_.push_back(c.get());
        }
    }
}

void World::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    DepthScope scope(hookDepth_);
    // Components enabled while these start wait for the next phase.
    startBuffer_.swap(pendingStarts_);
    for (Ref<Component>& ref : startBuffer_) {
        Component* c = ref.get();
        // A component disabled before its start is dropped here; refreshComponent queues it again
        // when it is next enabled.
        if (c && c->enabledCalled_) ensureStarted(*c);
    }
    startBuffer_.clear();
}

void World::runStep() {
    float dt = settings_.fixedDeltaTime;
    fixedTime_ += dt;
    ++time_.stepCount;
    time_.time = static_cast<float>(fixedTime_);
    time_.deltaTime = dt;
    time_.inStep = true;

    runPendingStarts();
    {
        DepthScope scope(hookDepth_);
        collectHooked();
        for (Component* c : stepHooked_) {
            // The list is a snapshot, and an earlier hook in this loop may have disabled or
            // destroyed this component.
            if (!c->enabledCalled_ || !c->life_->alive) continue;
            c->onStep();
            // Its memory stays while a hook runs; an empty hook leaves the next snapshot.
            if (!c->hasStepHook_) hookedDirty_ = true;
        }
        // Comes after all onStep hooks, so physics works with what they changed in this same step.
        physics_.integrate(*this, dt);
        for (const TriggerEvent& event : physics_.updateOverlaps(*this)) deliver(event);
    }
    // Stands outside the scope above, so that hookDepth_ can be back at 0 and the dead can be
    // freed.
    flushDestroys();
    time_.inStep = false;
}

void World::deliver(const TriggerEvent& event) {
    Object* first = event.first;
    Object* second = event.second;
    if (!first || !second || first->destroyed() || second->destroyed()) return;
    sendTrigger(*first, *second, event.begin);
    // The first object's hooks may destroy either one; the second then hears nothing.
    if (first->destroyed() || second->destroyed()) return;
    sendTrigger(*second, *first, event.begin);
}

void World::sendTrigger(Object& to, Object& other, bool begin) {
    auto& components = to.components_;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (to.destroyed() || other.destroyed()) return;
        Component& c = *components[i];
        if (!c.enabledCalled_ || !c.life_->alive) continue;
        // A component made during this step hears its first contact only after onStart.
        ensureStarted(c);
        // Asked again because onStart itself may have disabled or destroyed the component, or
        // destroyed the other object.
        if (!c.enabledCalled_ || !c.life_->alive || other.destroyed()) continue;
        if (begin)
            c.onTriggerBegin(other);
        else
            c.onTriggerEnd(other);
    }
}

void World::runFramePhase() {
    runPendingStarts();
    DepthScope scope(hookDepth_);
    collectHooked();
    for (Component* c : frameHooked_) {
        if (!c->enabledCalled_ || !c->life_->alive) continue;
        c->onFrame();
        if (!c->hasFrameHook_) hookedDirty_ = true;
    }

    float realDelta = time_.unscaledDeltaTime;
    float gameDelta = time_.deltaTime;
    for (std::size_t i = 0; i < graphics_.size(); ++i) {
        Graphic* g = graphics_[i];
        const Component& c = *g;
        if (c.enabledCalled_ && c.life_->alive) g->advanceFade(realDelta, gameDelta);
    }
    for (std::size_t i = 0; i < frameSystems_.size(); ++i) {
        // The copied pointer keeps the function alive while it runs, even if it changes
        // frameSystems_.
        std::shared_ptr<const FrameSystem> system = frameSystems_[i];
        if (*system) (*system)(*this);
    }
}

}  // namespace engine
