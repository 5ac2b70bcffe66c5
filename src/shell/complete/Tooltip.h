// A small floating panel that explains something the player tapped: one line of text, or up to
// three item cells (what a bundle or reward holds). Showing it again moves it; it goes away on
// the next touch or held mouse button anywhere, or by itself after a few seconds.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "economy/Item.h"
#include "platform/Math2D.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/Tween.h"

namespace plimsy {

class BundleContentView;
class GameObject;
class SlicedImage;
class Text;

class Tooltip : public Component {
public:
    static constexpr float kVisibleSeconds = 2.5f;
    static constexpr size_t kCells = 3;

    static Tooltip* Create(GameObject& parent, std::string name);

    Handle<Text> text;  // the label
    std::array<Handle<BundleContentView>, kCells> bundleContentView;
    Handle<SlicedImage> body;

    // worldPosition: where the bubble's tip points.
    void ShowToolTip(const std::vector<BundleContent>& contents, Vec2 worldPosition);
    void ShowToolTip(const std::string& value, Vec2 worldPosition);
    void CloseTooltip();

    void Show(const std::string& value, Vec2 worldPosition) { ShowToolTip(value, worldPosition); }
    void Hide() { CloseTooltip(); }
    const std::string& Shown() const { return shown_; }
    bool IsOpen() const;

protected:
    void Update() override;

private:
    void Open(Vec2 worldPosition);

    std::string shown_;
    Tween hide_;
    // The finger that opened the tooltip may still be down: only a press after it closes it.
    bool waitForRelease_ = false;
};

}  // namespace plimsy
