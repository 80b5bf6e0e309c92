#pragma once
// One visitor from several lambdas, for std::visit over the app's variants.

namespace vorlatine {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

}  // namespace vorlatine
