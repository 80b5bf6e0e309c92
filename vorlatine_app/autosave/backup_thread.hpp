#pragma once
// The joinable thread that writes one backup: named "vorlatine-autos" (the
// first 15 bytes of "vorlatine-autosave", all a Linux thread name holds), with
// a 2 MiB stack, and below the priority of the thread that starts it: a backup
// of a large project takes seconds of a processor, which the interface should
// not have to share evenly. Only platform/autosave_thread_posix.cpp knows the
// system.
#include <cstdint>
#include <expected>
#include <functional>

#include "vorlatine_io/io_error.hpp"

namespace vorlatine {

class BackupThread {
public:
    // The operating system's error when the thread cannot be created; the body is destroyed then.
    static std::expected<BackupThread, IoError> start(std::move_only_function<void()> body);

    BackupThread(BackupThread&& other) noexcept : handle_(other.handle_), joinable_(other.joinable_) {
        other.joinable_ = false;
    }
    BackupThread& operator=(BackupThread&& other) noexcept;
    BackupThread(const BackupThread&) = delete;
    BackupThread& operator=(const BackupThread&) = delete;
    // A thread that was not joined is let go: it runs to its end alone.
    ~BackupThread();

    // Waits for the thread to exit; called once its body has finished.
    void join();

private:
    explicit BackupThread(std::uintptr_t handle) : handle_(handle), joinable_(true) {}
    void let_go() noexcept;

    std::uintptr_t handle_ = 0;
    bool joinable_ = false;
};

}  // namespace vorlatine
