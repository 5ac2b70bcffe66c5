// Reading data files and request bodies written in JSON: one parse with a nesting limit, and
// typed reads of fields by name that fail with one line naming the field's path and what was
// found, e.g. `items[3].price.amount: expected an integer, got "abc"`. A loader adds its file
// name in front (ParseJsonFile does that for the parse itself).
//
//   const Json doc = ParseJson(text);
//   const JsonReader root(doc);
//   item.name = root.RequireString("name");
//   item.price = root.Int("price", 0);                 // absent or null: the default
//   root.ForEach("tags", [&](const JsonReader& tag) { item.tags.push_back(tag.AsString()); });
//
// Every failure is a JsonError (a std::runtime_error); loaders that own an error type of their
// own translate it once at their entry point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Color.h"
#include "platform/JsonError.h"

namespace plimsy {

using Json = nlohmann::json;

// Shipped data nests about fifteen deep; a far deeper document is broken or hostile, and
// refusing it up front keeps the recursive parts of the parser off the stack's end.
inline constexpr size_t kJsonMaxNesting = 64;

// The deepest nesting of arrays and objects in text (strings skipped), stopping early once it
// passes stopAfter.
size_t JsonNestingDepth(std::string_view text, size_t stopAfter = std::numeric_limits<size_t>::max());

// Parses a whole document; "malformed JSON: ..." on a syntax fault or deeper nesting.
Json ParseJson(std::string_view text, size_t maxDepth = kJsonMaxNesting);
// The same for CBOR ("malformed CBOR: ..."): the binary reader recurses once per level, and the
// limit stops it before it goes deep.
Json ParseCbor(std::span<const uint8_t> bytes, size_t maxDepth = kJsonMaxNesting);
// As ParseJson, or std::nullopt (no exception) for callers that fall back quietly.
std::optional<Json> TryParseJson(std::string_view text, size_t maxDepth = kJsonMaxNesting);

// The file's bytes; "PATH: cannot open: reason" when it cannot be read.
std::string ReadJsonFileText(const std::string& path);
// Reads and parses a file; every message starts with the path.
Json ParseJsonFile(const std::string& path, size_t maxDepth = kJsonMaxNesting);

// A value as an error message shows it: strings quoted with JSON escapes (so a newline never
// splits the one-line message) and cut short, numbers and literals as written, containers by kind.
std::string DescribeJsonValue(const Json& value);

// "where.key", or "key" at the top level.
std::string JsonMemberPath(const std::string& where, std::string_view key);
// "where[i]".
std::string JsonIndexPath(const std::string& where, size_t index);

// One value of a parsed document and the path that leads to it. It refers into the document,
// which must outlive it.
class JsonReader {
public:
    explicit JsonReader(const Json& value, std::string path = {}) : value_(&value), path_(std::move(path)) {}

    const Json& Value() const { return *value_; }
    const std::string& Path() const { return path_; }

    // Throws "path: problem" ("top level: problem" for the root).
    [[noreturn]] void Fail(const std::string& problem) const;
    // Throws "path: expected WHAT, got VALUE".
    [[noreturn]] void Expected(const std::string& what) const;

    // --- this value ---
    const JsonReader& ExpectObject() const;
    const JsonReader& ExpectArray() const;
    bool AsBool() const;
    // Integers; a real number that is whole (3.0) counts, 3.5 does not.
    int32_t AsInt() const;
    int64_t AsInt64() const;
    double AsNumber() const;
    float AsFloat() const { return static_cast<float>(AsNumber()); }
    // Text, which must be valid UTF-8.
    std::string AsString() const;
    // A colour: "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] with components 0-1.
    Color AsColor() const;

    // --- members of this object; a member that is absent or null is missing ---
    bool Has(std::string_view key) const;
    std::optional<JsonReader> Find(std::string_view key) const;
    // The member, or "path.key: missing".
    JsonReader Get(std::string_view key) const;

    bool Bool(std::string_view key, bool def) const;
    int32_t Int(std::string_view key, int32_t def) const;
    int64_t Int64(std::string_view key, int64_t def) const;
    double Number(std::string_view key, double def) const;
    float Float(std::string_view key, float def) const;
    std::string String(std::string_view key, std::string def = {}) const;
    Color ColorValue(std::string_view key, Color def) const;

    bool RequireBool(std::string_view key) const { return Get(key).AsBool(); }
    int32_t RequireInt(std::string_view key) const { return Get(key).AsInt(); }
    int64_t RequireInt64(std::string_view key) const { return Get(key).AsInt64(); }
    double RequireNumber(std::string_view key) const { return Get(key).AsNumber(); }
    std::string RequireString(std::string_view key) const { return Get(key).AsString(); }

    // --- arrays and objects of elements ---
    // Calls each(const JsonReader&) for every element of this array.
    template <class F>
    void Elements(F&& each) const {
        ExpectArray();
        for (size_t i = 0; i < value_->size(); ++i) each(JsonReader((*value_)[i], JsonIndexPath(path_, i)));
    }
    // As Elements, for the member key; nothing when it is missing.
    template <class F>
    void ForEach(std::string_view key, F&& each) const {
        if (auto list = Find(key)) list->Elements(each);
    }
    // Calls each(const std::string& name, const JsonReader&) for every member of this object.
    template <class F>
    void Members(F&& each) const {
        ExpectObject();
        for (const auto& [name, v] : value_->items()) each(name, JsonReader(v, JsonMemberPath(path_, name)));
    }
    template <class F>
    void ForEachMember(std::string_view key, F&& each) const {
        if (auto object = Find(key)) object->Members(each);
    }

private:
    const Json* value_;
    std::string path_;
};

}  // namespace plimsy
