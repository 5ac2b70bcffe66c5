// JSON from outside is parsed only after its nesting depth has been counted: the JSON library
// recurses once per level, so a body of a million '[' would otherwise end the process.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string_view>

namespace plimsy::cloud {

class JsonLimits {
public:
    // Deepest nesting of arrays and objects, counted outside strings without parsing. Counting
    // stops once stopAfter is passed, so the answer is exact only up to that bound.
    static size_t NestingDepth(std::string_view text, size_t stopAfter);
    // false when the text nests deeper than maxDepth or is not one JSON value (UTF-8 checked).
    static bool Parse(std::string_view text, size_t maxDepth, nlohmann::json& out);

    enum class Member { Found, Absent, Unsure };
    // The text of the top-level member `key` of a JSON object given as text, found by scanning
    // rather than parsing the whole object. Unsure when the text is not a plain object or a key
    // is written with escapes (then parse it instead).
    static Member TopLevelMember(std::string_view object, std::string_view key, std::string_view& value);
};

}  // namespace plimsy::cloud
