// The world's routine scheduler: starting, waking, settling and ending the routines that
// components own.

#include <algorithm>
#include <cmath>

#include "WorldParts.h"
#include "engine/World.h"

namespace engine {

// Runs the routine up to its first wait before returning. release() hands over the frame, so a
// refused routine has to be destroyed here.
void World::startRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) return;
    if (owner.destroyed() || !owner.object().activeInHierarchy() || owner.object().destroyed()) {
        handle.destroy();
        return;
    }
    auto running = std::make_unique<RunningRoutine>();
    running->frames.push_back(handle);
    running->owner = &owner;
    running->ownerRef = Ref<Component>(&owner);
    // Refers to the allocated entry, not to the slot in routines_, which may move when the routine
    // starts others.
    RunningRoutine& r = *running;
    routines_.push_back(std::move(running));
    DepthScope scope(hookDepth_);
    resume(r);
}

void World::stopRoutines(Component& owner) {
    for (auto& r : routines_)
        if (!r->dead && r->owner == &owner) kill(*r);
}

// Flags the entry and leaves it in routines_, so callers may kill while looping over the list. A
// coroutine must not be destroyed while it executes; for a running one, resume() or
// conditionHolds() frees the frames afterwards.
void World::kill(RunningRoutine& r) {
    r.dead = true;
    if (!r.running) destroyFrames(r);
}

void World::destroyFrames(RunningRoutine& r) {
    // Children first: a child's frame may point into its parent's.
    while (!r.frames.empty()) {
        r.frames.back().destroy();
        r.frames.pop_back();
    }
    r.until = {};
}

void World::killRoutinesOfInactive() {
    for (auto& r : routines_) {
        if (r->dead) continue;
        Component* owner = r->ownerRef.get();
        if (!owner || !owner->object().activeInHierarchy()) kill(*r);
    }
}

void World::resume(RunningRoutine& r) {
    // A loop rather than recursion, so that long chains of children that end at once keep
    // the stack flat.
    bool again = true;
    while (again && !r.dead) {
        r.running = true;
        // Only the innermost frame is resumed; its parents stay suspended until it ends.
        r.frames.back().resume();
        r.running = false;
        again = !r.dead && settle(r);
    }
    if (r.dead) destroyFrames(r);
}

// Returns true when a frame can go on at once: a child just begun, or a parent whose child just
// ended. Frames [P] become [P, C] when P awaits C and [P] again when C ends, all within one
// resume().
bool World::settle(RunningRoutine& r) {
    Routine::Handle top = r.frames.back();
    Routine::promise_type& promise = top.promise();
    if (top.done()) {
        // The error is taken out first because the promise lives in the frame that endTop
        // destroys.
        endTop(r, std::exchange(promise.error, nullptr));
        return !r.dead;
    }
    WaitRequest wait = std::move(promise.wait);
    promise.wait = {};
    if (promise.child) {
        r.frames.push_back(std::exchange(promise.child, {}));
        return true;
    }
    r.kind = wait.kind == WaitKind::None ? WaitKind::NextFrame : wait.kind;
    // A next-frame wait begun in frame 10 isn't due when resumeRoutines runs later in frame 10,
    // but in frame 11.
    r.wakeAfter = time_.frameCount;
    r.until = std::move(wait.until);
    if (r.kind == WaitKind::GameSeconds) r.wakeAt = gameNow() + wait.seconds;
    if (r.kind == WaitKind::RealSeconds) r.wakeAt = realTime_ + wait.seconds;
    // Calling an empty condition would throw, so such a wait just lasts until the next frame.
    if (r.kind == WaitKind::Until && !r.until) r.kind = WaitKind::NextFrame;
    return false;
}

void World::endTop(RunningRoutine& r, std::exception_ptr error) {
    r.frames.back().destroy();
    r.frames.pop_back();
    r.until = {};
    if (!r.frames.empty()) {
        // Null when the child ended well. The parent is left on top, to be resumed by the caller.
        r.frames.back().promise().childError = error;
        return;
    }
    r.dead = true;
    // With no parent left to take it, the error is logged and goes no further, so other routines
    // carry on.
    if (error) {
        Component* owner = r.ownerRef.get();
        log_.error("Routine of " +
                   (owner ? owner->object().name() : std::string("a removed object")) +
                   " failed and was ended");
    }
}

bool World::conditionHolds(RunningRoutine& r) {
    bool holds = false;
    std::exception_ptr error;
    // The condition may stop its own routine; the flag keeps kill() from destroying the function
    // that is being called.
    r.running = true;
    try {
        holds = r.until();
    } catch (...) {
        error = std::current_exception();
    }
    r.running = false;
    if (r.dead) {
        destroyFrames(r);
        return false;
    }
    if (!error) return holds;
    // The waiting frame ends as if its body had thrown; a parent takes the error up at once.
    endTop(r, error);
    // True here means that a parent remains, and the caller resumes it now to deal with the error.
    return !r.dead;
}

void World::resumeRoutines() {
    if (!routines_.empty()) {
        DepthScope scope(hookDepth_);
        // Routines started during this phase wait for the next frame.
        std::size_t count = routines_.size();
        for (std::size_t i = 0; i < count; ++i) {
            RunningRoutine& r = *routines_[i];
            if (r.dead) continue;
            Component* owner = r.ownerRef.get();
            if (!owner || !owner->object().activeInHierarchy()) {
                kill(r);
                continue;
            }
            bool due = false;
            switch (r.kind) {
                case WaitKind::GameSeconds:
                    due = frameTime_ + kClockSlack >= r.wakeAt;
                    break;
                case WaitKind::RealSeconds:
                    due = realTime_ + kClockSlack >= r.wakeAt;
                    break;
                // The condition is called last, so it isn't evaluated in the frame the wait began
                // or while game time stands still.
                case WaitKind::Until:
                    due =
                        time_.frameCount > r.wakeAfter && time_.timeScale > 0 && conditionHolds(r);
                    break;
                default:
                    due = time_.frameCount > r.wakeAfter;
                    break;
            }
            if (due && !r.dead) resume(r);
        }
    }
    // Dead entries leave the list here, after the loop, so the indexes above stay valid.
    std::erase_if(routines_, [](const std::unique_ptr<RunningRoutine>& r) { return r->dead; });
}

}  // namespace engine
