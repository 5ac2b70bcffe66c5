#include "WordSequence.h"

#include <algorithm>

#include "LevelGeneration/GeneratorUtils.h"
#include "LevelGeneration/LevelDefinition.h"

namespace plimsy {

namespace {
Direction Towards(const TileActive* from, const TileActive* to) {
    return GeneratorUtils::GetDirection({to->Position().x - from->Position().x, to->Position().y - from->Position().y});
}
}  // namespace

int WordSequence::IndexOf(const TileActive* tile) const {
    for (size_t i = 0; i < seq.size(); ++i)
        if (seq[i] == tile || (tile && seq[i]->Equals(*tile))) return static_cast<int>(i);
    return -1;
}

void WordSequence::Add(TileActive* tile) {
    if (seq.empty()) color = tile->Gradient();
    seq.push_back(tile);
    UpdateSequenceVisuals();
}

void WordSequence::RemoveLast() {
    if (seq.empty()) return;
    TileActive* last = seq.back();
    seq.pop_back();
    last->Deactivate();
    UpdateSequenceVisuals();
}

void WordSequence::Lock() {
    for (TileActive* t : seq) t->Lock();
}

void WordSequence::Clear() {
    std::reverse(seq.begin(), seq.end());
    for (TileActive* t : seq) t->Deactivate();
    seq.clear();
}

void WordSequence::Copy(const WordSequence& copy) {
    for (TileActive* t : copy.seq) seq.push_back(t);
    if (!seq.empty() && !copy.seq.empty()) color = copy.seq.front()->Gradient();
}

bool WordSequence::IsValidToAdd(const TileActive* tile) const {
    if (!tile) return false;
    if (seq.empty()) return tile->IsStartTile();
    if (IndexOf(tile) >= 0) return false;
    if (tile->IsStartTile()) return false;
    const GridPosition last = seq.back()->Position();
    const int dx = tile->Position().x - last.x;
    const int dy = tile->Position().y - last.y;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return false;
    return !GeneratorUtils::IsDirectionDiagonal(GeneratorUtils::GetDirection({dx, dy}));
}

bool WordSequence::IsValidToRemove(const TileActive* tile) const {
    return tile && seq.size() >= 2 && seq[seq.size() - 2]->Equals(*tile);
}

void WordSequence::UpdateSequenceVisuals() {
    if (seq.empty()) return;
    const bool checker = seq.front()->UseCheckermark();
    for (size_t i = seq.size(); i-- > 0;) {
        TileActive* t = seq[i];
        t->Activate(color, GetPointyCornersAround(t), GetDirection(t), checker);
    }
}

Direction WordSequence::GetDirection(const TileActive* seqTile) const {
    if (seq.size() < 2) return Direction::None;
    const int i = IndexOf(seqTile);
    if (i < 0) return Direction::None;
    return i == 0 ? Towards(seq[0], seq[1]) : Towards(seq[static_cast<size_t>(i)], seq[static_cast<size_t>(i) - 1]);
}

CornerFlags WordSequence::GetPointyCornersAround(const TileActive* fromTile) const {
    CornerFlags corners = kNoCorners;
    if (seq.size() < 2) return corners;
    const int i = IndexOf(fromTile);
    if (i < 0) return corners;
    const size_t at = static_cast<size_t>(i);
    if (at > 0) corners = UpdateCorners(Towards(seq[at], seq[at - 1]), corners);
    if (at + 1 < seq.size()) corners = UpdateCorners(Towards(seq[at], seq[at + 1]), corners);
    return corners;
}

CornerFlags WordSequence::UpdateCorners(Direction direction, CornerFlags c) {
    auto& [bl, br, tl, tr] = c;
    switch (direction) {
        case Direction::Up: tl = tr = true; break;
        case Direction::Right: br = tr = true; break;
        case Direction::Down: bl = br = true; break;
        case Direction::Left: bl = tl = true; break;
        default: break;
    }
    return c;
}

bool WordSequence::EqualsToSequence(const Sequence& sequence) const {
    const size_t n = std::min(seq.size(), sequence.positions.size());
    for (size_t i = 0; i < n; ++i)
        if (!(seq[i]->Position() == sequence.positions[i])) return false;
    return true;
}

std::string WordSequence::Word() const {
    std::string word;
    for (const TileActive* t : seq) word += t->GetTile().Letter;
    return word;
}

}  // namespace plimsy
