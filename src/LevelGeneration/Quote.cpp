#include "Quote.h"

#include <cstdio>

#include "platform/Utf8.h"

namespace plimsy {

std::string QuoteForMessage(std::string_view text, size_t maxChars) {
    std::string out = "\"";
    size_t chars = 0, i = 0;
    auto hex = [&](const char* format, unsigned value) {
        char buf[8];
        std::snprintf(buf, sizeof buf, format, value);
        out += buf;
    };
    while (i < text.size()) {
        if (chars++ == maxChars) {
            out += "\"...";
            return out;
        }
        const size_t at = i;
        const int32_t decoded = utf8::Decode(text, i);
        if (decoded < 0) {
            hex("\\x%02X", static_cast<unsigned char>(text[at]));
            continue;
        }
        const auto c = static_cast<char32_t>(decoded);
        switch (c) {
            case U'"': out += "\\\""; continue;
            case U'\\': out += "\\\\"; continue;
            case U'\n': out += "\\n"; continue;
            case U'\r': out += "\\r"; continue;
            case U'\t': out += "\\t"; continue;
            default: break;
        }
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) hex("\\u%04X", static_cast<unsigned>(c));
        else out.append(text.substr(at, i - at));
    }
    out += '"';
    return out;
}

}  // namespace plimsy
