// The error every data loader throws for input it refuses: malformed JSON, a wrong type, a
// value out of range. The message names the problem; callers add the file name.
#pragma once

#include <stdexcept>
#include <string>

namespace plimsy {

class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace plimsy
