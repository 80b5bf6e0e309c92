#pragma once
// While it lives, the programs a test ends by a fatal signal on purpose write no core file: the test's own soft
// limit, which they inherit, is 0.
#include <sys/resource.h>

namespace vorlatine::testing {

class NoCoreFiles {
public:
    NoCoreFiles() {
        if (::getrlimit(RLIMIT_CORE, &saved_) != 0) return;
        rlimit none = saved_;
        none.rlim_cur = 0;
        restore_ = ::setrlimit(RLIMIT_CORE, &none) == 0;
    }
    NoCoreFiles(const NoCoreFiles&) = delete;
    NoCoreFiles& operator=(const NoCoreFiles&) = delete;
    ~NoCoreFiles() {
        if (restore_) ::setrlimit(RLIMIT_CORE, &saved_);
    }

private:
    rlimit saved_{};
    bool restore_ = false;
};

}  // namespace vorlatine::testing
