#pragma once

// State that lives from frame to frame under a fixed interface identifier ("timeline-cels", "color_column",
// ...). Each identifier holds at most one value of each type, kept until removed.

#include <any>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace vorlatine {

class IdMemory {
public:
    // The value of type T under `id`, none when there is none.
    template <class T>
    T* find(std::string_view id) {
        const auto found = values_.find(Key{std::string(id), typeid(T)});
        return found == values_.end() ? nullptr : std::any_cast<T>(&found->second);
    }
    // The value of type T under `id`, made from `initial` when there is none.
    template <class T>
    T& get_or_insert(std::string_view id, T initial) {
        auto [at, inserted] = values_.try_emplace(Key{std::string(id), typeid(T)});
        if (inserted) at->second = std::move(initial);
        return *std::any_cast<T>(&at->second);
    }
    template <class T>
    void insert(std::string_view id, T value) {
        values_[Key{std::string(id), typeid(T)}] = std::move(value);
    }
    template <class T>
    void remove(std::string_view id) {
        values_.erase(Key{std::string(id), typeid(T)});
    }

private:
    using Key = std::pair<std::string, std::type_index>;
    std::map<Key, std::any> values_;
};

}  // namespace vorlatine
