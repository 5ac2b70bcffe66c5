#include "shell/account/StateProgressView.h"

#include "runtime/Button.h"
#include "runtime/Image.h"
#include "runtime/Text.h"
#include "shell/BubbleClickAnimation.h"
#include "shell/LocalizeText.h"
#include "shell/PlayClickSound.h"
#include "shell/SpriteNames.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"

namespace plimsy {
namespace {

const Color kNeutral = HexColor("#EEF2FF");
const Color kGreen = HexColor("#C8F2D2");
const Color kRed = HexColor("#FFD5D5");
const Color kGreenMark = HexColor("#2E9E4F");
const Color kRedMark = HexColor("#D84343");
constexpr Vec2 kSize{290, 340};

}  // namespace

StateProgressView* StateProgressView::Make(GameObject& parent, std::string name, Vec2 position, std::string title,
                                           std::string_view titleKey) {
    GameObject* card = ui::Child(parent, std::move(name), position);
    auto* view = card->AddComponent<StateProgressView>();
    view->background = ui::AddSliced(*card, sprites::Panel, kSize, 40, kNeutral);
    view->button = card->AddComponent<Button>();
    card->AddComponent<BubbleClickAnimation>();
    card->AddComponent<PlayClickSound>();

    Text* heading = ui::Label(*card, "Title", std::move(title), 30, palette::Ink, {260, 50}, {0, 125}, titleKey);
    heading->SetBold(true);
    GameObject* gem = ui::Child(*card, "GemIcon", {-55, 40});
    ui::AddImage(*gem, "shop/gem", {72, 72});
    Text* gems = ui::Label(*card, "Gems", "0", 46, palette::Ink, {130, 70}, {40, 40});
    gems->SetBold(true);
    view->gems = gems;
    Text* level = ui::Label(*card, "Level", "Level 1", 34, palette::InkMuted, {260, 56}, {0, -50}, "MAIN_LEVEL", {"1"});
    view->level = level->Owner().GetComponent<LocalizeText>();
    GameObject* mark = ui::Child(*card, "Mark", {0, -125});
    view->mark = ui::AddImage(*mark, "account/check", {64, 64}, kGreenMark);
    mark->SetActive(false);
    return view;
}

void StateProgressView::Awake() {
    if (Button* b = button.Get()) click_ = b->OnClick.Connect([this] { OnSelected.Invoke(); });
}

void StateProgressView::Show(const std::optional<UserState>& state) {
    const int32_t gemCount = state ? state->GemWalletAmount : 0;
    const int32_t levelNumber = state && state->CoreGameState ? state->CoreGameState->TotalLevelsPlayed + 1 : 1;
    if (Text* g = gems.Get()) g->SetText(std::to_string(gemCount));
    if (LocalizeText* l = level.Get()) l->SetArguments({std::to_string(levelNumber)});
}

void StateProgressView::SetLook(Look look) {
    look_ = look;
    if (Image* b = background.Get())
        b->SetColor(look == Look::Selected ? kGreen : look == Look::NotSelected ? kRed : kNeutral);
    if (Image* m = mark.Get()) {
        m->Owner().SetActive(look != Look::Neutral);
        m->SetSprite(look == Look::Selected ? "account/check" : "account/cross");
        m->SetColor(look == Look::Selected ? kGreenMark : kRedMark);
    }
}

}  // namespace plimsy
