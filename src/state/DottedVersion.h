// An application version of two to four non-negative integers ("1.4", "1.4.2", "1.4.2.7"),
// compared component by component. A missing build or revision counts as 0, so "1.2" and
// "1.2.0" are the same version: an operator raising the minimum to "1.2.0" must not force
// players on "1.2" to upgrade to what they already run.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plimsy {

class DottedVersion {
public:
    // Digits and dots only: no sign, no blanks, no empty component, each within 32 bits.
    static std::optional<DottedVersion> Parse(std::string_view text);

    int32_t Component(size_t index) const { return index < parts_.size() ? parts_[index] : 0; }
    int ComponentCount() const { return count_; }
    std::string ToString() const;

    friend std::strong_ordering operator<=>(const DottedVersion& a, const DottedVersion& b) {
        return a.parts_ <=> b.parts_;
    }
    friend bool operator==(const DottedVersion& a, const DottedVersion& b) { return a.parts_ == b.parts_; }

private:
    std::array<int32_t, 4> parts_{};
    int count_ = 0;
};

}  // namespace plimsy
