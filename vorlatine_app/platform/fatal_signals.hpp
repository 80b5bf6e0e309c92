#pragma once

// A fatal signal (a fault inside a library, an assertion that aborts) ends the process with a report. While a
// signal is handled nothing may allocate, format or take a lock, so the report's texts are made beforehand on the
// main thread, and the handler only writes them out and ends the process by the same signal.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorlatine {

// What the handler writes for one signal: `printed` on standard error, `file_text` into the report file.
struct FatalSignalTexts {
    std::string printed;
    std::string file_text;
};

// What can truly be said of the document's unsaved work when the signal comes.
enum class UnsavedWork : std::uint8_t {
    None,      // the document has no unsaved changes
    BackedUp,  // it has, and this run's backup file exists
    NotKept,   // it has, and no backup of it exists: the run had none, or had not written one yet
};

// The texts for the signal of that name, as the system names it ("SIGSEGV"), and that state of the unsaved work.
using FatalSignalTextsOf = std::function<FatalSignalTexts(std::string_view signal, UnsavedWork work)>;

// Makes the signals that end a process for a fault or an abort (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) write
// the texts prepared last, the file text into `report_file` too when there is one, and then end the process by
// that signal, so that its exit status names it and a core file can be written. The handler runs on a stack of
// its own, so that an overflow of the main thread's stack is reported too. Once per process, on the main thread;
// later calls do nothing.
void install_fatal_signal_handler(const std::optional<std::filesystem::path>& report_file);

// Replaces the texts with those `texts_of` gives for every signal the handler covers and every state of the
// unsaved work; a text longer than 8 KiB is cut there. `backup` is this run's backup file (empty: the run has none):
// the handler looks whether it exists when the signal comes, since it is written on a thread of its own. Main
// thread only. A signal that comes meanwhile, on any thread, still finds the whole earlier texts.
void prepare_fatal_signal_texts(const FatalSignalTextsOf& texts_of, const std::filesystem::path& backup = {});

// Whether the document has unsaved changes now; none until the first call. Main thread, after each frame.
void note_unsaved_work(bool unsaved);

}  // namespace vorlatine
