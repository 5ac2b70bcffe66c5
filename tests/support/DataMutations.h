// Seeded mutation of data files for the loaders' robustness tests: start from real files, break
// them the ways files get broken (flipped bytes, cut-off ends, pasted junk, deep nesting, odd
// UTF-8, a field of the wrong type) and hand every mutant to the loader under test. The seed
// is fixed so a failure repeats; the run is bounded in cases and in time.
//
//   MutationRun run(0x5eed, 3000);
//   run.Each(seeds, [](std::string_view text) { ExpectClearOutcome([&] { LevelFromJson(text); }); });
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <typeinfo>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace plimsy::testing {

inline std::string ReadSeedFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open seed file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class MutationRun {
public:
    // At most cases mutants in all, and no new one once budget has passed.
    MutationRun(uint32_t seed, size_t cases, std::chrono::seconds budget = std::chrono::seconds(60))
        : rng_(seed), cases_(cases), budget_(budget) {}

    // Calls each(mutant) for mutants of the seeds in turn; returns how many ran.
    size_t Each(const std::vector<std::string>& seeds, const std::function<void(const std::string&)>& each) {
        const auto start = std::chrono::steady_clock::now();
        size_t ran = 0;
        for (; ran < cases_ && std::chrono::steady_clock::now() - start < budget_; ++ran) {
            const std::string& seed = seeds[ran % seeds.size()];
            const std::string mutant = Mutate(seed);
            each(mutant);
            if (::testing::Test::HasFatalFailure()) break;
        }
        return ran;
    }

    std::string Mutate(const std::string& seed) {
        std::string text = seed;
        const size_t rounds = 1 + Pick(3);
        for (size_t i = 0; i < rounds; ++i) MutateOnce(text);
        return text;
    }

private:
    size_t Pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    void MutateOnce(std::string& text) {
        static const char* const kOddUtf8[] = {
            "\xC0\xAF",          // overlong slash
            "\xED\xA0\x80",      // surrogate half
            "\xF4\x90\x80\x80",  // past U+10FFFF
            "\xE2\x82",          // cut-off sequence
            "\x80",              // lone continuation
            "\xFF\xFE",          // never valid
            "\xEF\xBF\xBD",      // a real replacement character
            "\\ud800",           // escaped lone surrogate
            "\\u0000",
        };
        static const char* const kTokens[] = {
            "null",  "true", "-1",  "0",    "2147483648", "-2147483649", "18446744073709551616",
            "1e400", "-0.5", "3.5", "\"\"", "\"a\\nb\"",  "[]",          "{}",
            ",",     ":",    "\"",  "}",    "]"};
        const size_t at = Pick(text.size() + 1);
        // A third of the mutants keep the document well-formed and change one value's type.
        switch (Pick(text.empty() ? 3 : 12)) {
            case 0: text.insert(at, kOddUtf8[Pick(std::size(kOddUtf8))]); break;
            case 1: text.insert(at, kTokens[Pick(std::size(kTokens))]); break;
            case 2: {
                // Deep nesting, sometimes past any limit, sometimes just under it.
                const size_t depth = Pick(2) ? 60 + Pick(10) : 1000 + Pick(20000);
                const bool objects = Pick(2);
                std::string open, close;
                for (size_t i = 0; i < depth; ++i) {
                    open += objects ? "{\"k\":" : "[";
                    close += objects ? "}" : "]";
                }
                text.insert(at, open + "1" + (Pick(4) ? close : std::string()));
                break;
            }
            case 3: text[Pick(text.size())] ^= static_cast<char>(1u << Pick(8)); break;
            case 4: text[Pick(text.size())] = static_cast<char>(Pick(256)); break;
            case 5: text.resize(Pick(text.size())); break;
            case 6: {
                const size_t from = Pick(text.size()), length = 1 + Pick(std::min<size_t>(64, text.size() - from));
                text.erase(from, length);
                break;
            }
            case 7: {
                const size_t from = Pick(text.size()), length = 1 + Pick(std::min<size_t>(64, text.size() - from));
                text.insert(Pick(text.size() + 1), text.substr(from, length));
                break;
            }
            default: ReplaceValue(text); break;
        }
    }

    // Most byte damage stops at the parser; replacing one value of the document with a value
    // of another type reaches the loader's own reading.
    void ReplaceValue(std::string& text) {
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded()) return;
        std::vector<nlohmann::json*> values;
        std::function<void(nlohmann::json&)> collect = [&](nlohmann::json& v) {
            values.push_back(&v);
            if (v.is_structured())
                for (auto& child : v) collect(child);
        };
        collect(doc);
        static const nlohmann::json kReplacements[] = {
            nullptr,
            true,
            -1,
            0,
            3.5,
            1e300,
            -2147483648LL,
            4294967296LL,
            "",
            "abc",
            "line\nbreak\"quote",
            nlohmann::json::array(),
            nlohmann::json::object(),
            nlohmann::json::array({1, "x", nullptr}),
            nlohmann::json::object({{"x", -5}, {"y", "7"}}),
            "#GGHHII",
            "#12345",
            "Brutal",
        };
        *values[Pick(values.size())] = kReplacements[Pick(std::size(kReplacements))];
        text = doc.dump(Pick(2) ? -1 : 2, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    std::mt19937 rng_;
    size_t cases_;
    std::chrono::seconds budget_;
};

// A loader given a mutant either succeeds or refuses with a message that is one line (no value
// can split it) and says something; any other exception is a fault.
template <class Error>
void ExpectClearOutcome(const std::function<void()>& load, const std::string& mutant) {
    try {
        load();
    } catch (const Error& e) {
        const std::string message = e.what();
        EXPECT_FALSE(message.empty()) << "empty message for " << ::testing::PrintToString(mutant.substr(0, 200));
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "escaped " << typeid(e).name() << ": " << e.what() << " for "
                      << ::testing::PrintToString(mutant.substr(0, 200));
    }
}

// The same for loaders that report a refusal as a returned message rather than throwing.
inline void ExpectClearMessage(const std::function<std::optional<std::string>()>& load, const std::string& mutant) {
    try {
        if (auto message = load()) {
            EXPECT_FALSE(message->empty());
            EXPECT_EQ(message->find('\n'), std::string::npos) << *message;
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "escaped " << typeid(e).name() << ": " << e.what() << " for "
                      << ::testing::PrintToString(mutant.substr(0, 200));
    }
}

}  // namespace plimsy::testing
