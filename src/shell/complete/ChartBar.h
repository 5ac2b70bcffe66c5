// One day's bar of the weekly brilliance chart: tapping it shows that day's value in the shared
// tooltip just above the bar's top.
#pragma once

#include <cstdint>

#include "platform/Signal.h"
#include "runtime/Component.h"
#include "runtime/Object.h"

namespace plimsy {

class Button;
class Tooltip;

class ChartBar : public Component {
public:
    ChartBar() { SetWantsUpdate(false); }

    Handle<Tooltip> tooltip;
    Handle<Button> button;  // null: the button on the bar's own object
    int32_t data = 0;
    float height = 0;  // the drawn bar's height, world units, growing up from the object's origin

    void Setup(int32_t value) { data = value; }
    void OnClick();

protected:
    void Start() override;

private:
    ScopedConnection clicked_;
};

}  // namespace plimsy
