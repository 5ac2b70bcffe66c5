#include "Tries.h"

#include <algorithm>
#include <type_traits>

#include "DataError.h"
#include "Quote.h"
#include "Text.h"
#include "TriesImpl.h"
#include "platform/Log.h"

namespace plimsy {

namespace {

// Frees a container's storage; assigning {} would only empty it and keep the capacity.
template <class T>
void Release(T& container) {
    T().swap(container);
}

}  // namespace

// ---- Impl ------------------------------------------------------------------------------------

Tries::Impl::Impl() { Reset(); }

Tries::Impl::Impl(const Impl& other)
    : build(other.build),
      buildIndex(other.buildIndex),
      lastPath{0},
      nodes(other.nodes),
      wideLabels(other.wideLabels),
      manyChildren(other.manyChildren),
      symbols(other.symbols),
      asciiSymbol(other.asciiSymbol),
      otherSymbols(other.otherSymbols),
      wideIndex(other.wideIndex),
      dense(other.dense),
      denseRows(other.denseRows),
      wordCount(other.wordCount),
      frozen(other.frozen.load()) {}

void Tries::Impl::Reset() {
    // Room for a short word from the start: verification makes a tree for every word it checks.
    std::vector<BuildNode> fresh;
    fresh.reserve(kStartCapacity);
    fresh.emplace_back();
    build.swap(fresh);
    if (!buildIndex.empty()) Release(buildIndex);
    Release(lastWord);
    lastWord.reserve(kStartCapacity);
    std::vector<uint32_t> path;
    path.reserve(kStartCapacity);
    path.push_back(0);
    lastPath.swap(path);
    Release(nodes);
    Release(wideLabels);
    Release(manyChildren);
    Release(wideIndex);
    Release(dense);
    denseRows = 0;
    Release(symbols);
    Release(otherSymbols);
    asciiSymbol.fill(kAsciiElsewhere);
    wordCount = 0;
    frozen.store(false, std::memory_order_relaxed);
}

uint32_t Tries::Impl::FindChild(uint32_t parent, char32_t c) const {
    const BuildNode& p = build[parent];
    if (p.Children() > kListedChildren) {
        auto it = buildIndex.find((static_cast<uint64_t>(parent) << 32) | c);
        return it == buildIndex.end() ? kNone : it->second;
    }
    for (uint32_t k = p.firstChild; k != kNone; k = build[k].nextSibling)
        if (build[k].Label() == c) return k;
    return kNone;
}

uint32_t Tries::Impl::FindOrCreateChild(uint32_t parent, char32_t c) {
    const BuildNode& p = build[parent];
    // A sorted list adds each node's children in ascending order; then a character beyond
    // the last child's is new without looking at the others.
    if (p.lastChild == kNone || (p.Ascending() && c > build[p.lastChild].Label())) return AppendChild(parent, c);
    const uint32_t found = FindChild(parent, c);
    return found != kNone ? found : AppendChild(parent, c);
}

uint32_t Tries::Impl::AppendChild(uint32_t parent, char32_t c) {
    const uint32_t id = static_cast<uint32_t>(build.size());
    build.push_back(BuildNode::Make(c, false, 0));
    BuildNode& p = build[parent];
    if (p.lastChild == kNone) {
        p.firstChild = id;
    } else {
        if (c < build[p.lastChild].Label()) p.info &= ~kAscendingBit;
        build[p.lastChild].nextSibling = id;
    }
    p.lastChild = id;
    const bool indexed = p.Children() > kListedChildren;
    p.CountChild();
    if (indexed) {
        buildIndex.emplace((static_cast<uint64_t>(parent) << 32) | c, id);
    } else if (p.Children() > kListedChildren) {
        for (uint32_t k = p.firstChild; k != kNone; k = build[k].nextSibling)
            buildIndex.emplace((static_cast<uint64_t>(parent) << 32) | build[k].Label(), k);
    }
    return id;
}

void Tries::Impl::MarkEnd(uint32_t node) {
    if (!build[node].End()) {
        build[node].SetEnd();
        ++wordCount;
    }
}

void Tries::Impl::Add(std::u32string_view word) {
    EnsureThawed();
    size_t common = 0;
    const size_t limit = std::min(word.size(), lastWord.size());
    while (common < limit && word[common] == lastWord[common]) ++common;
    lastWord.assign(word);
    lastPath.resize(word.size() + 1);
    uint32_t node = lastPath[common];
    for (size_t i = common; i < word.size(); ++i) {
        node = FindOrCreateChild(node, word[i]);
        lastPath[i + 1] = node;
    }
    MarkEnd(node);
}

void Tries::Impl::EnsureThawed() {
    if (!frozen.load(std::memory_order_relaxed)) return;
    // Frozen ids become build ids; children are already contiguous and in order.
    const uint32_t n = NodeTotal();
    build.assign(n, BuildNode{});
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t f = First(i), count = ChildCount(i);
        BuildNode& b = build[i];
        // Only the info word: the parent, placed earlier, has already linked the siblings.
        b.info = BuildNode::Make(i > 0 ? CharOf(i) : 0, IsEnd(i), count).info;
        if (count == 0) continue;
        b.firstChild = f;
        b.lastChild = f + count - 1;
        for (uint32_t k = f; k + 1 < f + count; ++k) build[k].nextSibling = k + 1;
        if (count > kListedChildren) {
            for (uint32_t k = f; k < f + count; ++k)
                buildIndex.emplace((static_cast<uint64_t>(i) << 32) | CharOf(k), k);
        }
    }
    Release(nodes);
    Release(wideLabels);
    Release(manyChildren);
    Release(wideIndex);
    Release(dense);
    denseRows = 0;
    Release(symbols);
    Release(otherSymbols);
    asciiSymbol.fill(kAsciiElsewhere);
    lastWord.clear();
    lastPath.assign(1, 0);
    frozen.store(false, std::memory_order_relaxed);
}

void Tries::Impl::FreezeLocked() {
    std::lock_guard lock(freezeMutex);
    if (frozen.load(std::memory_order_relaxed)) return;
    const uint32_t n = static_cast<uint32_t>(build.size());

    // The alphabet, most frequent label first, as (count, character). A small tree (what
    // verification makes for every word it checks) sorts its few labels on the stack; a large
    // one counts letters below U+0800 (every European script) in tables and sorts the rest.
    struct CountedChar {
        uint32_t count;
        char32_t c;
    };
    constexpr size_t kSmall = 64;
    CountedChar small[kSmall];
    std::vector<CountedChar> large;
    size_t used = 0;
    auto put = [&](uint32_t count, char32_t c) {
        if (used == kSmall) large.assign(small, small + kSmall);
        if (used >= kSmall) large.push_back({count, c});
        else small[used] = {count, c};
        ++used;
    };
    auto runs = [&](const char32_t* begin, const char32_t* end) {
        for (const char32_t* i = begin; i < end;) {
            const char32_t* j = i;
            while (j < end && *j == *i) ++j;
            put(static_cast<uint32_t>(j - i), *i);
            i = j;
        }
    };
    if (n <= kSmall) {
        char32_t labels[kSmall];
        for (uint32_t b = 1; b < n; ++b) labels[b - 1] = build[b].Label();
        std::sort(labels, labels + (n - 1));
        runs(labels, labels + (n - 1));
    } else {
        std::array<uint32_t, 0x80> asciiCount{};
        std::vector<uint32_t> twoByteCount;
        std::vector<char32_t> others;
        for (uint32_t b = 1; b < n; ++b) {
            const char32_t c = build[b].Label();
            if (c < 0x80) {
                ++asciiCount[c];
            } else if (c < 0x800) {
                if (twoByteCount.empty()) twoByteCount.assign(0x800, 0);
                ++twoByteCount[c];
            } else {
                others.push_back(c);
            }
        }
        std::sort(others.begin(), others.end());
        for (char32_t c = 0; c < 0x80; ++c)
            if (asciiCount[c]) put(asciiCount[c], c);
        for (char32_t c = 0x80; c < twoByteCount.size(); ++c)
            if (twoByteCount[c]) put(twoByteCount[c], c);
        runs(others.data(), others.data() + others.size());
    }
    CountedChar* byCount = used > kSmall ? large.data() : small;
    std::sort(byCount, byCount + used, [](const CountedChar& a, const CountedChar& b) {
        return a.count != b.count ? a.count > b.count : a.c < b.c;
    });
    const size_t distinct = used;
    size_t otherDistinct = 0;
    for (size_t i = 0; i < used; ++i) otherDistinct += byCount[i].c >= 0x80 || i >= kAsciiElsewhere;
    symbols.clear();
    symbols.reserve(distinct);
    otherSymbols.clear();
    otherSymbols.reserve(otherDistinct);
    asciiSymbol.fill(kAsciiElsewhere);
    for (size_t i = 0; i < used; ++i) {
        const char32_t c = byCount[i].c;
        const uint32_t index = static_cast<uint32_t>(symbols.size());
        symbols.push_back(c);
        if (c < 128 && index < kAsciiElsewhere) asciiSymbol[c] = static_cast<uint8_t>(index);
        else otherSymbols.emplace_back(c, index);
    }
    std::sort(otherSymbols.begin(), otherSymbols.end());
    const bool wide = symbols.size() > 0xFF;

    // Breadth first: the levels near the root, where every search takes most of its steps,
    // end up in one compact stretch at the front. The array doubles as the queue: while a
    // node waits, its first field holds its build id.
    std::vector<Node> out(n, Node{0, 0, 0, 0});
    manyChildren.clear();
    wideIndex.clear();
    if (wide) wideLabels.assign(n, 0);
    uint32_t tail = 1;
    for (uint32_t head = 0; head < n; ++head) {
        // The queue says which build nodes come next; fetching them early hides most of the
        // latency of visiting a big build form in an order unrelated to its own.
        if (head + 16 < tail) __builtin_prefetch(&build[out[head + 16].first]);
        if (head + 8 < tail) {
            const uint32_t firstChild = build[out[head + 8].first].firstChild;
            if (firstChild != kNone) __builtin_prefetch(&build[firstChild]);
        }
        const BuildNode& b = build[out[head].first];
        const uint32_t begin = tail;
        for (uint32_t k = b.firstChild; k != kNone; k = build[k].nextSibling) {
            const uint32_t sym = Symbol(build[k].Label());
            out[head].hint |= HintBit(sym);
            if (wide) wideLabels[tail] = sym;
            else out[tail].label = static_cast<uint8_t>(sym);
            out[tail++].first = k;
        }
        const uint32_t count = tail - begin;
        out[head].first = begin | (b.End() ? kEndBit : 0);
        if (count >= kScannedChildren) {
            for (uint32_t k = begin; k < tail; ++k)
                wideIndex.emplace_back((static_cast<uint64_t>(head) << 32) | (wide ? wideLabels[k] : out[k].label), k);
        }
        if (count >= kManyChildren) {
            out[head].count = kManyChildren;
            manyChildren.emplace_back(head, count);
        } else {
            out[head].count = static_cast<uint8_t>(count);
        }
    }
    std::sort(manyChildren.begin(), manyChildren.end());
    nodes = std::move(out);
    std::sort(wideIndex.begin(), wideIndex.end());
    wideIndex.shrink_to_fit();
    // 64K entries (256 KB) at most: an English tree needs 2,450 (49 x 50 rows).
    const uint32_t rows = 1 + ChildCount(0);
    dense.clear();
    denseRows = 0;
    if (n >= kDenseTreeNodes && static_cast<uint64_t>(rows) * symbols.size() <= (1u << 16)) {
        dense.assign(static_cast<size_t>(rows) * symbols.size(), kNone);
        for (uint32_t i = 0; i < rows; ++i)
            for (uint32_t k = First(i); k < End(i); ++k)
                dense[static_cast<size_t>(i) * symbols.size() + LabelOf(k)] = k;
        denseRows = rows;
    }
    Release(build);
    if (!buildIndex.empty()) Release(buildIndex);
    Release(lastWord);
    Release(lastPath);
    frozen.store(true, std::memory_order_release);
}

// ---- Tries -----------------------------------------------------------------------------------

namespace {

const Tries::Impl& EmptyImpl() {
    static const Tries::Impl empty = [] {
        Tries::Impl impl;
        impl.EnsureFrozen();
        return impl;
    }();
    return empty;
}

bool HoldsSeparator(std::u32string_view chars) {
    for (char32_t c : chars)
        if (c == U'.' || c == U'#') return true;
    return false;
}

}  // namespace

const Tries::Impl& Tries::Internal() const { return impl_ ? *impl_ : EmptyImpl(); }

Tries::Tries() : impl_(std::make_unique<Impl>()) {}
Tries::~Tries() = default;
Tries::Tries(const Tries& other) : impl_(std::make_unique<Impl>(other.Internal())) {}
Tries& Tries::operator=(const Tries& other) {
    if (this != &other) impl_ = std::make_unique<Impl>(other.Internal());
    return *this;
}
// A moved-from tree reads as empty (Internal() falls back to a shared empty tree) and comes
// back to life on the next change.
Tries::Tries(Tries&&) noexcept = default;
Tries& Tries::operator=(Tries&&) noexcept = default;

void Tries::CreateRoot() {
    if (impl_) impl_->Reset();
    else impl_ = std::make_unique<Impl>();
}

void Tries::Add(std::u32string_view chars) {
    if (chars.empty()) return;
    // "." and "#" are the serialized form's markers; a word holding one could not be stored
    // with the level and would corrupt every word after it on reading.
    if (HoldsSeparator(chars)) {
        Log::Warning("Word not added, it holds \".\" or \"#\": " + U32ToUtf8(chars));
        return;
    }
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->Add(chars);
}

void Tries::Add(std::string_view utf8) { Add(std::u32string_view(Utf8ToU32(utf8))); }

namespace {

struct WalkResult {
    bool exists;
    bool end;
};

template <class Text>
char32_t Decode(Text text, size_t& i) {
    if constexpr (std::is_same_v<Text, std::u32string_view>) return text[i++];
    else return NextChar(text, i);
}

template <class Text>
WalkResult Walk(const Tries::Impl& t, Text text) {
    using Impl = Tries::Impl;
    if (!t.frozen.load(std::memory_order_acquire)) {
        // A tree not yet frozen (a level's bonus words, looked up a few times in a level) is
        // read in its build form rather than laid out anew for a look-up or two. The lock
        // keeps a concurrent freeze from taking the build form away mid-walk.
        std::lock_guard lock(t.freezeMutex);
        if (!t.frozen.load(std::memory_order_relaxed)) {
            uint32_t node = 0;
            for (size_t i = 0; i < text.size();) {
                node = t.FindChild(node, Decode(text, i));
                if (node == Impl::kNone) return {false, false};
            }
            return {true, t.build[node].End()};
        }
    }
    uint32_t node = 0;
    for (size_t i = 0; i < text.size();) {
        node = t.Child(node, Decode(text, i));
        if (node == Impl::kNone) return {false, false};
    }
    return {true, t.IsEnd(node)};
}

}  // namespace

bool Tries::FindPrefix(std::u32string_view chars) const { return Walk(Internal(), chars).exists; }
bool Tries::FindPrefix(std::string_view utf8) const { return Walk(Internal(), utf8).exists; }

bool Tries::FindWord(std::u32string_view chars) const { return Walk(Internal(), chars).end; }
bool Tries::FindWord(std::string_view utf8) const { return Walk(Internal(), utf8).end; }

namespace {

// Depth first in children order, without recursion so that a pathological long word cannot
// exhaust the stack. enter(child) is called on the way down, leave() after a node's children.
template <class Enter, class Leave>
void DepthFirst(const Tries::Impl& t, Enter enter, Leave leave) {
    t.EnsureFrozen();
    struct Frame {
        uint32_t next, end;
    };
    std::vector<Frame> stack;
    stack.push_back({t.First(0), t.First(0) + t.ChildCount(0)});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.end) {
            stack.pop_back();
            if (!stack.empty()) leave();
            continue;
        }
        const uint32_t c = f.next++;
        enter(c);
        const uint32_t count = t.ChildCount(c);
        if (count > 0) stack.push_back({t.First(c), t.First(c) + count});
        else leave();
    }
}

}  // namespace

std::string Tries::Serialize() const {
    std::string sb;
    Serialize(*this, sb);
    return sb;
}

void Tries::Serialize(const Tries& trie, std::string& sb) {
    const Impl& t = trie.Internal();
    DepthFirst(
        t,
        [&](uint32_t node) {
            AppendUtf8(sb, t.CharOf(node));
            if (t.IsEnd(node)) sb.push_back('.');
        },
        [&] { sb.push_back('#'); });
}

void Tries::Deserialize(std::string_view allWords, Tries& trie) {
    if (allWords.empty()) return;
    if (!trie.impl_) trie.impl_ = std::make_unique<Impl>();
    Impl& t = *trie.impl_;
    t.EnsureThawed();
    // The current text, and the nodes of as much of it as exists: nodes are made only when
    // a "." adds the text, exactly as if each word had been added on its own.
    std::u32string current;
    std::vector<uint32_t> path{0};
    size_t i = 0;
    while (i < allWords.size()) {
        const char32_t c = NextChar(allWords, i);
        if (c == U'#') {
            // A stray "#" on the empty text has nothing to remove.
            if (current.empty()) continue;
            current.pop_back();
            if (path.size() > current.size() + 1) path.pop_back();
        } else if (c == U'.') {
            if (current.empty()) continue;
            while (path.size() < current.size() + 1)
                path.push_back(t.FindOrCreateChild(path.back(), current[path.size() - 1]));
            t.MarkEnd(path.back());
        } else {
            current.push_back(c);
        }
    }
    // Nodes were added outside Add's path cache; make it start over.
    t.lastWord.clear();
    t.lastPath.assign(1, 0);
}

Tries Tries::ReadSerialized(std::string_view text) {
    Tries trie;
    Impl& t = *trie.impl_;
    auto fail = [](size_t at, const std::string& problem) {
        return DataError("byte " + std::to_string(at) + ": " + problem);
    };
    auto quoted = [](char32_t c) {
        std::string utf8;
        AppendUtf8(utf8, c);
        return QuoteForMessage(utf8);
    };
    // The characters not yet closed by their "#", each with the byte it starts at.
    struct Open {
        uint32_t node;
        size_t at;
    };
    std::vector<Open> open;
    bool afterCharacter = false;
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = i;
        const int32_t decoded = utf8::Decode(text, i);
        if (decoded < 0) throw fail(at, "invalid UTF-8");
        const auto c = static_cast<char32_t>(decoded);
        if (c == U'#') {
            if (open.empty()) throw fail(at, "\"#\" closes no character");
            const Impl::BuildNode& node = t.build[open.back().node];
            // Serialize writes a character only on the path to a word.
            if (!node.End() && node.firstChild == Impl::kNone)
                throw fail(open.back().at, quoted(node.Label()) + " neither ends a word nor has children");
            open.pop_back();
            afterCharacter = false;
        } else if (c == U'.') {
            if (!afterCharacter) throw fail(at, "\".\" does not follow a character");
            t.MarkEnd(open.back().node);
            afterCharacter = false;
        } else {
            const uint32_t parent = open.empty() ? 0 : open.back().node;
            // Serialize writes each child once; a repeat would merge two subtrees silently.
            if (t.FindChild(parent, c) != Impl::kNone) throw fail(at, quoted(c) + " repeats a sibling");
            open.push_back({t.AppendChild(parent, c), at});
            afterCharacter = true;
        }
    }
    if (!open.empty())
        throw DataError("the text ends with " + std::to_string(open.size()) +
                        (open.size() == 1 ? " character" : " characters") + " not closed by \"#\" (cut short?)");
    t.lastWord.clear();
    t.lastPath.assign(1, 0);
    return trie;
}

void Tries::ForEachWord(const std::function<void(std::u32string_view)>& each) const {
    const Impl& t = Internal();
    std::u32string current;
    DepthFirst(
        t,
        [&](uint32_t node) {
            current.push_back(t.CharOf(node));
            if (t.IsEnd(node)) each(current);
        },
        [&] { current.pop_back(); });
}

std::vector<std::u32string> Tries::AllWords() const {
    std::vector<std::u32string> words;
    ForEachWord([&](std::u32string_view word) { words.emplace_back(word); });
    return words;
}

size_t Tries::WordCount() const { return Internal().wordCount; }

size_t Tries::NodeCount() const {
    const Impl& t = Internal();
    return t.frozen.load(std::memory_order_acquire) ? t.NodeTotal() : t.build.size();
}

size_t Tries::MemoryBytes() const {
    if (!impl_) return sizeof(*this);
    const Impl& t = *impl_;
    return sizeof(*this) + sizeof(Impl) + t.build.capacity() * sizeof(Impl::BuildNode) +
           t.lastWord.capacity() * sizeof(char32_t) + t.lastPath.capacity() * sizeof(uint32_t) +
           t.nodes.capacity() * sizeof(Impl::Node) + t.wideLabels.capacity() * sizeof(uint32_t) +
           t.manyChildren.capacity() * sizeof(t.manyChildren[0]) + t.symbols.capacity() * sizeof(char32_t) +
           t.wideIndex.capacity() * sizeof(t.wideIndex[0]) + t.dense.capacity() * sizeof(uint32_t) +
           t.buildIndex.size() * (sizeof(uint64_t) + sizeof(uint32_t) + 2 * sizeof(void*)) +
           t.otherSymbols.capacity() * sizeof(t.otherSymbols[0]);
}

Tries::NodeId Tries::Root() const {
    Internal().EnsureFrozen();
    return 0;
}

Tries::NodeId Tries::Step(NodeId node, char32_t c) const {
    const Impl& t = Internal();
    t.EnsureFrozen();
    if (node >= t.NodeTotal()) return kNoNode;
    return t.Child(node, c);
}

bool Tries::IsWordEnd(NodeId node) const {
    const Impl& t = Internal();
    t.EnsureFrozen();
    return node < t.NodeTotal() && t.IsEnd(node);
}

void Tries::Freeze() const { Internal().EnsureFrozen(); }

void Tries::Reserve(size_t nodes) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->EnsureThawed();
    impl_->build.reserve(nodes);
}

}  // namespace plimsy
