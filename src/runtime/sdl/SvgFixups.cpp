#include "runtime/sdl/SvgFixups.h"

#include <regex>
#include <sstream>

namespace plimsy {
namespace {

std::string FixGradientTag(const std::string& tag) {
    if (tag.find("userSpaceOnUse") != std::string::npos) return tag;
    static const std::regex kCoordinate(
        R"((\s(?:x1|y1|x2|y2|cx|cy|r|fx|fy)\s*=\s*)(["'])([-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?)\2)");
    std::string out;
    auto begin = std::sregex_iterator(tag.begin(), tag.end(), kCoordinate);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out.append(tag, last, static_cast<size_t>(m.position(0)) - last);
        std::ostringstream percent;
        percent << std::stod(m[3].str()) * 100 << '%';
        out += m[1].str() + m[2].str() + percent.str() + m[2].str();
        last = static_cast<size_t>(m.position(0) + m.length(0));
    }
    out.append(tag, last, std::string::npos);
    return out;
}

}  // namespace

std::string FixSvgForRaster(const std::string& svg) {
    std::string out;
    out.reserve(svg.size() + 64);
    size_t pos = 0;
    while (true) {
        const size_t linear = svg.find("<linearGradient", pos), radial = svg.find("<radialGradient", pos);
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
