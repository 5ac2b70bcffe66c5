#include "Text.h"

#include "platform/Utf8.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace plimsy {

std::u32string Utf8ToU32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(utf8::Next(s, i));
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string U32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

size_t CharCount(std::string_view utf8) { return Utf8ToU32(utf8).size(); }

bool IsValidUtf8(std::string_view utf8) { return utf8::IsValid(utf8); }

std::string CharAt(std::string_view utf8, size_t index) {
    const std::u32string chars = Utf8ToU32(utf8);
    if (index >= chars.size()) return {};
    std::string out;
    AppendUtf8(out, chars[index]);
    return out;
}

std::string ToLowerUnicode(std::string_view utf8) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string ToUpperUnicode(std::string_view utf8) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string TileCapitals(std::string_view utf8, LanguageCode language, SharpSCapital sharpS) {
    const icu::Locale locale(std::string(LanguageLocale(language)).c_str());
    std::string out;
    out.reserve(utf8.size() + 2);
    for (const char32_t c : Utf8ToU32(utf8)) {
        if (c == U'\u00DF') {
            AppendUtf8(out, sharpS == SharpSCapital::Capital ? U'\u1E9E' : c);
            continue;
        }
        icu::UnicodeString letter(static_cast<UChar32>(c));
        letter.toUpper(locale);
        if (letter.countChar32() == 1) AppendUtf8(out, static_cast<char32_t>(letter.char32At(0)));
        else AppendUtf8(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
    }
    return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

bool IsUnicodeWhiteSpace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

std::string_view Trim(std::string_view text) {
    // White space here is the Unicode property, so a no-break space at either end goes too.
    const std::u32string chars = Utf8ToU32(text);
    size_t b = 0, e = chars.size();
    while (b < e && IsUnicodeWhiteSpace(chars[b])) ++b;
    while (e > b && IsUnicodeWhiteSpace(chars[e - 1])) --e;
    // Map character offsets back to byte offsets.
    size_t byteB = 0, byteE = 0, ci = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (ci == b) byteB = i;
            if (ci == e) {
                byteE = i;
                break;
            }
            ++ci;
        }
    }
    if (b == e) return {};
    return text.substr(byteB, byteE - byteB);
}

}  // namespace plimsy
