// What a caller hands to a popup when it is shown. Each popup that takes arguments reads its
// own subclass in Setup and ignores the rest.
#pragma once

#include <string>

namespace plimsy {

struct PopupParameters {
    virtual ~PopupParameters() = default;
};

struct AlertParameters : PopupParameters {
    std::string title;
    std::string description;
    AlertParameters() = default;
    AlertParameters(std::string t, std::string d) : title(std::move(t)), description(std::move(d)) {}
};

}  // namespace plimsy
