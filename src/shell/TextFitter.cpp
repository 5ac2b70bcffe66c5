#include "shell/TextFitter.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"

namespace plimsy {

TextFitter* TextFitter::Attach(Text& text, float minFontSize, bool wrapped) {
    TextFitter* fitter = text.Owner().GetComponent<TextFitter>();
    if (!fitter) fitter = text.Owner().AddComponent<TextFitter>();
    fitter->minFontSize = minFontSize;
    fitter->wrapped = wrapped;
    // The fitter may have woken inside AddComponent with the defaults: fit again with these.
    fitter->fittedBox_ = {-1, -1};
    if (fitter->maxFontSize > 0) {
        text.SetFontSize(fitter->maxFontSize);
        fitter->Fit();
    }
    return fitter;
}

void TextFitter::Awake() {
    if (Text* t = Owner().GetComponent<Text>(); t && maxFontSize <= 0) maxFontSize = t->FontSize();
    Fit();
}

// Texts arrive late (tables, amounts set after creation), so the check runs every frame; it
// only lays out again when the text or the box changed.
void TextFitter::Update() { Fit(); }

void TextFitter::Fit() {
    Text* t = Owner().GetComponent<Text>();
    if (!t || maxFontSize <= 0) return;
    const Vec2 box = t->Size();
    if (t->GetText() == fitted_ && box.x == fittedBox_.x && box.y == fittedBox_.y) return;
    fitted_ = t->GetText();
    fittedBox_ = box;
    IRenderBackend& metrics = GetRuntime().Backend().Renderer();
    // The extent that must stay within the box at a font size: the line's width, or the
    // block's height when wrapped at the box's width.
    auto extent = [&](float size) {
        const Rect rect = wrapped ? Rect{0, 0, box.x, 1e6f} : Rect{0, 0, 1e6f, box.y * 4};
        const Vec2 content = LayoutText(fitted_, t->RichText(), t->Bold(), size, rect, wrapped, t->Alignment(),
                                        VerticalAlignment::Top, metrics)
                                 .contentSize;
        return wrapped ? content.y : content.x;
    };
    const float room = wrapped ? box.y : box.x;
    float size = maxFontSize;
    const float needed = extent(size);
    if (room > 0 && needed > room && !wrapped) size = std::max(minFontSize, std::floor(size * room / needed));
    // Glyph widths and line breaks do not scale exactly with the size: step down until it fits.
    while (size > minFontSize && room > 0 && extent(size) > room) size -= 1;
    if (t->FontSize() != size) t->SetFontSize(size);
}

}  // namespace plimsy
