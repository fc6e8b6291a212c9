#pragma once
// A world: the objects of the loaded scene (plus the survivors), the clocks, the loop and the
// services every component reaches through world(): log, random source, preference store,
// platform, input and the main-thread queue.
//
// One frame (World::frame):
//   1. run the work posted to the main-thread queue
//   2. advance the clocks; fixed steps of fixedDeltaTime scaled seconds from an accumulator
//      (at most maxStepsPerFrame); each step: pending onStart, onStep hooks, body integration,
//      trigger begin/end events, deferred destroys
//   3. pending onStart, onFrame hooks, UI colour fades
//   4. timed routines whose wait is over or whose condition holds
//   5. deferred destroys
//   6. a pending scene load
//   7. input ages (Input::endFrame)
// Hooks run over a snapshot: objects made during a phase join in the next one.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/WallClock.h"

namespace engine {

class Graphic;

using SceneBuilder = std::function<void(World&)>;

struct WorldSettings {
    std::uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
    int maxStepsPerFrame = 8;
    double maxFrameSeconds = 0.25;  // longer frames are clamped (a debugger stop, a slow load)
};

class World {
public:
    explicit World(WorldSettings settings = {});
    // Frees every object without running their hooks (what they refer to may be gone).
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects ---
    // Makes an object; `build` adds its components. onCreate runs for them when the outermost
    // build (this call, a spawn or a scene build) ends, then onEnable if the object is active.
    Object& create(std::string name, const std::function<void(Object&)>& build = {});
    // A fresh copy of a template at its own transform, or at the given position and rotation
    // (the template's scale is kept).
    Object& spawn(const Template& tmpl);
    Object& spawn(const Template& tmpl, Vec3 position, Quat rotation);
    // The first / every live object with the tag that is active in the hierarchy.
    Object* findWithTag(const std::string& tag) const;
    std::vector<Object*> findAllWithTag(const std::string& tag) const;
    // The first live object with the name, active or not.
    Object* findByName(const std::string& name) const;
    // The first live component of type T on an active object, or nullptr.
    template <class T>
    T* findComponent() const {
        for (auto& o : objects_)
            if (!o->destroyed() && o->activeInHierarchy())
                if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyed() && o->activeInHierarchy())
                for (T* t : o->getAll<T>()) out.push_back(t);
        return out;
    }
    // Every object not yet destroyed, in creation order.
    std::vector<Object*> objects() const;
    // Destroys an object (and its children) at once: onDisable and onDestroy run now; the memory
    // goes at the next flush. Used where a copy must vanish before anything else sees it.
    void destroyNow(Object& object);

    // --- scenes ---
    void registerScene(int buildIndex, std::string name, SceneBuilder build);
    // Deferred to the end of the current frame. Unknown scenes are logged as errors.
    void loadScene(int buildIndex);
    void loadScene(const std::string& name);
    // Loads at once (start-up and tests): destroys every object not kept across scenes, builds
    // the scene.
    bool loadSceneNow(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;
    bool hasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }

    // --- the loop ---
    // Runs one frame that took `realSeconds` of real time.
    void frame(double realSeconds);
    // Runs frames of `realSeconds` each until `seconds` of real time have passed.
    void runFor(double seconds, double realSeconds = 1.0 / 60.0);

    // --- clocks and services ---
    const Time& time() const { return time_; }
    float now() const { return time_.time; }
    void setTimeScale(float scale);
    float timeScale() const { return time_.timeScale; }

    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    PreferenceStore& prefs() { return *prefs_; }
    // Replaces the store or the platform (a null one is ignored).
    void usePreferences(std::unique_ptr<PreferenceStore> store);
    Platform& platform() { return *platform_; }
    void usePlatform(std::unique_ptr<Platform> platform);
    // The wall clock (UTC); the system's own unless a test or tool gives another.
    const WallClock& wallClock() const { return *wallClock_; }
    void useWallClock(std::unique_ptr<WallClock> clock);
    MainThreadQueue& mainThread() { return mainThread_; }
    Physics& physics() { return physics_; }

    // --- single instances (SingleInstance.h) ---
    // The live component registered as the single instance of `type`, or nullptr.
    Component* instance(std::type_index type) const;
    // Registers `component` as the single instance of `type`, replacing any earlier one.
    void setInstance(std::type_index type, Component& component);

    // Extra per-frame systems of a front end or of the engine's UI, run after the frame hooks.
    using FrameSystem = std::function<void(World&)>;
    void addFrameSystem(FrameSystem system) {
        frameSystems_.push_back(std::make_shared<const FrameSystem>(std::move(system)));
    }

    // --- used by Object, Component and Transform ---
    void requestDestroy(Object& object);
    void requestDestroy(Component& component);
    void onAttached(Component& component);
    void onActiveChanged(Object& object);
    void onEnabledChanged(Component& component);
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(Component& owner);

private:
    struct RunningRoutine;
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };

    void runStep();
    void runFramePhase();
    void runPendingStarts();
    void resumeRoutines();
    void flushDestroys();
    void finishBuild();
    void loadPendingScene();
    void deliver(const TriggerEvent& event);
    void sendTrigger(Object& to, Object& other, bool begin);
    // Components that run this phase's hooks: enabled, active, started.
    void collectHooked();

    // Lifecycle bookkeeping. "Awaken" runs the pending onCreate hooks of an object; "refresh"
    // brings onEnable/onDisable in line with the enabled and active flags.
    void awaken(Object& object);
    void refreshEnabled(Object& object);
    void refreshTree(Object& object);
    void refreshComponent(Component& component);
    void ensureStarted(Component& component);

    // Destruction: marking makes refs read empty at once; tearing down runs onDisable and
    // onDestroy; removing takes the dead out of the lists (and frees them when no hook runs).
    void markDead(Object& object);
    void markDead(Component& component);
    void tearDown(Object& object);
    void tearDownTree(Object& object);
    void tearDown(Component& component);
    void removeDead();

    // Runs a routine's running frame until it waits; children it awaits run in its place, and
    // a child that ends hands over to its parent at once.
    void resume(RunningRoutine& routine);
    // After the running frame suspends: true when the frame to run next is ready (a new child,
    // or the parent of one that ended), false when the routine waits or has ended.
    bool settle(RunningRoutine& routine);
    // Ends the running frame; its exception goes to its parent, or is logged if it has none.
    void endTop(RunningRoutine& routine, std::exception_ptr error);
    // The Until condition of a waiting routine; one that throws ends the waiting frame.
    bool conditionHolds(RunningRoutine& routine);
    void kill(RunningRoutine& routine);
    // Destroys every frame of a routine, its innermost child first.
    void destroyFrames(RunningRoutine& routine);
    void killRoutinesOfInactive();
    double gameNow() const { return time_.inStep ? fixedTime_ : frameTime_; }

    WorldSettings settings_;
    Time time_;
    double accumulator_ = 0;
    double fixedTime_ = 0;
    double frameTime_ = 0;
    double realTime_ = 0;
    Input input_;
    Log log_;
    Random random_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<WallClock> wallClock_;
    MainThreadQueue mainThread_;
    Physics physics_;

    std::vector<std::unique_ptr<Object>> objects_;  // creation order
    std::vector<Object*> buildQueue_;               // made but not yet created
    int buildDepth_ = 0;
    std::uint64_t nextId_ = 1;
    bool destroyPending_ = false;
    // Hooks, builds and routines running right now; while any runs, the dead are kept in the
    // graveyards so that no pointer held up the stack dangles.
    int hookDepth_ = 0;
    std::vector<std::unique_ptr<Object>> objectGraveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;

    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> startBuffer_;
    // The last phase's snapshot, of those with a step hook and of those with a frame hook.
    std::vector<Component*> stepHooked_;
    std::vector<Component*> frameHooked_;
    bool hookedDirty_ = true;  // a component joined, left or showed an empty hook since
    std::vector<Graphic*> graphics_;

    std::vector<std::unique_ptr<RunningRoutine>> routines_;
    // Shared so that a running system stays put while it adds another.
    std::vector<std::shared_ptr<const FrameSystem>> frameSystems_;

    // One per world, so that two worlds in one process keep their own.
    std::map<std::type_index, Ref<Component>> instances_;

    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = 0;
    bool scenePending_ = false;
};

}  // namespace engine
