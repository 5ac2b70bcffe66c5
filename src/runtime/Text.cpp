#include "runtime/Text.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ColorText.h"
#include "platform/RenderBackend.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"

namespace plimsy {
namespace {

struct Style {
    std::optional<Color> color;
    bool bold = false;
    bool italic = false;
    int link = -1;
    friend bool operator==(const Style&, const Style&) = default;
};

struct Piece {
    std::string text;
    Style style;
};

std::optional<Color> ParseColor(std::string_view v) {
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
    if (v == "white") return colors::White;
    if (v == "black") return colors::Black;
    if (v == "red") return Color{1, 0, 0, 1};
    if (v == "green") return Color{0, 1, 0, 1};
    if (v == "blue") return Color{0, 0, 1, 1};
    return ParseHexColor(v);
}

std::string Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return std::string(v.substr(1, v.size() - 2));
    return std::string(v);
}

// Splits rich text into styled pieces; links collects the link ids in order of appearance.
std::vector<Piece> Parse(const std::string& text, bool rich, bool bold, std::vector<std::string>& links) {
    std::vector<Piece> pieces;
    Style style;
    style.bold = bold;
    std::vector<std::optional<Color>> colorStack;
    std::vector<int> linkStack;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) pieces.push_back({std::move(current), style});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string_view tag(text.data() + i + 1, close - i - 1);
                bool known = true;
                Style next = style;
                if (tag == "b") next.bold = true;
                else if (tag == "/b") next.bold = bold;
                else if (tag == "i") next.italic = true;
                else if (tag == "/i") next.italic = false;
                else if (tag.rfind("color=", 0) == 0) {
                    auto c = ParseColor(tag.substr(6));
                    if (c) {
                        colorStack.push_back(style.color);
                        next.color = c;
                    } else {
                        known = false;
                    }
                } else if (tag == "/color") {
                    next.color = colorStack.empty() ? std::nullopt : colorStack.back();
                    if (!colorStack.empty()) colorStack.pop_back();
                } else if (tag.rfind("link=", 0) == 0) {
                    linkStack.push_back(style.link);
                    links.push_back(Unquote(tag.substr(5)));
                    next.link = static_cast<int>(links.size()) - 1;
                } else if (tag == "/link") {
                    next.link = linkStack.empty() ? -1 : linkStack.back();
                    if (!linkStack.empty()) linkStack.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    flush();
                    style = next;
                    i = close + 1;
                    continue;
                }
            }
        }
        current.push_back(text[i]);
        ++i;
    }
    flush();
    return pieces;
}

struct Token {
    enum Kind { Word, Space, Newline } kind;
    std::vector<Piece> pieces;
};

std::vector<Token> Tokenize(const std::vector<Piece>& pieces) {
    std::vector<Token> tokens;
    for (const Piece& p : pieces) {
        size_t start = 0;
        for (size_t i = 0; i <= p.text.size(); ++i) {
            const bool end = i == p.text.size();
            const char ch = end ? 0 : p.text[i];
            if (!end && ch != ' ' && ch != '\n') continue;
            if (i > start) {
                Piece part{p.text.substr(start, i - start), p.style};
                if (!tokens.empty() && tokens.back().kind == Token::Word && start == 0) {
                    tokens.back().pieces.push_back(std::move(part));  // a word going on across a tag
                } else {
                    tokens.push_back({Token::Word, {std::move(part)}});
                }
            }
            if (!end) tokens.push_back({ch == ' ' ? Token::Space : Token::Newline, {Piece{" ", p.style}}});
            start = i + 1;
        }
    }
    return tokens;
}

}  // namespace

std::string StripRichText(const std::string& text) {
    std::vector<std::string> links;
    std::string out;
    for (const Piece& p : Parse(text, true, false, links)) out += p.text;
    return out;
}

TextLayout LayoutText(const std::string& text, bool rich, bool bold, float fontSize, Rect rect, bool wrap,
                      TextAlignment align, VerticalAlignment valign, IRenderBackend& metrics) {
    TextLayout layout;
    layout.lineHeight = metrics.LineHeight(fontSize);
    const std::vector<Token> tokens = Tokenize(Parse(text, rich, bold, layout.links));
    auto width = [&](const Piece& p) { return metrics.MeasureText(p.text, fontSize, p.style.bold); };

    std::vector<std::vector<Piece>> lines(1);
    float lineWidth = 0;
    std::vector<Piece> pendingSpaces;
    for (const Token& t : tokens) {
        if (t.kind == Token::Newline) {
            lines.emplace_back();
            lineWidth = 0;
            pendingSpaces.clear();
            continue;
        }
        if (t.kind == Token::Space) {
            pendingSpaces.push_back(t.pieces.front());
            continue;
        }
        float w = 0, sw = 0;
        for (const Piece& p : t.pieces) w += width(p);
        for (const Piece& p : pendingSpaces) sw += width(p);
        if (wrap && rect.width > 0 && !lines.back().empty() && lineWidth + sw + w > rect.width + 0.01f) {
            lines.emplace_back();
            lineWidth = 0;
            pendingSpaces.clear();
            sw = 0;
        }
        for (Piece& p : pendingSpaces) lines.back().push_back(std::move(p));
        pendingSpaces.clear();
        for (const Piece& p : t.pieces) lines.back().push_back(p);
        lineWidth += sw + w;
    }

    layout.lineCount = static_cast<int>(lines.size());
    const float total = layout.lineHeight * static_cast<float>(lines.size());
    float top = rect.YMax();
    if (valign == VerticalAlignment::Middle) top = rect.y + rect.height / 2 + total / 2;
    if (valign == VerticalAlignment::Bottom) top = rect.y + total;
    float widest = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        // Runs: neighbouring pieces of one style, measured as one string.
        std::vector<TextRun> runs;
        for (const Piece& p : lines[li]) {
            if (!runs.empty() && runs.back().color == p.style.color && runs.back().bold == p.style.bold &&
                runs.back().italic == p.style.italic && runs.back().link == p.style.link) {
                runs.back().text += p.text;
            } else {
                runs.push_back({p.text, 0, 0, 0, p.style.color, p.style.bold, p.style.italic, p.style.link});
            }
        }
        float w = 0;
        for (TextRun& r : runs) {
            r.width = metrics.MeasureText(r.text, fontSize, r.bold);
            w += r.width;
        }
        widest = std::max(widest, w);
        float x = rect.x;
        if (align == TextAlignment::Center) x = rect.x + (rect.width - w) / 2;
        if (align == TextAlignment::Right) x = rect.XMax() - w;
        const float lineTop = top - layout.lineHeight * static_cast<float>(li);
        for (TextRun& r : runs) {
            r.x = x;
            r.top = lineTop;
            x += r.width;
            layout.runs.push_back(std::move(r));
        }
    }
    layout.contentSize = {widest, total};
    return layout;
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Invalidate();
}
void Text::SetFontSize(float size) {
    fontSize_ = size;
    Invalidate();
}
void Text::SetBold(bool bold) {
    bold_ = bold;
    Invalidate();
}
void Text::SetAlignment(TextAlignment a) {
    align_ = a;
    Invalidate();
}
void Text::SetVerticalAlignment(VerticalAlignment a) {
    valign_ = a;
    Invalidate();
}
void Text::SetWrap(bool wrap) {
    wrap_ = wrap;
    Invalidate();
}
void Text::SetRichText(bool rich) {
    rich_ = rich;
    Invalidate();
}

std::string Text::PlainText() const {
    if (!rich_) return text_;
    return StripRichText(text_);
}

const TextLayout& Text::Layout(IRenderBackend& metrics) const {
    if (dirty_ || !(layoutSize_ == Size())) {
        layout_ = LayoutText(text_, rich_, bold_, fontSize_, LocalRect(), wrap_, align_, valign_, metrics);
        layoutSize_ = Size();
        dirty_ = false;
    }
    return layout_;
}

const TextLayout& Text::Layout() const { return Layout(GetRuntime().Backend().Renderer()); }

std::optional<std::string> Text::LinkAt(Vec2 world) const {
    const auto local = Owner().InverseTransformPoint(world);
    if (!local) return std::nullopt;
    const TextLayout& l = Layout();
    for (const TextRun& r : l.runs) {
        if (r.link < 0) continue;
        if (local->x >= r.x && local->x <= r.x + r.width && local->y <= r.top && local->y >= r.top - l.lineHeight)
            return l.links[static_cast<size_t>(r.link)];
    }
    return std::nullopt;
}

void Text::Emit(const RenderContext& ctx) const {
    const TextLayout& l = Layout(*ctx.backend);
    const float pixelSize = fontSize_ * ctx.PixelScale().y;
    const Color base = DrawnColor();
    for (const TextRun& r : l.runs) {
        if (r.text.find_first_not_of(' ') == std::string::npos) continue;
        Color c = r.color ? *r.color * StateTint() : base;
        if (r.color) c.a *= base.a;
        c.a *= ctx.alpha;
        if (c.a <= 1.f / 512) continue;
        TextCommand cmd;
        cmd.text = r.text;
        cmd.position = ctx.toPixel.Apply({r.x, r.top});
        cmd.pixelSize = pixelSize;
        cmd.color = c;
        cmd.bold = r.bold;
        cmd.italic = r.italic;
        ctx.AddText(cmd);
    }
}

void TextLinkHandler::OnPointerClick(PointerEvent& e) {
    const Text* text = Owner().GetComponent<Text>();
    if (!text) return;
    if (auto link = text->LinkAt(e.position)) OnLinkClicked.Invoke(*link);
}

}  // namespace plimsy
