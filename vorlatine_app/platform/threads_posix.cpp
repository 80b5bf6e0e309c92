// Worker threads: detached pthreads named "vorlatine-work" with a 2 MiB stack
// (std::thread can set neither).
#include <pthread.h>

#include <cstring>

#include "vorlatine_app/jobs/job.hpp"

namespace vorlatine {

namespace {

constexpr std::size_t worker_stack_size = 2 * 1024 * 1024;

void* run_body(void* raw) {
    std::unique_ptr<std::move_only_function<void()>> body(static_cast<std::move_only_function<void()>*>(raw));
    pthread_setname_np(pthread_self(), "vorlatine-work");  // at most 15 bytes
    (*body)();
    return nullptr;
}

class PthreadSpawner final : public JobSpawner {
public:
    std::expected<void, std::string> start(std::unique_ptr<std::move_only_function<void()>> body) override {
        pthread_attr_t attr;
        if (int rc = pthread_attr_init(&attr); rc != 0) return std::unexpected(std::string(std::strerror(rc)));
        pthread_attr_setstacksize(&attr, worker_stack_size);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        const int rc = pthread_create(&thread, &attr, run_body, body.get());
        pthread_attr_destroy(&attr);
        if (rc != 0) return std::unexpected(std::string(std::strerror(rc)));
        body.release();  // the thread owns it now
        return {};
    }
};

}  // namespace

JobSpawner& thread_job_spawner() {
    static PthreadSpawner spawner;
    return spawner;
}

}  // namespace vorlatine
