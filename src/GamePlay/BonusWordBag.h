// The bonus bag: a button with the count of bonus words found in this level. At the level's end
// every bonus word becomes one gem: gem icons fly to the top bar and the gems are credited.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Component.h"

namespace plimsy {

class GameObject;
class Item;
class Text;

class BonusWordBag : public Component {
public:
    BonusWordBag() { SetWantsUpdate(false); }
    static BonusWordBag* Create(GameObject& root);

    Text* text = nullptr;
    GameObject* endposition = nullptr;  // where the gems fly (the top bar's counter)
    const Item* oneGemItem = nullptr;
    std::function<void(int32_t)> addGemsToCounter;
    std::function<void()> onClick;
    int32_t amount = 0;
    float screenWidthPixels = 750;

    void OnGridSetupFinished(int32_t restoredWords);
    void OnWordBagFound(const std::string& word);
    void UpdateText(int32_t value);
    void OnClick() {
        if (onClick) onClick();
    }
    // The gem flight; resumes the caller when every gem has arrived. Credits the gems.
    Task AnimateGemToTopbar();
};

}  // namespace plimsy
