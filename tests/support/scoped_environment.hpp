/*
 * Saves the present value of each named variable, sets or unsets it, and puts the saved values
 * back when the object goes out of scope.
 */
#pragma once
// Environment variables set for one test and restored after it.
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlatine::testing {

class ScopedEnv {
public:
    // A null value unsets the variable.
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (auto [name, value] : vars) {
            const char* old = std::getenv(name);
            // The old value is copied before the change, because the pointer from getenv may not
            // survive setenv.
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // No value means the variable was not set at all, which differs from set but empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace vorlatine::testing
