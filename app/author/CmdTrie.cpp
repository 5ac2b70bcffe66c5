// plimsy-author trie: the prefix tree's stored text form, both ways. "serialize" turns a word
// list into the text a level stores its bonus words in; "words" lists the words such a text
// holds, in the tree's depth-first order; only text that "serialize" could have written.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "AuthorCommon.h"
#include "LevelGeneration/DataError.h"
#include "LevelGeneration/Quote.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/Tries.h"

namespace plimsy::author {
namespace {

std::string ReadInput(const std::string& file) { return file.empty() ? ReadStdin() : ReadFileOrThrow(file); }

void RunSerialize(const std::string& file) {
    const std::string text = ReadInput(file);
    const std::string name = file.empty() ? "<stdin>" : file;
    Tries trie;
    size_t lineNumber = 0;
    for (std::string_view line : SplitLines(text)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // The text form marks word ends with "." and closes nodes with "#"; a word holding
        // either would come back as different words.
        if (line.find_first_of(".#") != std::string_view::npos)
            throw AuthorError(name + ": line " + std::to_string(lineNumber) + ": " + QuoteForMessage(line) +
                              " holds \".\" or \"#\", which the serialized form cannot store");
        trie.Add(line);
    }
    std::cout << trie.Serialize() << "\n";
}

void RunWords(const std::string& file) {
    std::string text = ReadInput(file);
    const std::string name = file.empty() ? "<stdin>" : file;
    // Every well-formed text ends with "#", so trailing white space is never part of it.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    Tries trie;
    try {
        trie = Tries::ReadSerialized(text);
    } catch (const DataError& e) {
        throw AuthorError(name + ": " + e.what());
    }
    text = {};
    // The words of a deep tree add up to far more than the tree (quadratic in a chain), so
    // they go out as they are walked, through a buffer of bounded size.
    constexpr size_t kFlushAt = 1 << 16;
    std::string out;
    out.reserve(kFlushAt * 2);
    trie.ForEachWord([&](std::u32string_view word) {
        for (char32_t c : word) AppendUtf8(out, c);
        out += '\n';
        if (out.size() >= kFlushAt) {
            std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    });
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
}

const bool registered = RegisterCommand([](CLI::App& app) {
    CLI::App* trie = app.add_subcommand("trie", "Prefix trees in the text form levels store them in");
    trie->require_subcommand(1);

    auto serializeFile = std::make_shared<std::string>();
    CLI::App* serialize = trie->add_subcommand("serialize",
                                               "Words, one per line and added in that order, to the serialized text");
    serialize->add_option("FILE", *serializeFile, "Word list (standard input without it)");
    serialize->callback([serializeFile] { RunSerialize(*serializeFile); });

    auto wordsFile = std::make_shared<std::string>();
    CLI::App* words = trie->add_subcommand("words", "The words a serialized text holds, one per line");
    words->add_option("FILE", *wordsFile, "Serialized text (standard input without it)");
    words->callback([wordsFile] { RunWords(*wordsFile); });
});

}  // namespace
}  // namespace plimsy::author
