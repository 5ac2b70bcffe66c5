// A choice among text options. A click opens the list of options below the control on the
// Overlay layer, over a full-screen catcher; choosing an option sets the value (and raises
// OnValueChanged when it changed) and closes the list; a tap anywhere else just closes it.
#pragma once

#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Signal.h"
#include "runtime/Object.h"
#include "runtime/Selectable.h"

namespace plimsy {

class Text;
class GameObject;

class Dropdown : public Selectable {
public:
    void SetOptions(std::vector<std::string> options);
    const std::vector<std::string>& Options() const { return options_; }
    int Value() const { return value_; }
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    // The label that shows the chosen option.
    void SetCaption(Text* caption);
    void SetItemHeight(float height) { itemHeight_ = height; }
    void SetItemColors(Color background, Color selected, Color text);
    void SetFontSize(float size) { fontSize_ = size; }

    bool IsExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();
    // The option rows while the list is open ("Item 0", "Item 1", ...).
    GameObject* ListObject() const { return list_.Get(); }

    Signal<int> OnValueChanged;

    void OnPointerClick(PointerEvent& e) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void Set(int value, bool notify);
    void RefreshCaption();

    std::vector<std::string> options_;
    int value_ = 0;
    Handle<Text> caption_;
    Handle<GameObject> list_;
    float itemHeight_ = 80;
    float fontSize_ = 32;
    Color itemColor_ = colors::White;
    Color selectedColor_{0.85f, 0.9f, 1, 1};
    Color textColor_ = colors::Black;
};

}  // namespace plimsy
