// A small summary of one saved record on the merge screen: its gems and the level the player
// is on. Tapping it selects it; the selected summary turns green with a check mark, the other
// red with a cross.
#pragma once

#include <optional>
#include <string>

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "state/UserState.h"

namespace plimsy {

class Button;
class Image;
class LocalizeText;
class Text;

class StateProgressView : public Component {
public:
    enum class Look { Neutral, Selected, NotSelected };

    StateProgressView() { SetWantsUpdate(false); }
    // The summary card, with title the table key of its heading.
    static StateProgressView* Make(GameObject& parent, std::string name, Vec2 position, std::string title,
                                   std::string_view titleKey);

    Handle<Text> gems;
    Handle<LocalizeText> level;
    Handle<Image> background;
    Handle<Image> mark;
    Handle<Button> button;

    // An absent record shows 0 gems and level 1.
    void Show(const std::optional<UserState>& state);
    void SetLook(Look look);
    Look CurrentLook() const { return look_; }

    Signal<> OnSelected;

protected:
    void Awake() override;

private:
    Look look_ = Look::Neutral;
    ScopedConnection click_;
};

}  // namespace plimsy
