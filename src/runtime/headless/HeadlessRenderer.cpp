#include "runtime/headless/HeadlessRenderer.h"

#include <algorithm>

namespace plimsy {

Rect RecordedQuad::Bounds() const {
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect::FromMinMax(lo, hi);
}

bool RecordedFrame::HasLabel(std::string_view label) const {
    for (const auto& c : commands) {
        const std::string& l = std::holds_alternative<RecordedQuad>(c) ? std::get<RecordedQuad>(c).label
                                                                       : std::get<RecordedText>(c).label;
        if (l == label) return true;
    }
    return false;
}

std::vector<const RecordedQuad*> RecordedFrame::QuadsLabelled(std::string_view label) const {
    std::vector<const RecordedQuad*> out;
    for (const auto& c : commands)
        if (const auto* q = std::get_if<RecordedQuad>(&c); q && q->label == label) out.push_back(q);
    return out;
}

std::vector<std::string> RecordedFrame::Texts() const {
    std::vector<std::string> out;
    for (const auto& c : commands)
        if (const auto* t = std::get_if<RecordedText>(&c)) out.push_back(t->text);
    return out;
}

bool RecordedFrame::ShowsText(std::string_view part) const {
    for (const auto& c : commands)
        if (const auto* t = std::get_if<RecordedText>(&c); t && t->text.find(part) != std::string::npos) return true;
    return false;
}

void HeadlessRenderer::BeginFrame(const FrameInfo& frame) {
    building_.info = frame;
    building_.commands.clear();
}

void HeadlessRenderer::DrawQuad(const QuadCommand& q) {
    ++commands_;
    if (capturing_) {
        capture_->Quad(q);
        return;
    }
    RecordedQuad r;
    r.corners = q.corners;
    r.colors = q.colors;
    r.sprite = q.sprite;
    r.pictureId = q.picture ? q.picture->id : 0;
    r.material = q.material;
    r.checker1 = q.checker1;
    r.checker2 = q.checker2;
    r.slice = q.slice;
    r.clipped = q.clipped;
    r.clip = q.clip;
    r.label = q.label;
    building_.commands.emplace_back(std::move(r));
}

void HeadlessRenderer::DrawText(const TextCommand& t) {
    ++commands_;
    if (capturing_) {
        capture_->Text(t);
        return;
    }
    building_.commands.emplace_back(
        RecordedText{std::string(t.text), t.position, t.pixelSize, t.color, t.bold, std::string(t.label)});
}

void HeadlessRenderer::Present() {
    std::swap(presented_, building_);
    building_.commands.clear();
    ++presents_;
}

void HeadlessRenderer::BeginCapture(const FrameInfo& frame) {
    capture_ = std::make_unique<Rasterizer>(frame.windowWidth, frame.windowHeight);
    capture_->Begin(frame);
    capturing_ = true;
}

Picture HeadlessRenderer::EndCapture() {
    capturing_ = false;
    if (!capture_) return {};
    Picture p = capture_->Take();
    capture_.reset();
    return p;
}

float HeadlessRenderer::MeasureText(std::string_view utf8, float fontSize, bool) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return static_cast<float>(n) * Rasterizer::Advance(fontSize);
}

}  // namespace plimsy
