// The banner above the board showing the word being traced, coloured like the word whose start
// tile began the path; a bonus word's letters fly from it into the bag. Wired to the controller
// and the board by BuildGameBoard.
#pragma once

#include <string>

#include "LevelGeneration/ColorGradient.h"
#include "WordSequence.h"
#include "platform/Signal.h"
#include "runtime/Component.h"

namespace plimsy {

class GameObject;
class Image;
class Text;

class WordIndicator : public Component {
public:
    static constexpr float kBannerHeight = 90;

    WordIndicator() { SetWantsUpdate(false); }
    static WordIndicator* Create(GameObject& root);

    Text* text = nullptr;
    Image* bg = nullptr;
    GameObject* layout = nullptr;        // parent of the flying letters
    GameObject* animateToPos = nullptr;  // where they fly (the bag)
    int32_t targetWidth = 750;
    float padding = 50;
    float spacing = 50;        // banner width per letter, in units
    float letterSpacing = 10;  // between flying letters
    float letterSize = 28;
    ColorGradient currentColor;

    void OnSequenceChanged(const WordSequence& sequence);
    void OnWordBagFound(const std::string& word);
    // A bonus word traced again is told so on the banner for a moment; a plain miss shows nothing here.
    void OnWordRejected(const WordSequence& sequence, bool alreadyFound);
    bool ShowsMessage() const { return holdMessage_; }
    // The local x of flying letter i of n.
    float LetterX(size_t i, size_t n) const;

protected:
    void Start() override;

private:
    std::string alreadyFoundText_ = "Already found";
    ScopedConnection alreadyFoundChanged_;
    bool holdMessage_ = false;
    int messageGeneration_ = 0;
};

}  // namespace plimsy
