#include "shell/OpenHyperlinks.h"

#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/HitShape.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"

namespace plimsy {

void OpenHyperlinks::Awake() {
    if (!Owner().GetHitShape()) Owner().AddComponent<HitShape>();
    TextLinkHandler* links = Owner().GetOrAddComponent<TextLinkHandler>();
    clicked_ = links->OnLinkClicked.Connect([this](const std::string& url) { GetRuntime().App().OpenURL(url); });
}

}  // namespace plimsy
