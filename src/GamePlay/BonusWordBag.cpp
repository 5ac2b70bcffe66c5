/*
 * Keeps the number of bonus words on a badge and, at the end of the level, turns that number into
 * gems. Create builds the button, the badge and its label, and the two event handlers keep amount
 * and the label in step. AnimateGemToTopbar reads amount to decide how many icons to fly and how
 * many gems to credit; it counts the label down but leaves amount as it was.
 */
#include "BonusWordBag.h"

#include "economy/CommerceMethods.h"
#include "platform/Random.h"
#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"

namespace plimsy {

BonusWordBag* BonusWordBag::Create(GameObject& root) {
    Runtime& rt = root.GetRuntime();
    auto* bag = root.AddComponent<BonusWordBag>();
    root.AddComponent<Image>("board/bonus_bag")->SetSize({110, 110});
    root.AddComponent<Button>()->OnClick.Connect([bag] { bag->OnClick(); });
    GameObject* counter = rt.CreateObject("BagCount", &root);
    counter->SetLocalPosition({38, -38});
    counter->AddComponent<Image>("board/count_badge")->SetSize({52, 52});
    bag->text = counter->AddComponent<Text>("0", 30);
    bag->text->SetSize({52, 52});
    bag->text->SetBold(true);
    return bag;
}

void BonusWordBag::OnGridSetupFinished(int32_t restoredWords) {
    amount = restoredWords;
    UpdateText(amount);
}

void BonusWordBag::OnWordBagFound(const std::string&) { UpdateText(++amount); }

void BonusWordBag::UpdateText(int32_t value) {
    if (text) text->SetText(std::to_string(value));
}

Task BonusWordBag::AnimateGemToTopbar() {
    if (amount <= 0) co_return;
    Runtime& rt = GetRuntime();
    // With three words the label reads 2, 1, 0 as the gems appear. The callbacks hold countdown by
    // reference, so it has to stay in this coroutine's frame while co_await all is pending.
    int32_t countdown = amount - 1;
    const int32_t perRow = std::max(1, static_cast<int32_t>(screenWidthPixels - 150) / 40);
    float y = 100, xShift = 0, delayShift = 0;
    const Vec2 end = endposition ? Owner().InverseTransformPoint(endposition->WorldPosition()).value_or(Vec2{0, 600})
                                 : Vec2{0, 600};
    TweenSequence all = TweenSequence::Create(rt);
    for (int32_t i = 0; i < amount; ++i) {
        // At a width of 750 a row holds (750 - 150) / 40 = 15 gems. Gem 15 opens the second row at
        // x = 600 - 600 - 50 = -50 and starts after 1.5 - 0.75 = 0.75 seconds, while the first row
        // is still taking off.
        if (i > 0 && i % perRow == 0) {
            y -= 50;
            xShift -= static_cast<float>(perRow) * 40;
            delayShift += static_cast<float>(perRow) * 0.05f;
        }
        GameObject* gem = rt.CreateObject("FlyingGem", &Owner());
        gem->SetLocalPosition({static_cast<float>(i) * 40 + xShift - 50, y});
        Image* icon = gem->AddComponent<Image>("board/gem");
        icon->SetSize({44, 44});
        icon->SetAlpha(0);
        Handle<GameObject> handle = gem->GetHandle();
        TweenSequence one = TweenSequence::Create(rt);
        one.Append(Tween::Fade(*icon, 1, 0.3f));
        one.AppendCallback([this, &countdown] { UpdateText(countdown--); });
        one.Append(Tween::MoveLocalX(*gem, end.x + 22.5f, 1.f).SetEase(Ease::OutQuad));
        one.Join(Tween::MoveLocalY(*gem, end.y, 1.f).SetEase(Ease::InQuad));
        one.Join(Tween::Rotate(*gem, static_cast<float>(Random::Range(-100, 100)), 1.f));
        one.Append(Tween::Fade(*icon, 0, 0.05f));
        one.AppendCallback([this, handle, &rt] {
            if (addGemsToCounter) addGemsToCounter(1);
            if (GameObject* g = handle.Get()) rt.Destroy(g);
        });
        all.Insert(std::max(0.f, static_cast<float>(i) * 0.1f - delayShift), one);
    }
    all.SetLink(*this);
    // The full amount is credited in one call before the wait, so it doesn't depend on the flight
    // reaching its end.
    if (oneGemItem) CommerceMethods::Instance().PurchaseItem(*oneGemItem, amount, false);
    co_await all;
}

}  // namespace plimsy
