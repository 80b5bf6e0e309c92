#pragma once
// A folder that its user may write but not read (mode 0300), and a child
// process running as that user. The tests run as root, whom no mode stops, so
// the child drops to "nobody" to meet the permission check.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace vorlatine::testing {

inline constexpr uid_t nobody_id = 65534;

// The user the child runs as: "nobody" for root, else the tests' own user.
inline uid_t child_user() { return ::geteuid() == 0 ? nobody_id : ::geteuid(); }

// Creates `parent`/name owned by the child's user with mode 0300; `parent` is
// opened for passing through (the child must reach the folder).
inline std::filesystem::path make_write_only_folder(const std::filesystem::path& parent, const char* name) {
    namespace fs = std::filesystem;
    fs::permissions(parent, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    const fs::path folder = parent / name;
    fs::create_directory(folder);
    EXPECT_EQ(::chown(folder.c_str(), child_user(), static_cast<gid_t>(-1)), 0);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec, fs::perm_options::replace);
    return folder;
}

// Runs body in a forked child as child_user() and gives its exit code: the body
// ends with _exit(code); 100 means the child could not drop its rights, 101
// that the folder could still be read, so the test would prove nothing.
template <class Body>
int exit_code_as_folder_user(const std::filesystem::path& folder, Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody_id) != 0 || ::setuid(nobody_id) != 0))
            ::_exit(100);
        if (::access(folder.c_str(), R_OK) == 0) ::_exit(101);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vorlatine::testing
