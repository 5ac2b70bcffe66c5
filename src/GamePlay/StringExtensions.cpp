#include "StringExtensions.h"

#include <stdexcept>

#include "LevelGeneration/Text.h"

namespace plimsy {

std::string StringExtensions::FirstCharToUpper(const std::optional<std::string_view>& input) {
    if (!input) throw std::invalid_argument("input");
    if (input->empty()) throw std::invalid_argument("input cannot be empty");
    const std::string first = CharAt(*input, 0);
    return ToUpperUnicode(first) + std::string(input->substr(first.size()));
}

}  // namespace plimsy
