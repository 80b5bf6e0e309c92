#pragma once
// A forked child process that runs a body, sends back the one line it returns and then waits until it is
// killed. It ends with its parent too (its end of a pipe closes), so it never outlives the test. The body
// runs in a copy of a process that may have had threads: it must not start any.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vorlatine::testing {

class ForkedChild {
public:
    explicit ForkedChild(const std::function<std::string()>& body) {
        int answer[2], hold[2];
        if (::pipe2(answer, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(answer[0]);
            ::close(hold[1]);
            int code = 0;
            try {
                const std::string line = body() + "\n";
                if (::write(answer[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) code = 2;
            } catch (...) {
                code = 3;
            }
            char ignored;
            while (::read(hold[0], &ignored, 1) < 0 && errno == EINTR) {
            }
            ::_exit(code);
        }
        ::close(answer[1]);
        ::close(hold[0]);
        answer_ = answer[0];
        hold_ = hold[1];
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;
    ~ForkedChild() {
        kill();
        if (answer_ >= 0) ::close(answer_);
        if (hold_ >= 0) ::close(hold_);
    }

    bool started() const { return pid_ > 0; }

    // The line the child sent (without its line feed), or none when it sent none before the deadline.
    std::optional<std::string> answer(std::chrono::steady_clock::duration timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string line;
        while (answer_ >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd ready{answer_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return std::nullopt;
            char c;
            const ssize_t got = ::read(answer_, &c, 1);
            if (got <= 0) return std::nullopt;  // the child ended without a whole line
            if (c == '\n') return line;
            line += c;
        }
        return std::nullopt;
    }

    // Kills the child at once, the way a crash ends a run, and reaps it.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int answer_ = -1;
    int hold_ = -1;
};

}  // namespace vorlatine::testing
