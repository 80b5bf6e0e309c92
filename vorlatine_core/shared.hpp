#pragma once
// Copy-on-write handle for data shared between the document, its copies, the
// undo history, the clipboard and job snapshots.
#include <memory>
#include <utility>

namespace vorlatine {

// Holds a T behind an atomically reference-counted pointer. Copies share the
// value; `make_mut` copies it first when another holder exists, so a write
// never changes what any other holder sees.
template <class T>
class Shared {
public:
    Shared() : ptr_(std::make_shared<T>()) {}
    explicit Shared(T value) : ptr_(std::make_shared<T>(std::move(value))) {}

    const T& operator*() const { return *ptr_; }
    const T* operator->() const { return ptr_.get(); }
    const T& get() const { return *ptr_; }

    // A held handle is unique when no other handle points at the value. Worker
    // threads only ever drop their copies, so a stale count can only cause an
    // unneeded copy, never a shared write.
    bool is_unique() const { return ptr_.use_count() == 1; }

    T& make_mut() {
        if (!is_unique()) ptr_ = std::make_shared<T>(*ptr_);
        return *ptr_;
    }

    // True when both handles hold the very same value.
    bool same(const Shared& other) const { return ptr_ == other.ptr_; }
    long use_count() const { return ptr_.use_count(); }

private:
    std::shared_ptr<T> ptr_;
};

}  // namespace vorlatine
