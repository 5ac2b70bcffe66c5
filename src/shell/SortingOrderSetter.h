// Puts its object on a drawing layer and order when it starts and whenever it is enabled; an
// empty layer name keeps the object's layer.
#pragma once

#include <string>

#include "runtime/Component.h"

namespace plimsy {

class SortingOrderSetter : public Component {
public:
    SortingOrderSetter() { SetWantsUpdate(false); }

    int sortingOrder = 0;
    std::string sortingLayer;

    void UpdateSorting(const std::string& layer, int order);

protected:
    void Start() override { Apply(); }
    void OnEnable() override { Apply(); }

private:
    void Apply() { UpdateSorting(sortingLayer, sortingOrder); }
};

}  // namespace plimsy
