/*
 * The SVG text is scanned for opening tags of linear and radial gradients; complete ones go
 * through FixGradientTag and everything between them is copied unchanged. The tag rewriter walks
 * the attributes and turns plain-number coordinates into percentages. Both work on raw text, not a
 * parsed document, so whatever does not look like a quoted attribute is copied as it stands.
 */
#include "runtime/sdl/SvgFixups.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <string_view>

namespace plimsy {
namespace {

bool IsCoordinate(std::string_view name) {
    for (std::string_view n : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"})
        if (name == n) return true;
    return false;
}

// A plain number: no unit and no percent sign.
bool IsPlainNumber(std::string_view v) {
    if (v.empty()) return false;
    double parsed = 0;
    const char* end = v.data() + v.size();
    // from_chars takes a leading minus but not a plus, so a plus is stepped over. "50%" stops
    // parsing before the end and so is not plain.
    auto [ptr, ec] = std::from_chars(v.data() + (v.front() == '+' ? 1 : 0), end, parsed);
    return ec == std::errc() && ptr == end;
}

std::string FixGradientTag(const std::string& tag) {
    // Coordinates in user space are lengths, not fractions, so this tag must stay as it is.
    if (tag.find("userSpaceOnUse") != std::string::npos) return tag;
    std::string out;
    size_t i = 0;
    while (i < tag.size()) {
        // An attribute: whitespace, a name, '=', a quoted value.
        if (!std::isspace(static_cast<unsigned char>(tag[i]))) {
            out += tag[i++];
            continue;
        }
        out += tag[i++];
        size_t nameEnd = i;
        while (nameEnd < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[nameEnd])) || tag[nameEnd] == '-'))
            ++nameEnd;
        size_t eq = nameEnd;
        while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
        // A continue from here on leaves i just past the whitespace, so the unmatched text is
        // copied character by character.
        if (eq >= tag.size() || tag[eq] != '=') continue;
        size_t open = eq + 1;
        while (open < tag.size() && std::isspace(static_cast<unsigned char>(tag[open]))) ++open;
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
        const size_t close = tag.find(tag[open], open + 1);
        if (close == std::string::npos) continue;
        const std::string_view name(tag.data() + i, nameEnd - i);
        const std::string_view value(tag.data() + open + 1, close - open - 1);
        out.append(tag, i, open + 1 - i);
        if (IsCoordinate(name) && IsPlainNumber(value)) {
            std::ostringstream percent;
            // x2="0.5" becomes x2="50%".
            percent << std::stod(std::string(value)) * 100 << '%';
            out += percent.str();
        } else {
            out += value;
        }
        out += tag[close];
        i = close + 1;
    }
    return out;
}

}  // namespace

std::string FixSvgForRaster(const std::string& svg) {
    std::string out;
    out.reserve(svg.size() + 64);
    size_t pos = 0;
    while (true) {
        const size_t linear = svg.find("<linearGradient", pos), radial = svg.find("<radialGradient", pos);
        // npos is the largest size_t, so min picks the nearer tag, or npos when neither is left.
        const size_t start = std::min(linear, radial);
        if (start == std::string::npos) break;
        const size_t end = svg.find('>', start);
        if (end == std::string::npos) break;
        out.append(svg, pos, start - pos);
        out += FixGradientTag(svg.substr(start, end - start + 1));
        pos = end + 1;
    }
    out.append(svg, pos, std::string::npos);
    return out;
}

}  // namespace plimsy
