// Drawing and hit-test layers, bottom to top. An object without its own layer takes its
// parent's; within a layer the sorting order decides, then the place in the hierarchy.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plimsy {

enum class SortingLayer : uint8_t { Default = 0, Popup = 1, Overlay = 2 };

inline std::string_view SortingLayerName(SortingLayer layer) {
    switch (layer) {
        case SortingLayer::Popup: return "Popup";
        case SortingLayer::Overlay: return "Overlay";
        default: return "Default";
    }
}

inline std::optional<SortingLayer> SortingLayerFromName(std::string_view name) {
    if (name == "Default") return SortingLayer::Default;
    if (name == "Popup") return SortingLayer::Popup;
    if (name == "Overlay") return SortingLayer::Overlay;
    return std::nullopt;
}

}  // namespace plimsy
