#include "LevelGeneration/Tries.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "LevelGeneration/Text.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

Tries Build(const std::vector<std::string>& words) {
    Tries t;
    for (const auto& w : words) t.Add(std::string_view(w));
    return t;
}

std::vector<std::string> Utf8Words(const Tries& t) {
    std::vector<std::string> out;
    for (const auto& w : t.AllWords()) out.push_back(U32ToUtf8(w));
    return out;
}

// The plainest possible tree with insertion-ordered children, to check the compact one against.
struct ReferenceNode {
    std::vector<std::pair<char32_t, ReferenceNode>> children;
    bool end = false;
    ReferenceNode& Child(char32_t c) {
        for (auto& [label, node] : children)
            if (label == c) return node;
        children.emplace_back(c, ReferenceNode{});
        return children.back().second;
    }
    void Serialize(std::string& out) const {
        for (const auto& [label, node] : children) {
            AppendUtf8(out, label);
            if (node.end) out += '.';
            node.Serialize(out);
            out += '#';
        }
    }
};

TEST(TriesTest, SerializesDepthFirstInInsertionOrder) {
    const struct {
        std::vector<std::string> words;
        std::string text;
    } cases[] = {
        {{"ant", "ants", "and"}, "ant.s.##d.###"},
        {{"a"}, "a.#"},
        {{}, ""},
        {{"b", "a", "ba"}, "b.a.##a.#"},
        // Letters are characters: å is one step, written as its UTF-8 bytes.
        {{"å", "ås"}, "å.s.##"},
    };
    for (const auto& c : cases) {
        const Tries t = Build(c.words);
        EXPECT_EQ(t.Serialize(), c.text);
        std::string appended = "x";
        Tries::Serialize(t, appended);
        EXPECT_EQ(appended, "x" + c.text);
    }
}

TEST(TriesTest, FindsWordsAndPrefixes) {
    Tries t = Build({"ants"});
    EXPECT_TRUE(t.FindWord("ants"));
    EXPECT_FALSE(t.FindWord("ant"));  // a proper prefix that was never added
    EXPECT_TRUE(t.FindPrefix("ant"));
    EXPECT_TRUE(t.FindPrefix(""));
    EXPECT_FALSE(t.FindWord(""));
    EXPECT_FALSE(t.FindPrefix("antsy"));
    EXPECT_FALSE(t.FindWord("Ants"));  // no case folding
    t.Add(std::string_view(""));       // changes nothing
    EXPECT_EQ(t.WordCount(), 1u);
    EXPECT_EQ(t.NodeCount(), 5u);  // root + a n t s
}

TEST(TriesTest, SingleLetterRoundTrip) {
    Tries t;
    Tries::Deserialize("a.#", t);
    EXPECT_TRUE(t.FindWord("a"));
    EXPECT_TRUE(t.FindPrefix(""));
    EXPECT_EQ(t.Serialize(), "a.#");
}

TEST(TriesTest, MultiByteLettersAreSingleSteps) {
    const Tries t = Build({"fåß", "café"});
    EXPECT_EQ(t.NodeCount(), 1u + 3u + 4u);
    Tries::NodeId n = t.Step(t.Root(), U'f');
    n = t.Step(n, U'å');
    ASSERT_NE(n, Tries::kNoNode);
    n = t.Step(n, U'ß');
    EXPECT_TRUE(t.IsWordEnd(n));
    EXPECT_TRUE(t.FindWord(U"café"));
    EXPECT_TRUE(t.FindWord("café"));
    // Half a letter is not a prefix: the lead byte of é decodes as U+FFFD.
    EXPECT_FALSE(t.FindPrefix(std::string_view("caf\xC3", 4)));
    EXPECT_EQ(t.Step(Tries::kNoNode, U'a'), Tries::kNoNode);
}

TEST(TriesTest, SwedishTreeRoundTrips) {
    const std::vector<std::string> words = {"får", "fårö", "äng", "ö", "öl", "ända", "åsna", "fä"};
    const Tries t = Build(words);
    Tries back;
    Tries::Deserialize(t.Serialize(), back);
    EXPECT_EQ(back.Serialize(), t.Serialize());
    EXPECT_EQ(Utf8Words(back), Utf8Words(t));
    EXPECT_EQ(Utf8Words(t), (std::vector<std::string>{"får", "fårö", "fä", "äng", "ända", "ö", "öl", "åsna"}));
}

TEST(TriesTest, RandomWordsMatchReference) {
    const std::u32string alphabet = U"abcåéß";
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        Tries t;
        std::set<std::u32string> words, prefixes;
        ReferenceNode reference;
        const int count = std::uniform_int_distribution<int>(0, 300)(rng);
        for (int i = 0; i < count; ++i) {
            std::u32string w;
            const int len = std::uniform_int_distribution<int>(1, 6)(rng);
            for (int k = 0; k < len; ++k) w += alphabet[rng() % alphabet.size()];
            t.Add(w);
            words.insert(w);
            ReferenceNode* node = &reference;
            for (size_t k = 0; k < w.size(); ++k) {
                prefixes.insert(w.substr(0, k + 1));
                node = &node->Child(w[k]);
            }
            node->end = true;
            // Reads in the middle of adding: in the build form, and frozen and then thawed.
            if (i % 97 == 0) {
                EXPECT_TRUE(t.FindWord(w));
                t.Freeze();
                EXPECT_TRUE(t.FindWord(w));
            }
        }
        std::string expected;
        reference.Serialize(expected);
        ASSERT_EQ(t.Serialize(), expected);
        EXPECT_EQ(t.WordCount(), words.size());
        EXPECT_EQ(t.NodeCount(), prefixes.size() + 1);
        const auto all = t.AllWords();
        EXPECT_EQ(std::set<std::u32string>(all.begin(), all.end()), words);
        Tries back;
        Tries::Deserialize(expected, back);
        for (int probe = 0; probe < 200; ++probe) {
            std::u32string w;
            const int len = std::uniform_int_distribution<int>(0, 4)(rng);
            for (int k = 0; k < len; ++k) w += alphabet[rng() % alphabet.size()];
            // t is frozen (it was serialized); back is still in its build form.
            for (const Tries* tree : {&t, &back}) {
                EXPECT_EQ(tree->FindWord(w), words.count(w) > 0);
                EXPECT_EQ(tree->FindPrefix(w), w.empty() || prefixes.count(w) > 0);
            }
        }
        EXPECT_EQ(back.Serialize(), expected);
        // What Serialize writes, the strict reader takes, word for word and in order.
        EXPECT_EQ(Tries::ReadSerialized(expected).AllWords(), all);
    }
}

TEST(TriesTest, DeserializeTakesOnlyWhatDotsAdd) {
    Tries t;
    // "#" on the empty text is ignored; text that never reaches "." adds nothing.
    Tries::Deserialize("#ab##c.#", t);
    EXPECT_EQ(Utf8Words(t), (std::vector<std::string>{"c"}));
    EXPECT_FALSE(t.FindPrefix("a"));
    // Into a tree that already has words: the new ones join in, existing order kept.
    Tries::Deserialize("b.#c.a.##", t);
    EXPECT_EQ(t.Serialize(), "c.a.##b.#");
    Tries::Deserialize("", t);
    EXPECT_EQ(t.WordCount(), 3u);
}

TEST(TriesTest, RefusesWordsTheTextFormCannotHold) {
    LogCapture log;
    Tries t = Build({"a.b", "c#", "ok"});
    EXPECT_EQ(Utf8Words(t), (std::vector<std::string>{"ok"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Word not added, it holds \".\" or \"#\": a.b"));
}

TEST(TriesTest, CopiesAreIndependentAndMovedFromIsEmpty) {
    Tries a = Build({"one"});
    a.Freeze();
    Tries b = a;
    b.Add(std::string_view("two"));
    EXPECT_FALSE(a.FindWord("two"));
    EXPECT_TRUE(b.FindWord("one"));
    Tries c = std::move(b);
    EXPECT_TRUE(c.FindWord("two"));
    EXPECT_EQ(b.WordCount(), 0u);  // NOLINT(bugprone-use-after-move): documented as empty
    EXPECT_EQ(b.Serialize(), "");
    b.Add(std::string_view("back"));
    EXPECT_TRUE(b.FindWord("back"));
    c.CreateRoot();
    EXPECT_EQ(c.WordCount(), 0u);
    EXPECT_FALSE(c.FindPrefix("t"));
}

TEST(TriesTest, AlphabetBeyondSixteenBits) {
    // More distinct characters than fit a 16-bit label: three-letter words over 70,000 of them.
    Tries t;
    std::vector<std::u32string> words;
    for (char32_t i = 0; i < 70000; i += 3) {
        const char32_t base = 0x10000 + i;
        words.push_back({base, base + 1, base + 2});
        t.Add(words.back());
    }
    t.Add(std::u32string_view(U"abc"));
    EXPECT_TRUE(t.FindWord(words[1234]));
    EXPECT_TRUE(t.FindWord(U"abc"));
    EXPECT_FALSE(t.FindWord(std::u32string{words[5][0], words[6][1], words[5][2]}));
    Tries back;
    Tries::Deserialize(t.Serialize(), back);
    EXPECT_EQ(back.AllWords(), t.AllWords());
}

}  // namespace
}  // namespace plimsy
