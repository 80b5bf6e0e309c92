#pragma once
// A forked child process that runs a body, which may send lines back to the test through an answer pipe. The
// line the body returns is sent too, and then the child waits until it is killed; a body may also end the child
// itself (_exit, abort). It never outlives the test: it is killed when the test's thread ends by any path and by
// the destructor. The body runs in a copy of a process that may have had threads: it must not start any.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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
    // The child's end of the answer pipe.
    class Answer {
    public:
        explicit Answer(int fd) : fd_(fd) {}
        // Sends one line; a line feed is added.
        void send(std::string line) const {
            line += '\n';
            (void)!::write(fd_, line.data(), line.size());
        }

    private:
        int fd_;
    };

    explicit ForkedChild(const std::function<std::string(const Answer&)>& body) {
        int answer[2], hold[2];
        if (::pipe2(answer, O_CLOEXEC) != 0) return;
        if (::pipe2(hold, O_CLOEXEC) != 0) {
            ::close(answer[0]);
            ::close(answer[1]);
            return;
        }
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(answer[0]);
            ::close(hold[1]);
            // A parent that died before this line is caught by the check after it.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(4);
            int code = 0;
            try {
                Answer(answer[1]).send(body(Answer(answer[1])));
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
        if (pid_ < 0) {
            ::close(answer_);
            ::close(hold_);
            answer_ = hold_ = -1;
        }
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;
    ~ForkedChild() {
        kill();
        if (answer_ >= 0) ::close(answer_);
        if (hold_ >= 0) ::close(hold_);
    }

    bool started() const { return pid_ > 0; }

    // The next line the child sent (without its line feed), or none when it sent none before the deadline or
    // ended first.
    std::optional<std::string> answer(std::chrono::steady_clock::duration timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string line;
        for (;;) {
            const auto got = next_char(deadline);
            if (!got) return std::nullopt;
            if (*got == '\n') return line;
            line += *got;
        }
    }

    // The raw wait status once the child has ended by itself, or none when it still runs at the deadline. What
    // it sent meanwhile is passed over.
    std::optional<int> wait_for_end(std::chrono::steady_clock::duration timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (next_char(deadline)) {
        }
        if (!started() || !ended_) return std::nullopt;
        return reap();
    }

    // Kills the child at once, the way a crash ends a run, and reaps it.
    void kill() {
        if (!started()) return;
        ::kill(pid_, SIGKILL);
        reap();
    }

private:
    std::optional<char> next_char(std::chrono::steady_clock::time_point deadline) {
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
            if (got < 0 && errno == EINTR) continue;
            // Its end of the pipe closes when it ends.
            ended_ = got == 0;
            if (got <= 0) return std::nullopt;
            return c;
        }
        return std::nullopt;
    }

    int reap() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int answer_ = -1;
    int hold_ = -1;
    bool ended_ = false;
};

}  // namespace vorlatine::testing
