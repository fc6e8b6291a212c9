#pragma once
// A handle to an object or component that knows when its target is gone.
// Every Object and Component carries a LifeToken; destroying it (even before the
// end-of-frame flush frees the memory) makes every Ref to it read as empty.

#include <memory>
#include <type_traits>

namespace engine {

struct LifeToken {
    bool alive = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // T must offer lifeToken() (Object and every Component do).
    Ref(T* target) : ptr_(target) {
        if (!target) return;
        const std::shared_ptr<LifeToken>& life = target->lifeToken();
        life_ = life;
        token_ = life.get();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr once it has been destroyed. Objects and components live on the
    // main thread, so a token still owned there cannot go while it is read: no lock needed.
    T* get() const { return token_ && !life_.expired() && token_->alive ? ptr_ : nullptr; }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() {
        ptr_ = nullptr;
        token_ = nullptr;
        life_.reset();
    }
    // Identity comparison; two empty refs are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> life_;
    const LifeToken* token_ = nullptr;  // read only while life_ has not expired
};

}  // namespace engine
