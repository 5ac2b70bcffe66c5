// Settings for a whole subtree: an alpha that multiplies everything drawn below, whether the
// controls below react, and whether the subtree takes part in hit tests at all.
#pragma once

#include "runtime/Component.h"

namespace plimsy {

class GameObject;

class CanvasGroup : public Component {
public:
    CanvasGroup() { SetWantsUpdate(false); }
    float Alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    // Stops the groups above from applying to this subtree.
    bool IgnoreParentGroups() const { return ignoreParent_; }
    void SetIgnoreParentGroups(bool on) { ignoreParent_ = on; }

    // False when an enabled group on the object or above turns interaction off.
    static bool AllowsInteraction(const GameObject& object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParent_ = false;
};

}  // namespace plimsy
