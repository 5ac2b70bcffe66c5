// How asynchronous services hand their answers back to game code: a callback posted from any
// thread runs on the main thread at the start of the next frame, before any game code.
#pragma once

#include <functional>

namespace plimsy {

class IMainThreadDispatcher {
public:
    virtual ~IMainThreadDispatcher() = default;
    virtual void Post(std::function<void()> work) = 0;
};

}  // namespace plimsy
