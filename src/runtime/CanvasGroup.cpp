#include "runtime/CanvasGroup.h"

#include "runtime/GameObject.h"

namespace plimsy {

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        const CanvasGroup* g = o->GetCanvasGroup();
        if (!g || !g->Enabled()) continue;
        if (!g->Interactable()) return false;
        if (g->IgnoreParentGroups()) break;
    }
    return true;
}

}  // namespace plimsy
