// The fatal-signal report on POSIX: sigaction on an alternate stack, the texts in static buffers, and only
// async-signal-safe calls (access, write, open, close, raise, _exit) once a signal has come.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <mutex>

#include "vorlatine_app/platform/fatal_signals.hpp"

namespace vorlatine {

namespace {

struct FatalSignal {
    int number;
    std::string_view name;
};

constexpr std::array fatal_signals{
    FatalSignal{SIGSEGV, "SIGSEGV"}, FatalSignal{SIGBUS, "SIGBUS"},   FatalSignal{SIGFPE, "SIGFPE"},
    FatalSignal{SIGILL, "SIGILL"},   FatalSignal{SIGABRT, "SIGABRT"},
};

// The report's fixed sentences and a path as long as the system allows fit in a text.
constexpr std::size_t text_capacity = 8192;

struct Text {
    std::array<char, text_capacity> bytes{};
    std::size_t size = 0;

    void assign(std::string_view text) {
        size = std::min(text.size(), bytes.size());
        std::copy_n(text.begin(), size, bytes.begin());
    }
};

// One text for every state of the unsaved work, by its value.
constexpr std::size_t unsaved_work_states = static_cast<std::size_t>(UnsavedWork::NotKept) + 1;
using TextsByWork = std::array<Text, unsaved_work_states>;

// Room for a path as long as the system allows, with its terminating zero.
using PathText = std::array<char, 4096>;

struct PreparedTexts {
    std::array<TextsByWork, fatal_signals.size()> printed;
    std::array<TextsByWork, fatal_signals.size()> file_text;
    // This run's backup file; empty when it has none.
    PathText backup{};
};

// The main thread fills the set the handler does not read and then hands it over in one store, so that a signal
// in the middle of an update finds whole texts. (A handler on another thread that is still writing when the main
// thread has made two more updates could see a text change under it; updates come a few times per run.)
std::array<PreparedTexts, 2> prepared;
std::atomic<std::size_t> published{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free, "the handler reads it");

// The report file's path with its terminating zero; set once before the handler is installed.
PathText report_file_path{};
bool has_report_file = false;

std::atomic<bool> unsaved_changes{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads it");

// Set by the first signal handled: a second one (on another thread, or a fault while writing) ends the process
// without writing the report again.
std::atomic_flag reporting;

// Room for the handler's few calls once the main thread's own stack has overflowed.
alignas(16) std::array<std::byte, 64 * 1024> handler_stack;

void write_all(int fd, const Text& text) {
    const char* at = text.bytes.data();
    std::size_t left = text.size;
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
}

// The path with its terminating zero; empty when it does not fit.
PathText path_text(const std::filesystem::path& path) {
    PathText text{};
    if (path.native().size() < text.size()) std::ranges::copy(path.native(), text.begin());
    return text;
}

// The backup thread renames its file into place whenever it is done, so only a look at the disk now tells whether
// a backup was written.
UnsavedWork unsaved_work_now(const PreparedTexts& texts) {
    if (!unsaved_changes.load(std::memory_order_relaxed)) return UnsavedWork::None;
    const bool backed_up = texts.backup[0] != '\0' && ::access(texts.backup.data(), F_OK) == 0;
    return backed_up ? UnsavedWork::BackedUp : UnsavedWork::NotKept;
}

void report_fatal_signal(int number) {
    if (!reporting.test_and_set()) {
        const auto index = static_cast<std::size_t>(std::ranges::find(fatal_signals, number, &FatalSignal::number) -
                                                    fatal_signals.begin());
        const PreparedTexts& texts = prepared[published.load(std::memory_order_acquire)];
        const auto work = static_cast<std::size_t>(unsaved_work_now(texts));
        write_all(STDERR_FILENO, texts.printed[index][work]);
        if (has_report_file) {
            const int file = ::open(report_file_path.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (file >= 0) {
                write_all(file, texts.file_text[index][work]);
                ::close(file);
            }
        }
    }
    // The action is the default again (SA_RESETHAND) and the signal is not blocked in here (SA_NODEFER): raising
    // it ends the process as the signal would have without the handler.
    ::raise(number);
    ::_exit(128 + number);
}

}  // namespace

void install_fatal_signal_handler(const std::optional<std::filesystem::path>& report_file) {
    static std::once_flag installed;
    std::call_once(installed, [&] {
        if (report_file) {
            report_file_path = path_text(*report_file);
            has_report_file = report_file_path[0] != '\0';
        }
        stack_t stack{};
        stack.ss_sp = handler_stack.data();
        stack.ss_size = handler_stack.size();
        const bool own_stack = ::sigaltstack(&stack, nullptr) == 0;
        struct sigaction action {};
        action.sa_handler = report_fatal_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER | (own_stack ? SA_ONSTACK : 0);
        for (const FatalSignal& signal : fatal_signals) ::sigaction(signal.number, &action, nullptr);
    });
}

void prepare_fatal_signal_texts(const FatalSignalTextsOf& texts_of, const std::filesystem::path& backup) {
    const std::size_t next = 1 - published.load(std::memory_order_relaxed);
    PreparedTexts& texts = prepared[next];
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        for (std::size_t work = 0; work < unsaved_work_states; ++work) {
            const FatalSignalTexts made = texts_of(fatal_signals[i].name, static_cast<UnsavedWork>(work));
            texts.printed[i][work].assign(made.printed);
            texts.file_text[i][work].assign(made.file_text);
        }
    }
    texts.backup = path_text(backup);
    published.store(next, std::memory_order_release);
}

void note_unsaved_work(bool unsaved) { unsaved_changes.store(unsaved, std::memory_order_relaxed); }

}  // namespace vorlatine
