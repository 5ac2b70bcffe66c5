// The friends screen: a popup with nothing on it but its panel; a tap on the shade closes it.
#pragma once

#include <string_view>

#include "runtime/GameObject.h"
#include "shell/BasePopup.h"

namespace plimsy {

class FriendsPopup : public BasePopup {
public:
    static constexpr std::string_view kTemplateName = "FriendsPopup";
    static plimsy::Template MakeTemplate();
};

}  // namespace plimsy
