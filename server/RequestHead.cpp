#include "server/RequestHead.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace plimsy::cloud {
namespace {

RequestHead Reject(int status, const char* reason) {
    RequestHead head;
    head.state = RequestHead::State::Reject;
    head.status = status;
    head.reason = reason;
    return head;
}

bool IsTokenChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Bytes that never belong in a request head: controls other than tab (CR and LF are framing).
bool HasForbiddenByte(std::string_view text) {
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t') || c == 0x7f) return true;
    return false;
}

}  // namespace

RequestHead RequestHead::Scan(std::string_view buffered, const HeadLimits& limits) {
    const size_t end = buffered.find("\r\n\r\n");
    const size_t firstLineEnd = buffered.find("\r\n");
    if (firstLineEnd == std::string_view::npos) {
        if (buffered.size() > limits.maxTargetBytes + 64) return Reject(414, "URI Too Long");
    } else if (firstLineEnd > limits.maxTargetBytes + 64) {
        return Reject(414, "URI Too Long");
    }
    if (end == std::string_view::npos) {
        if (buffered.size() > limits.maxHeadBytes) return Reject(431, "Request Header Fields Too Large");
        // Refuse an oversized line or a stray byte now, not after the client sent its whole head.
        const size_t lastLineEnd = buffered.rfind("\r\n");
        const size_t tailStart = lastLineEnd == std::string_view::npos ? 0 : lastLineEnd + 2;
        if (tailStart > 0 && buffered.size() - tailStart > limits.maxLineBytes)
            return Reject(431, "Request Header Fields Too Large");
        std::string_view complete = buffered.substr(0, tailStart);
        while (!complete.empty()) {
            const size_t eol = complete.find("\r\n");
            const std::string_view line = complete.substr(0, eol);
            if (line.size() > limits.maxLineBytes) return Reject(431, "Request Header Fields Too Large");
            if (HasForbiddenByte(line)) return Reject(400, "Bad Request");
            complete.remove_prefix(eol + 2);
        }
        return RequestHead{};
    }
    const size_t headBytes = end + 4;
    if (headBytes > limits.maxHeadBytes) return Reject(431, "Request Header Fields Too Large");

    // Request line: METHOD SP origin-form-target SP HTTP/1.x
    const std::string_view requestLine = buffered.substr(0, firstLineEnd);
    if (HasForbiddenByte(requestLine)) return Reject(400, "Bad Request");
    const size_t sp1 = requestLine.find(' ');
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos ||
        requestLine.find(' ', sp2 + 1) != std::string_view::npos)
        return Reject(400, "Bad Request");
    const std::string_view method = requestLine.substr(0, sp1);
    const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = requestLine.substr(sp2 + 1);
    if (method.empty() || !std::all_of(method.begin(), method.end(), IsTokenChar)) return Reject(400, "Bad Request");
    if (target.size() > limits.maxTargetBytes) return Reject(414, "URI Too Long");
    if (target.empty() || target[0] != '/') return Reject(400, "Bad Request");
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return Reject(400, "Bad Request");

    RequestHead head;
    head.headBytes = headBytes;
    bool haveLength = false;
    bool chunked = false;
    size_t headers = 0;
    size_t lineStart = firstLineEnd + 2;
    while (lineStart < end + 2) {
        const size_t lineEnd = buffered.find("\r\n", lineStart);
        const std::string_view line = buffered.substr(lineStart, lineEnd - lineStart);
        if (line.size() > limits.maxLineBytes) return Reject(431, "Request Header Fields Too Large");
        if (++headers > limits.maxHeaders) return Reject(431, "Request Header Fields Too Large");
        if (HasForbiddenByte(line)) return Reject(400, "Bad Request");
        const size_t colon = line.find(':');
        // No name, or folded continuation lines (obsolete, and a smuggling aid): refused.
        if (colon == std::string_view::npos || colon == 0) return Reject(400, "Bad Request");
        const std::string_view name = line.substr(0, colon);
        if (!std::all_of(name.begin(), name.end(), IsTokenChar)) return Reject(400, "Bad Request");
        const std::string_view value = Trim(line.substr(colon + 1));
        if (EqualsNoCase(name, "Content-Length")) {
            if (value.empty() || value.size() > 18 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return Reject(400, "Bad Request");
            const size_t length = std::stoull(std::string(value));
            if (haveLength && length != head.bodyBytes) return Reject(400, "Bad Request");
            haveLength = true;
            head.bodyBytes = length;
        } else if (EqualsNoCase(name, "Transfer-Encoding")) {
            chunked = true;
        } else if (EqualsNoCase(name, "Expect")) {
            if (!EqualsNoCase(value, "100-continue")) return Reject(417, "Expectation Failed");
            head.expectContinue = true;
            head.expectBegin = lineStart;
            head.expectEnd = lineEnd + 2;
        }
        lineStart = lineEnd + 2;
    }
    // Bodies come with a Content-Length only: a second framing is how requests are smuggled.
    if (chunked) return haveLength ? Reject(400, "Bad Request") : Reject(411, "Length Required");
    if (head.bodyBytes > limits.maxBodyBytes) return Reject(413, "Payload Too Large");
    head.state = buffered.size() >= headBytes + head.bodyBytes ? State::Ready : State::NeedMore;
    return head;
}

}  // namespace plimsy::cloud
