#include "shell/wordbag/WordBagPopup.h"

#include "GamePlay/ShownCapitals.h"
#include "runtime/Animation.h"
#include "runtime/Button.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Image.h"
#include "runtime/RectClip.h"
#include "runtime/Runtime.h"
#include "runtime/ScrollList.h"
#include "runtime/Text.h"
#include "shell/PopupClips.h"
#include "shell/PopupManager.h"
#include "shell/TextFitter.h"
#include "shell/UiKit.h"
#include "shell/UiPalette.h"

namespace plimsy {

namespace {
constexpr Vec2 kPanel{640, 900};
// Between the subtitle and the OK button, with a gap to each.
constexpr Vec2 kViewport{560, 450};
constexpr Vec2 kRow{270, 72};
constexpr float kRowGap = 12;
}  // namespace

Template WordBagPopup::MakeTemplate() {
    return {std::string(kTemplateName), [](GameObject& root) {
                root.AddComponent<CanvasGroup>();
                root.AddComponent<Animation>();
                auto* popup = root.AddComponent<WordBagPopup>();
                popup->inAnim = PopupClips::In();
                popup->outAnim = PopupClips::Out();
                GameObject* panel = ui::MakePanel(root, "Panel", kPanel);
                ui::AddImage(*ui::Child(*panel, "BagIcon", {0, 350}), "board/bonus_bag", {120, 120});
                Text* title = ui::Label(*panel, "Title", "Bonus words", 48, palette::Ink, {560, 70}, {0, 255},
                                        "WORD_BAG_TITLE");
                title->SetBold(true);
                ui::Label(*panel, "Subtitle", "Every bonus word is worth one gem when the level is done.", 28,
                          palette::InkMuted, {560, 80}, {0, 190}, "WORD_BAG_SUBTITLE");

                GameObject* viewport = ui::Child(*panel, "List", {0, -85});
                viewport->AddComponent<RectClip>()->SetRect(kViewport);
                auto* scroll = viewport->AddComponent<ScrollList>();
                scroll->SetViewportSize(kViewport);
                scroll->SetAxes(false, true);
                scroll->SetMovement(MovementType::Elastic);
                GameObject* content = ui::Child(*viewport, "Content", {-kViewport.x * 0.5f, kViewport.y * 0.5f});
                scroll->SetContent(content);
                popup->layoutTransform = content;

                GameObject* empty = ui::Child(*panel, "EmptyNote", {0, -60});
                ui::Label(*empty, "Text", "No bonus words yet. Trace other words you see on the board!", 32,
                          palette::InkMuted, {520, 160}, {}, "WORD_BAG_EMPTY");
                popup->emptyNote = empty;

                GameObject* close = ui::MakeButton(*panel, "CloseButton", ui::ButtonStyle::Primary, {360, 110},
                                                   {0, -380}, "OK", "BUTTON_OK", 44);
                popup->closeButton = close->GetComponent<Button>();
            }};
}

PopupTriggerPtr WordBagPopup::MakeTrigger() {
    auto trigger = std::make_shared<PopupTrigger>(std::string(kTriggerName));
    trigger->popupTemplate = std::string(kTemplateName);
    trigger->closeWithShade = true;
    trigger->closeWithAndroidBack = true;
    trigger->fullScreen = false;
    return trigger;
}

void WordBagPopup::Inject(const DiContainer& container) {
    if (!popupManager) popupManager = container.Resolve<PopupManager>();
}

void WordBagPopup::Setup(const std::shared_ptr<PopupParameters>& parameters) {
    BasePopup::Setup(parameters);
    auto* bag = dynamic_cast<WordBagParameters*>(parameters.get());
    rows_.clear();
    if (bag)
        for (const std::string& w : bag->words) rows_.push_back(ShownCapitals(GetRuntime(), w));
    if (Button* b = closeButton.Get())
        clicked_ = b->OnClick.Connect([this] {
            if (PopupManager* m = popupManager.Get()) m->ClosePopupInQueue(this);
        });
    GameObject* content = layoutTransform.Get();
    if (GameObject* e = emptyNote.Get()) e->SetActive(rows_.empty());
    if (!content) return;
    // Shown again from the bag: the list is rebuilt from the words of now.
    if (GameObject* old = content->FindChild("Rows")) {
        old->SetActive(false);
        GetRuntime().Destroy(old);
    }
    GameObject* list = ui::Child(*content, "Rows");
    const float columnStep = (kViewport.x - kColumns * kRow.x) / (kColumns + 1) + kRow.x;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const size_t column = i % kColumns, row = i / kColumns;
        const Vec2 at{columnStep * static_cast<float>(column) + (kViewport.x - kColumns * kRow.x) / (kColumns + 1) +
                          kRow.x * 0.5f,
                      -(kRowGap + kRow.y * 0.5f + static_cast<float>(row) * (kRow.y + kRowGap))};
        GameObject* cell = ui::Child(*list, "WordCell_" + std::to_string(i), at);
        ui::AddSliced(*cell, "board/word_chip", kRow, 32);
        Text* t = ui::Label(*cell, "Word", rows_[i], 34, palette::TileInk, {kRow.x - 80, kRow.y}, {-22, 2});
        t->SetBold(true);
        t->SetRichText(false);
        // Long bonus words (nine letters and more) would spill over the gem.
        TextFitter::Attach(*t, 20);
        // What the word is worth, next to it.
        ui::AddImage(*ui::Child(*cell, "Gem", {kRow.x * 0.5f - 36, 2}), "board/gem", {34, 34});
    }
    const size_t rowCount = (rows_.size() + kColumns - 1) / kColumns;
    if (auto* scroll = content->Parent() ? content->Parent()->GetComponent<ScrollList>() : nullptr)
        scroll->SetContentSize({kViewport.x, kRowGap + static_cast<float>(rowCount) * (kRow.y + kRowGap)});
}

}  // namespace plimsy
