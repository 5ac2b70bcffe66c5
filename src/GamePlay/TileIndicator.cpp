#include "TileIndicator.h"

#include "ShownCapitals.h"
#include "TileActiveMesh.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"

namespace plimsy {

TileIndicator* TileIndicator::Create(GameObject& parent, std::string name, float size) {
    Runtime& rt = parent.GetRuntime();
    GameObject* root = rt.CreateObject(std::move(name), &parent);
    auto* indicator = root->AddComponent<TileIndicator>();
    GameObject* quad = rt.CreateObject("Tile", root);
    quad->SetLocalScale(size);
    indicator->tileMesh = quad->AddComponent<TileActiveMesh>();
    GameObject* letter = rt.CreateObject("Letter", root);
    Text* text = letter->AddComponent<Text>("", size * 0.6f);
    text->SetSize({size, size});
    text->SetBold(true);
    text->SetRichText(false);
    indicator->text = text;
    return indicator;
}

void TileIndicator::Setup(const std::string& letter, const CornerFlags& corners, const ColorGradient& gradient,
                          int32_t levelHeight, int32_t yPos) {
    UpdateLetter(letter);
    // White reads on the light scheme's ramps; the dark scheme asks for a black letter.
    if (Text* t = text.Get()) t->SetColor(darkMode ? colors::Black : colors::White);
    if (TileActiveMesh* mesh = tileMesh.Get()) {
        mesh->SetupMesh(gradient, levelHeight, yPos);
        mesh->UpdateMesh(gradient, corners);
    }
}

void TileIndicator::UpdateLetter(const std::string& letter) {
    if (Text* t = text.Get()) t->SetText(ShownCapitals(GetRuntime(), letter));
}

void TileIndicator::UpdateMeshAndCorners(const CornerFlags& newCorners, const ColorGradient& color) {
    if (TileActiveMesh* mesh = tileMesh.Get()) mesh->UpdateMesh(color, newCorners);
}

}  // namespace plimsy
