#pragma once
// The program's record of its presented frames, read through a pipe whose writing end the program inherits: its
// environment entry (VORLATINE_FRAME_LOG) names that end. Each line gives a frame's number and the monotonic times
// (those of std::chrono::steady_clock) at which it was started and presented.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace vorlatine::testing {

struct PresentedFrame {
    std::uint64_t number = 0;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point presented;
};

class FrameLog {
public:
    // The writing end is inherited by every program started until `started` is called: start the one program
    // right after this, and call `started` then.
    FrameLog() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        read_ = ends[0];
        write_ = ends[1];
        ::fcntl(write_, F_SETFD, 0);
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;
    ~FrameLog() {
        if (read_ >= 0) ::close(read_);
        if (write_ >= 0) ::close(write_);
    }

    bool opened() const { return read_ >= 0; }
    // The program's environment entry that names the writing end.
    std::string environment() const { return "VORLATINE_FRAME_LOG=" + std::to_string(write_); }
    // Closes this process's writing end once the program has it, so that the log ends when the program does.
    void started() {
        if (write_ >= 0) ::close(write_);
        write_ = -1;
    }

    // The next frame the program presented, waiting for it until the deadline (a deadline passed: only a frame
    // already logged); none then, or once the program has ended.
    std::optional<PresentedFrame> next(std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            if (const auto end = pending_.find('\n'); end != std::string::npos) {
                const std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                unsigned long long number = 0;
                long long started = 0;
                long long presented = 0;
                if (std::sscanf(line.c_str(), "%llu %lld %lld", &number, &started, &presented) != 3) continue;
                using std::chrono::nanoseconds;
                return PresentedFrame{number, std::chrono::steady_clock::time_point(nanoseconds(started)),
                                      std::chrono::steady_clock::time_point(nanoseconds(presented))};
            }
            if (read_ < 0) return std::nullopt;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{read_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return std::nullopt;
            char bytes[4096];
            const ssize_t got = ::read(read_, bytes, sizeof bytes);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return std::nullopt;
            pending_.append(bytes, static_cast<std::size_t>(got));
        }
    }

private:
    int read_ = -1;
    int write_ = -1;
    std::string pending_;
};

}  // namespace vorlatine::testing
