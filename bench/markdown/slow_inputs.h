#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quippa::bench {

// An input shape that drives a naive Markdown parser into backtracking: `make(bytes)`
// builds one of about `bytes` bytes.
struct SlowInput {
    std::string name;
    std::function<std::string(std::size_t bytes)> make;
};

std::vector<SlowInput> slowInputs();

}  // namespace quippa::bench
