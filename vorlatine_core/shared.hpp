#pragma once
// Copy-on-write handle for data shared between the document, its copies, the
// undo history, the clipboard and job snapshots.
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace vorlatine {

// Holds a T behind an atomically reference-counted pointer. Copies share the
// value; `make_mut` copies it first when another holder exists, so a write
// never changes what any other holder sees.
template <class T>
class Shared {
public:
    Shared() : ptr_(std::make_shared<Held>(T{}, next_version())) {}
    explicit Shared(T value) : ptr_(std::make_shared<Held>(std::move(value), next_version())) {}

    const T& operator*() const { return ptr_->value; }
    const T* operator->() const { return &ptr_->value; }
    const T& get() const { return ptr_->value; }

    // A held handle is unique when no other handle points at the value. Worker
    // threads only ever drop their copies, so a stale count can only cause an
    // unneeded copy, never a shared write.
    bool is_unique() const { return ptr_.use_count() == 1; }

    T& make_mut() {
        if (!is_unique()) ptr_ = std::make_shared<Held>(ptr_->value, 0);
        ptr_->version = next_version();
        return ptr_->value;
    }

    // A number no other value of the type and no other state of this value
    // ever had: it is drawn anew for every value made and at every make_mut. So while it
    // is the number read before, the value is the one read before, wherever
    // its handles went meanwhile; caches of what a value holds are keyed by
    // it. (Writes go through the reference make_mut returns, so read it once
    // they are done.)
    std::uint64_t version() const { return ptr_->version; }

    // True when both handles hold the very same value.
    bool same(const Shared& other) const { return ptr_ == other.ptr_; }
    long use_count() const { return ptr_.use_count(); }

private:
    struct Held {
        Held(T v, std::uint64_t n) : value(std::move(v)), version(n) {}
        T value;
        std::uint64_t version;
    };

    static std::uint64_t next_version() {
        static std::atomic<std::uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::shared_ptr<Held> ptr_;
};

}  // namespace vorlatine
