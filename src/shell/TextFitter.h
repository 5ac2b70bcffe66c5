// Keeps a label inside its box: when a translation or a large amount would wrap or spill, the
// font shrinks (never below a floor) instead. A one-line label is fitted to its width; a
// wrapping text block to its height.
#pragma once

#include <string>

#include "platform/Math2D.h"
#include "runtime/Component.h"

namespace plimsy {

class Text;

class TextFitter : public Component {
public:
    float maxFontSize = 0;  // 0: the label's size when the fitter wakes
    float minFontSize = 18;
    bool wrapped = false;  // a block of lines that must stay within the label's height

    // Puts a fitter on the label's object (or returns the one there).
    static TextFitter* Attach(Text& text, float minFontSize = 18, bool wrapped = false);
    void Fit();

protected:
    void Awake() override;
    void Update() override;

private:
    std::string fitted_;
    Vec2 fittedBox_{-1, -1};
};

}  // namespace plimsy
