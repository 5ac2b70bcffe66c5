#include "shell/SortingOrderSetter.h"

#include "runtime/GameObject.h"
#include "runtime/SortingLayer.h"

namespace plimsy {

void SortingOrderSetter::UpdateSorting(const std::string& layer, int order) {
    if (!layer.empty())
        if (auto l = SortingLayerFromName(layer)) Owner().SetLayer(*l);
    Owner().SetSortingOrder(order);
}

}  // namespace plimsy
