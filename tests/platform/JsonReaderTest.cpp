// The typed JSON reader every loader is built on: what each read accepts, the one-line message
// naming the field's path when it refuses, and the nesting limit for text and CBOR.
#include "platform/JsonReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ColorText.h"
#include "platform/Utf8.h"

namespace plimsy {
namespace {

std::string ErrorOf(const std::string& text, const std::function<void(const JsonReader&)>& read) {
    try {
        const Json doc = ParseJson(text);
        read(JsonReader(doc));
    } catch (const JsonError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(JsonReaderTest, RefusalsNameThePathAndShowTheValueOnOneLine) {
    const auto price = [](const JsonReader& r) {
        r.Get("items").Elements([](const JsonReader& item) { item.Get("price").RequireInt("amount"); });
    };
    const struct {
        std::string text;
        std::function<void(const JsonReader&)> read;
        std::string expected;
    } cases[] = {
        {R"({"items":[{"price":{"amount":1}},{"price":{"amount":2}},{"price":{"amount":3}},{"price":{"amount":"abc"}}]})",
         price, R"(items[3].price.amount: expected an integer, got "abc")"},
        {R"({"items":[{"price":{"amount":"a\nb\"c"}}]})", price,
         R"(items[0].price.amount: expected an integer, got "a\nb\"c")"},
        {R"({"items":[{"price":{}}]})", price, "items[0].price.amount: missing"},
        {R"({"items":[{"price":{"amount":null}}]})", price, "items[0].price.amount: missing"},
        {R"({"items":{}})", price, "items: expected an array, got an object"},
        {R"([])", price, "top level: expected an object, got an array"},
        {R"({"n":3.5})", [](const JsonReader& r) { r.Int("n", 0); }, "n: expected an integer, got 3.5"},
        {R"({"n":3000000000})", [](const JsonReader& r) { r.Int("n", 0); }, "n: number out of range, got 3000000000"},
        {R"({"n":18446744073709551615})", [](const JsonReader& r) { r.Int64("n", 0); }, "n: number out of range"},
        {R"({"b":1})", [](const JsonReader& r) { r.Bool("b", false); }, "b: expected true or false, got 1"},
        {R"({"s":7})", [](const JsonReader& r) { r.String("s"); }, "s: expected a string, got 7"},
        {R"({"c":"#12"})", [](const JsonReader& r) { r.ColorValue("c", {}); }, R"(c: expected a colour "#RRGGBB")"},
        {R"({"c":[0,128,255]})", [](const JsonReader& r) { r.ColorValue("c", {}); }, "c: expected a colour"},
        {R"({"m":{"a.b":{"x":true}}})",
         [](const JsonReader& r) {
             r.ForEachMember("m", [](const std::string&, const JsonReader& v) { v.RequireInt("x"); });
         },
         R"(m["a.b"].x: expected an integer, got true)"},
        {R"({"s":")" + std::string(100, 'x') + R"("})", [](const JsonReader& r) { r.Int("s", 0); },
         "got \"" + std::string(40, 'x') + "\"..."},
        {"{", [](const JsonReader&) {}, "malformed JSON: parse error"},
        {"{} {}", [](const JsonReader&) {}, "malformed JSON: parse error"},
        // The parser would keep the last of two equal keys; which one a reader meant is unknown.
        {R"({"a":1,"a":2})", [](const JsonReader&) {}, R"(top level: the key "a" appears twice)"},
        {R"({"m":{"a.b":[{},{"k":1,"k\n":2,"k":3}]}})", [](const JsonReader&) {},
         R"(m["a.b"][1]: the key "k" appears twice)"},
        {R"({"a":{"x":1},"b":{"x":1},"l":[{"x":1},{"x":1}]})", [](const JsonReader& r) { r.RequireString("a"); },
         "a: expected a string"},
    };
    for (const auto& c : cases) {
        const std::string message = ErrorOf(c.text, c.read);
        EXPECT_NE(message.find(c.expected), std::string::npos)
            << "expected: " << c.expected << "\n     got: " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // A CBOR byte string could be megabytes; it is named, not shown.
    const Json blob = Json::binary(std::vector<uint8_t>(100000, 7));
    try {
        JsonReader(blob, "photo").AsInt();
        ADD_FAILURE() << "a byte string read as an integer";
    } catch (const JsonError& e) {
        EXPECT_STREQ(e.what(), "photo: expected an integer, got binary data");
    }
}

TEST(JsonReaderTest, MissingAndNullKeepTheDefaultWholeRealsCount) {
    const Json doc = ParseJson(R"({"a":null,"n":3.0,"f":0.25,"s":"x","t":true,"c":"#FF000080","list":[1,2]})");
    const JsonReader r(doc);
    EXPECT_EQ(r.Int("a", 7), 7);
    EXPECT_EQ(r.Int("absent", 8), 8);
    EXPECT_EQ(r.String("absent", "d"), "d");
    EXPECT_EQ(r.Int("n", 0), 3);
    EXPECT_FLOAT_EQ(r.Float("f", 0), 0.25f);
    EXPECT_EQ(r.String("s"), "x");
    EXPECT_TRUE(r.Bool("t", false));
    EXPECT_EQ(r.ColorValue("c", {}), (Color{1, 0, 0, 128 / 255.f}));
    EXPECT_FALSE(r.Has("a"));
    std::vector<int> list;
    r.ForEach("list", [&](const JsonReader& v) { list.push_back(v.AsInt()); });
    r.ForEach("absent", [&](const JsonReader&) { ADD_FAILURE() << "an absent list has no elements"; });
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
}

TEST(JsonReaderTest, NestingIsLimitedForTextAndCbor) {
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(ParseJson(nested(kJsonMaxNesting)));
    for (size_t depth : {kJsonMaxNesting + 1, size_t{100000}}) {
        try {
            ParseJson(nested(depth));
            ADD_FAILURE() << "accepted a nesting of " << depth;
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), "malformed JSON: nested too deeply");
        }
        EXPECT_FALSE(TryParseJson(nested(depth)));
    }
    EXPECT_EQ(JsonNestingDepth(R"({"a":"[[[[","b":[[]]})"), 3u);

    // A CBOR array of one element is 0x81; a million of them would recurse the reader a million deep.
    std::vector<uint8_t> deep(1000000, 0x81);
    deep.push_back(0xF6);
    EXPECT_THROW(ParseCbor(deep), JsonError);
    const std::vector<uint8_t> shallow = Json::to_cbor(Json::parse(R"({"a":[1,{"b":null}]})"));
    EXPECT_EQ(ParseCbor(shallow), Json::parse(R"({"a":[1,{"b":null}]})"));
    const std::vector<uint8_t> cut(shallow.begin(), shallow.end() - 1);
    EXPECT_THROW(ParseCbor(cut), JsonError);
}

TEST(Utf8Test, DecodesStrictlyAndStepsOverEachBadByte) {
    const struct {
        std::string text;
        std::vector<int32_t> decoded;
    } cases[] = {
        {"a\xC3\xA5\xE2\x82\xAC\xF0\x9F\x98\x80", {'a', 0xE5, 0x20AC, 0x1F600}},
        {"\xC0\xAF", {-1, -1}},                  // overlong
        {"\xED\xA0\x80", {-1, -1, -1}},          // surrogate
        {"\xF4\x90\x80\x80", {-1, -1, -1, -1}},  // past U+10FFFF
        {"\xE2\x82", {-1, -1}},                  // cut off
        {"\xE2\x82x", {-1, -1, 'x'}},
        {"\x80\xFF", {-1, -1}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> decoded;
        for (size_t i = 0; i < c.text.size();) decoded.push_back(utf8::Decode(c.text, i));
        EXPECT_EQ(decoded, c.decoded) << ::testing::PrintToString(c.text);
        EXPECT_EQ(utf8::IsValid(c.text), c.decoded.end() == std::find(c.decoded.begin(), c.decoded.end(), -1));
    }
    EXPECT_EQ(utf8::SequenceLength("\xE2\x82\xAC", 0), 3u);
    EXPECT_EQ(utf8::SequenceLength("\xE2\x82", 0), 0u);
}

TEST(ColorTextTest, ReadsSixAndEightDigitHexOnly) {
    const struct {
        const char* text;
        std::optional<Color> color;
    } cases[] = {
        {"#FF8000", Color{1, 128 / 255.f, 0, 1}},
        {"#ff800040", Color{1, 128 / 255.f, 0, 64 / 255.f}},
        {"#FF80", std::nullopt},
        {"FF8000", std::nullopt},
        {"#GG8000", std::nullopt},
        {"#+F8000", std::nullopt},
        {"#FF8000 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHexColor(c.text), c.color) << c.text;
}

}  // namespace
}  // namespace plimsy
