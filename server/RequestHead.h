// The first look at an HTTP/1.x request, before any parser or handler sees it: whether its head
// and body are complete, and whether they keep to the limits. A request over a limit is
// answered at once (413, 414, 431) from what has arrived, without waiting for or buffering
// the rest; the HTTP library then parses only requests that passed.
#pragma once

#include <cstddef>
#include <string_view>

namespace plimsy::cloud {

struct HeadLimits {
    size_t maxHeadBytes = 16 * 1024;  // request line + headers + blank line
    size_t maxLineBytes = 8 * 1024;   // any one header line
    size_t maxTargetBytes = 4 * 1024;
    size_t maxHeaders = 100;
    size_t maxBodyBytes = (1 << 20) + 64 * 1024;
};

struct RequestHead {
    enum class State { NeedMore, Ready, Reject };
    State state = State::NeedMore;
    int status = 0;  // with Reject: 400, 411, 413, 414, 417 or 431
    const char* reason = "";
    size_t headBytes = 0;  // including the blank line
    size_t bodyBytes = 0;
    bool expectContinue = false;
    // The "Expect: 100-continue" line (begin, end) within the head, to be answered and dropped.
    size_t expectBegin = 0;
    size_t expectEnd = 0;

    // buffered: everything received so far, starting at the request line.
    static RequestHead Scan(std::string_view buffered, const HeadLimits& limits);
};

}  // namespace plimsy::cloud
