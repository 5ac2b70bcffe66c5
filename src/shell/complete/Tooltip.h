// A small speech bubble with one line of text, shared by every element that explains a value on
// tap. Showing it again moves it; it hides itself after a few seconds.
#pragma once

#include <string>

#include "platform/Math2D.h"
#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/Tween.h"

namespace plimsy {

class GameObject;
class Text;

class Tooltip : public Component {
  public:
    static constexpr float kVisibleSeconds = 2.5f;

    Tooltip() { SetWantsUpdate(false); }
    static Tooltip* Create(GameObject& parent, std::string name);

    Handle<Text> text;

    // worldPosition: where the bubble's tip points.
    void Show(const std::string& value, Vec2 worldPosition);
    void Hide();
    const std::string& Shown() const { return shown_; }

  private:
    std::string shown_;
    Tween hide_;
};

}  // namespace plimsy
