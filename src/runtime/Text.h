// A text label: a string in a rectangle (its Graphic size) with a font size, colour and
// alignment, wrapped at spaces when it is too wide. Rich text tags are understood unless turned
// off: <b>, <i>, <color=#RRGGBB[AA]> and <link="id">; an unknown tag stays as written.
// LinkAt reports the link under a point, so a tap handler can open it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/Graphic.h"
#include "runtime/PointerEvents.h"
#include "platform/Signal.h"

namespace plimsy {

class IRenderBackend;

enum class TextAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextRun {
    std::string text;
    float x = 0, top = 0, width = 0;  // local units; top is the top of the line box
    std::optional<Color> color;
    bool bold = false, italic = false;
    int link = -1;  // index into TextLayout::links
};

struct TextLayout {
    std::vector<TextRun> runs;
    std::vector<std::string> links;
    float lineHeight = 0;
    int lineCount = 0;
    Vec2 contentSize;
};

class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string text, float fontSize = 32) : text_(std::move(text)), fontSize_(fontSize) {}

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    // The text as read: tags removed.
    std::string PlainText() const;
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);
    TextAlignment Alignment() const { return align_; }
    void SetAlignment(TextAlignment a);
    VerticalAlignment VerticalAlign() const { return valign_; }
    void SetVerticalAlignment(VerticalAlignment a);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    bool RichText() const { return rich_; }
    void SetRichText(bool rich);

    // The link id under a world point, if any.
    std::optional<std::string> LinkAt(Vec2 world) const;
    // Laid out with the runtime's text metrics (cached until something changes).
    const TextLayout& Layout() const;
    const TextLayout& Layout(IRenderBackend& metrics) const;

    void Emit(const RenderContext& ctx) const override;

private:
    void Invalidate() { dirty_ = true; }

    std::string text_;
    float fontSize_ = 32;
    bool bold_ = false;
    TextAlignment align_ = TextAlignment::Center;
    VerticalAlignment valign_ = VerticalAlignment::Middle;
    bool wrap_ = true;
    bool rich_ = true;
    mutable bool dirty_ = true;
    mutable Vec2 layoutSize_;
    mutable TextLayout layout_;
};

// Reports taps on the links of the Text on its object (give the object a HitShape).
class TextLinkHandler : public Component, public IPointerHandler {
public:
    TextLinkHandler() { SetWantsUpdate(false); }
    Signal<const std::string&> OnLinkClicked;
    void OnPointerClick(PointerEvent& e) override;
};

// Lays out text for the given rectangle; exposed for tests and for measuring.
TextLayout LayoutText(const std::string& text, bool rich, bool bold, float fontSize, Rect rect, bool wrap,
                      TextAlignment align, VerticalAlignment valign, IRenderBackend& metrics);
std::string StripRichText(const std::string& text);

}  // namespace plimsy
