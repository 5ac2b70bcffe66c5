#include "WordIndicator.h"

#include <algorithm>

#include "LevelGeneration/Text.h"
#include "BoardLook.h"
#include "ShownCapitals.h"
#include "platform/Localization.h"
#include "platform/Random.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"

namespace plimsy {

WordIndicator* WordIndicator::Create(GameObject& root) {
    Runtime& rt = root.GetRuntime();
    auto* w = root.AddComponent<WordIndicator>();
    GameObject* banner = rt.CreateObject("Banner", &root);
    w->bg = banner->AddComponent<SlicedImage>("board/banner");
    w->bg->SetSize({200, kBannerHeight});
    GameObject* label = rt.CreateObject("TracedWord", &root);
    w->text = label->AddComponent<Text>("", 56);
    w->text->SetSize({700, kBannerHeight});
    w->text->SetBold(true);
    w->text->SetRichText(false);
    banner->SetActive(false);
    w->layout = rt.CreateObject("FlyingLetters", &root);
    return w;
}

namespace {
// Long enough to read two words, short enough not to sit over the next trace.
constexpr float kMessageSeconds = 1.2f;
constexpr Color kMessageGround{0.17f, 0.21f, 0.44f, 1};
}  // namespace

void WordIndicator::Start() {
    alreadyFoundChanged_ = LocalizedString("Game", "WORD_ALREADY_FOUND").Subscribe([this](const std::string& t) {
        if (!t.empty()) alreadyFoundText_ = t;
    });
}

void WordIndicator::OnSequenceChanged(const WordSequence& sequence) {
    // The trace that was just turned away empties the sequence; its message stays up.
    if (sequence.IsEmpty() && holdMessage_) return;
    holdMessage_ = false;
    text->SetText(ShownCapitals(GetRuntime(), sequence.Word()));
    if (sequence.IsEmpty()) {
        bg->Owner().SetActive(false);
        return;
    }
    const float letters = static_cast<float>(CharCount(sequence.Word()));
    bg->SetSize({std::min(static_cast<float>(targetWidth) - 2 * padding, spacing * letters + padding), kBannerHeight});
    currentColor = sequence.Gradient();
    if (sequence.Tiles().front()->UseCheckermark())
        bg->SetCheckerMaterial(currentColor.Evaluate(0), currentColor.Evaluate(1), 22.5f);
    else bg->SetNormalMaterial();
    bg->SetColor(currentColor.Evaluate(0));
    text->SetColor(LetterInk(currentColor, kDefaultLetterContrast));
    bg->Owner().SetActive(true);
}

void WordIndicator::OnWordRejected(const WordSequence&, bool alreadyFound) {
    if (!alreadyFound) return;
    holdMessage_ = true;
    const int generation = ++messageGeneration_;
    text->SetText(alreadyFoundText_);
    const float letters = static_cast<float>(CharCount(alreadyFoundText_));
    bg->SetSize({std::min(static_cast<float>(targetWidth) - 2 * padding, 30 * letters + padding), kBannerHeight});
    bg->SetNormalMaterial();
    bg->SetColor(kMessageGround);
    text->SetColor(colors::White);
    bg->Owner().SetActive(true);
    Tween::DelayedCall(GetRuntime(), kMessageSeconds, [this, generation] {
        if (!holdMessage_ || generation != messageGeneration_) return;
        holdMessage_ = false;
        text->SetText("");
        bg->Owner().SetActive(false);
    }).SetLink(*this);
}

float WordIndicator::LetterX(size_t i, size_t n) const {
    const float step = letterSpacing + 20;
    return step * static_cast<float>(i) - (step * static_cast<float>(n) * 0.5f - 10);
}

void WordIndicator::OnWordBagFound(const std::string& word) {
    const std::u32string letters = Utf8ToU32(word);
    Runtime& rt = GetRuntime();
    for (size_t i = 0; i < letters.size(); ++i) {
        GameObject* o = rt.CreateObject("FlyingLetter", layout);
        o->SetLocalPosition({LetterX(i, letters.size()), 0});
        TileActive* tile = TileActive::Create(*o, letterSize);
        tile->UpdateLetter(U32ToUtf8(std::u32string(1, letters[i])));
        tile->ColorBackground(currentColor);
        const Vec2 target = animateToPos ? animateToPos->WorldPosition() : o->WorldPosition();
        Handle<GameObject> handle = o->GetHandle();
        Tween::Move(*o, target, 0.5f)
            .SetEase(Ease::InOutSine)
            .SetDelay(Random::Range(0.f, 0.5f))
            .OnComplete([handle, &rt] {
                if (GameObject* g = handle.Get()) {
                    g->SetActive(false);
                    rt.Destroy(g);
                }
            });
    }
}

}  // namespace plimsy
