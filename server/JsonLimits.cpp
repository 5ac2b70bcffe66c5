#include "server/JsonLimits.h"

#include <nlohmann/json.hpp>

#include "platform/JsonReader.h"

namespace plimsy::cloud {

size_t JsonLimits::NestingDepth(std::string_view text, size_t stopAfter) { return JsonNestingDepth(text, stopAfter); }

bool JsonLimits::Parse(std::string_view text, size_t maxDepth, nlohmann::json& out) {
    auto parsed = TryParseJson(text, maxDepth);
    if (!parsed) return false;
    out = std::move(*parsed);
    return true;
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t SkipSpace(std::string_view text, size_t i) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
}

// Index just past the string starting at text[i] (a quote), or npos.
size_t SkipString(std::string_view text, size_t i, bool& escaped) {
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\') {
            escaped = true;
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Index just past the value starting at text[i], or npos.
size_t SkipValue(std::string_view text, size_t i) {
    if (i >= text.size()) return std::string_view::npos;
    bool escaped = false;
    if (text[i] == '"') return SkipString(text, i, escaped);
    if (text[i] == '{' || text[i] == '[') {
        size_t depth = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '"') {
                i = SkipString(text, i, escaped);
                if (i == std::string_view::npos) return i;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return i + 1;
            ++i;
        }
        return std::string_view::npos;
    }
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !IsSpace(text[i])) ++i;
    return i;
}

}  // namespace

JsonLimits::Member JsonLimits::TopLevelMember(std::string_view object, std::string_view key, std::string_view& value) {
    size_t i = SkipSpace(object, 0);
    if (i >= object.size() || object[i] != '{') return Member::Unsure;
    i = SkipSpace(object, i + 1);
    if (i < object.size() && object[i] == '}') return Member::Absent;
    while (i < object.size()) {
        if (object[i] != '"') return Member::Unsure;
        bool escaped = false;
        const size_t keyEnd = SkipString(object, i, escaped);
        if (keyEnd == std::string_view::npos || escaped) return Member::Unsure;
        const std::string_view name = object.substr(i + 1, keyEnd - i - 2);
        i = SkipSpace(object, keyEnd);
        if (i >= object.size() || object[i] != ':') return Member::Unsure;
        i = SkipSpace(object, i + 1);
        const size_t valueEnd = SkipValue(object, i);
        if (valueEnd == std::string_view::npos) return Member::Unsure;
        if (name == key) {
            value = object.substr(i, valueEnd - i);
            return Member::Found;
        }
        i = SkipSpace(object, valueEnd);
        if (i < object.size() && object[i] == '}') return Member::Absent;
        if (i >= object.size() || object[i] != ',') return Member::Unsure;
        i = SkipSpace(object, i + 1);
    }
    return Member::Unsure;
}

}  // namespace plimsy::cloud
