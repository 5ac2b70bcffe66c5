#include "shell/counter/PackCounterDisplay.h"

#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "shell/LocalizeText.h"
#include "state/RemoteConfigs.h"
#include "state/ServerCode/Counter.h"

namespace plimsy {

std::string PackCounterDisplay::EnglishText(int64_t count) {
    return std::to_string(count) + " players completed this pack";
}

void PackCounterDisplay::Show(Text& text, int32_t packId, int32_t levelCount, std::shared_ptr<IDocumentDatabase> db) {
    const DocumentReference doc = Counter::PackDocument(packId, levelCount);
    const Counter counter(doc, "count", std::move(db));
    text.Owner().SetActive(false);
    text.SetAlpha(0);
    if (RemoteConfigs::GetOnOff(RemoteConfigs::CounterDisplayDeactivated)) return;

    Handle<Text> target(&text);
    counter.OnSnapShot(doc, [target](std::optional<int64_t> count) {
        Text* t = target.Get();
        if (!t || !count || *count <= 0) return;
        const std::string figure = std::to_string(*count);
        t->SetText(EnglishText(*count));
        if (auto* localized = t->Owner().GetComponent<LocalizeText>()) localized->SetArguments({figure});
        else t->Owner().AddComponent<LocalizeText>(kTable, kKey, std::vector<std::string>{figure});
        t->Owner().SetActive(true);
        Tween::Fade(*t, 1, kFadeSeconds);
    });
}

}  // namespace plimsy
