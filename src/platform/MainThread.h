// How asynchronous services hand their answers back to game code: a callback posted from any
// thread runs on the main thread at the start of the next frame, before any game code.
#pragma once

#include <functional>

namespace plimsy {

class IMainThreadDispatcher {
public:
    virtual ~IMainThreadDispatcher() = default;
    virtual void Post(std::function<void()> work) = 0;

    // A service that will answer from another thread owes the answer from the moment it is asked
    // (Owe, on the asking thread) until it has posted it (Settle, after the Post). A frame loop
    // on virtual time waits for what is owed before it runs the next frame, so every answer
    // lands in the frame after its request, whatever the machine's load; real time ignores it.
    virtual void Owe() {}
    virtual void Settle() {}
};

}  // namespace plimsy
