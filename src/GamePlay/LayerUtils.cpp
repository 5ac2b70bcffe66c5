#include "LayerUtils.h"

#include "runtime/GameObject.h"
#include "runtime/SortingLayer.h"

namespace plimsy {

bool LayerUtils::ChangeLayersRecursively(GameObject& trans, std::string_view name) {
    const std::optional<SortingLayer> layer = SortingLayerFromName(name);
    if (!layer) return false;
    trans.ForEachInSubtree([&](GameObject& o) { o.SetLayer(*layer); });
    return true;
}

}  // namespace plimsy
