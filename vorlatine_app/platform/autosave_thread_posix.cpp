// The backup thread as a joinable pthread (std::thread can set neither the
// name nor the stack size), on Linux niced below the thread that starts it.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "vorlatine_app/autosave/backup_thread.hpp"

namespace vorlatine {

namespace {

static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t));

constexpr std::size_t backup_stack_size = 2 * 1024 * 1024;
// Added to the nice value the thread inherits: about a tenth of a processor's share against the interface.
constexpr int backup_nice_step = 10;
constexpr int lowest_priority_nice = 19;

// Linux keeps a nice value per thread, which setpriority sets for the thread's own identifier. A thread that
// cannot be niced runs all the same.
void run_below_starter() {
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno != 0) return;
    static_cast<void>(setpriority(PRIO_PROCESS, thread, std::min(nice + backup_nice_step, lowest_priority_nice)));
}

void* run_backup(void* raw) {
    std::unique_ptr<std::move_only_function<void()>> body(static_cast<std::move_only_function<void()>*>(raw));
    pthread_setname_np(pthread_self(), "vorlatine-autos");  // at most 15 bytes
    run_below_starter();
    (*body)();
    return nullptr;
}

pthread_t thread_of(std::uintptr_t handle) { return static_cast<pthread_t>(handle); }

}  // namespace

std::expected<BackupThread, IoError> BackupThread::start(std::move_only_function<void()> body) {
    auto owned = std::make_unique<std::move_only_function<void()>>(std::move(body));
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr); rc != 0) return std::unexpected(IoError::from_errno(rc));
    pthread_attr_setstacksize(&attr, backup_stack_size);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, run_backup, owned.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) return std::unexpected(IoError::from_errno(rc));
    owned.release();  // the thread owns it now
    return BackupThread(static_cast<std::uintptr_t>(thread));
}

BackupThread& BackupThread::operator=(BackupThread&& other) noexcept {
    if (this != &other) {
        let_go();
        handle_ = other.handle_;
        joinable_ = other.joinable_;
        other.joinable_ = false;
    }
    return *this;
}

BackupThread::~BackupThread() { let_go(); }

void BackupThread::join() {
    if (!joinable_) return;
    joinable_ = false;
    pthread_join(thread_of(handle_), nullptr);
}

void BackupThread::let_go() noexcept {
    if (!joinable_) return;
    joinable_ = false;
    pthread_detach(thread_of(handle_));
}

}  // namespace vorlatine
