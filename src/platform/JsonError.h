// The error every data reader throws for input it refuses: malformed JSON, a wrong type, a value
// out of range. The message is one line naming the field's path and the problem.
#pragma once

#include <stdexcept>
#include <string>

namespace plimsy {

class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace plimsy
