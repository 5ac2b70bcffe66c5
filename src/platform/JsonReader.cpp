#include "platform/JsonReader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/ColorText.h"
#include "platform/Utf8.h"

namespace plimsy {
namespace {

// Long enough to recognise a value, short enough to keep the message on one screen line.
constexpr size_t kShownTextBytes = 40;

bool IsPlainKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

size_t JsonNestingDepth(std::string_view text, size_t stopAfter) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > deepest && (deepest = depth) > stopAfter) return deepest;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

namespace {

// Builds the document as the parser reads it and stops the parser as soon as the nesting passes
// the limit. The binary formats' reader recurses once per level, so for them this is the guard
// that keeps a hostile file off the stack's end.
// It also refuses an object that gives a key twice: the document would say two things, and
// which one a reader takes (the parser keeps the last) is an accident.
class LimitedBuilder {
public:
    LimitedBuilder(Json& root, size_t maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return Put(Json(v)); }
    bool string(Json::string_t& v) { return Put(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
    bool start_object(size_t) { return Open(Json::object()); }
    bool key(Json::string_t& k) {
        if (stack_.back()->contains(k)) {
            problem_ = (paths_.back().empty() ? std::string("top level") : paths_.back()) + ": the key " +
                       DescribeJsonValue(Json(k)) + " appears twice";
            return false;
        }
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
        std::string message = e.what();
        if (auto end = message.find("] "); message.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            message = message.substr(end + 2);
        problem_ = "malformed JSON: " + message;
        return false;
    }

    const std::string& Problem() const { return problem_; }

private:
    Json* Place(Json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        Json& slot = parent[key_];
        slot = std::move(v);
        return &slot;
    }
    bool Put(Json&& v) {
        Place(std::move(v));
        return true;
    }
    bool Open(Json&& container) {
        if (stack_.size() >= maxDepth_) {
            problem_ = "malformed JSON: nested too deeply";
            return false;
        }
        // The path is only for the message about a repeated key.
        if (stack_.empty()) paths_.emplace_back();
        else if (stack_.back()->is_array()) paths_.push_back(JsonIndexPath(paths_.back(), stack_.back()->size()));
        else paths_.push_back(JsonMemberPath(paths_.back(), key_));
        stack_.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        paths_.pop_back();
        return true;
    }

    Json& root_;
    size_t maxDepth_;
    std::vector<Json*> stack_;
    std::vector<std::string> paths_;  // of each open container
    std::string key_;
    std::string problem_;
};

}  // namespace

Json ParseJson(std::string_view text, size_t maxDepth) {
    Json doc;
    LimitedBuilder builder(doc, maxDepth);
    if (!Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true))
        throw JsonError(builder.Problem().empty() ? "malformed JSON" : builder.Problem());
    return doc;
}

std::optional<Json> TryParseJson(std::string_view text, size_t maxDepth) {
    Json doc;
    LimitedBuilder builder(doc, maxDepth);
    if (!Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true)) return std::nullopt;
    return doc;
}

Json ParseCbor(std::span<const uint8_t> bytes, size_t maxDepth) {
    Json doc;
    LimitedBuilder builder(doc, maxDepth);
    if (!Json::sax_parse(bytes.begin(), bytes.end(), &builder, Json::input_format_t::cbor, true)) {
        std::string problem = builder.Problem().empty() ? "malformed CBOR" : builder.Problem();
        if (problem.rfind("malformed JSON", 0) == 0) problem.replace(0, 14, "malformed CBOR");
        throw JsonError(problem);
    }
    return doc;
}

std::string ReadJsonFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw JsonError(path + ": cannot open: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw JsonError(path + ": cannot read: " + std::strerror(errno));
    return text.str();
}

Json ParseJsonFile(const std::string& path, size_t maxDepth) {
    const std::string text = ReadJsonFileText(path);
    try {
        return ParseJson(text, maxDepth);
    } catch (const JsonError& e) {
        throw JsonError(path + ": " + e.what());
    }
}

std::string DescribeJsonValue(const Json& value) {
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    if (value.is_binary()) return "binary data";
    if (!value.is_string()) return value.dump();
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() <= kShownTextBytes) return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    size_t cut = kShownTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return Json(text.substr(0, cut)).dump(-1, ' ', false, Json::error_handler_t::replace) + "...";
}

std::string JsonMemberPath(const std::string& where, std::string_view key) {
    if (!IsPlainKey(key))
        return where + "[" + Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string JsonIndexPath(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

void JsonReader::Fail(const std::string& problem) const {
    throw JsonError((path_.empty() ? std::string("top level") : path_) + ": " + problem);
}

void JsonReader::Expected(const std::string& what) const {
    Fail("expected " + what + ", got " + DescribeJsonValue(*value_));
}

const JsonReader& JsonReader::ExpectObject() const {
    if (!value_->is_object()) Expected("an object");
    return *this;
}

const JsonReader& JsonReader::ExpectArray() const {
    if (!value_->is_array()) Expected("an array");
    return *this;
}

bool JsonReader::AsBool() const {
    if (!value_->is_boolean()) Expected("true or false");
    return value_->get<bool>();
}

int64_t JsonReader::AsInt64() const {
    if (value_->is_number_unsigned()) {
        if (value_->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            Fail("number out of range, got " + value_->dump());
        return value_->get<int64_t>();
    }
    if (value_->is_number_integer()) return value_->get<int64_t>();
    if (value_->is_number_float()) {
        // 3.0 is as good as 3; 3.5 is a mistake worth reporting.
        const double d = value_->get<double>();
        if (!(d >= -9.2e18 && d <= 9.2e18) || d != std::trunc(d)) Expected("an integer");
        return static_cast<int64_t>(d);
    }
    Expected("an integer");
}

int32_t JsonReader::AsInt() const {
    const int64_t n = AsInt64();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        Fail("number out of range, got " + value_->dump());
    return static_cast<int32_t>(n);
}

double JsonReader::AsNumber() const {
    if (!value_->is_number()) Expected("a number");
    return value_->get<double>();
}

std::string JsonReader::AsString() const {
    if (!value_->is_string()) Expected("a string");
    const auto& text = value_->get_ref<const std::string&>();
    if (!utf8::IsValid(text)) Fail("not valid UTF-8");
    return text;
}

Color JsonReader::AsColor() const {
    constexpr const char* kExpected = "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] with components 0-1";
    if (value_->is_string()) {
        if (auto c = ParseHexColor(value_->get_ref<const std::string&>())) return *c;
        Expected(kExpected);
    }
    if (!value_->is_array() || (value_->size() != 3 && value_->size() != 4)) Expected(kExpected);
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < value_->size(); ++i) {
        const Json& part = (*value_)[i];
        if (!part.is_number()) Expected(kExpected);
        const double d = part.get<double>();
        if (!(d >= 0.0 && d <= 1.0)) Expected(kExpected);
        parts[i] = static_cast<float>(d);
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

bool JsonReader::Has(std::string_view key) const { return Find(key).has_value(); }

std::optional<JsonReader> JsonReader::Find(std::string_view key) const {
    ExpectObject();
    auto it = value_->find(key);
    if (it == value_->end() || it->is_null()) return std::nullopt;
    return JsonReader(*it, JsonMemberPath(path_, key));
}

JsonReader JsonReader::Get(std::string_view key) const {
    if (auto v = Find(key)) return *v;
    throw JsonError(JsonMemberPath(path_, key) + ": missing");
}

bool JsonReader::Bool(std::string_view key, bool def) const {
    auto v = Find(key);
    return v ? v->AsBool() : def;
}

int32_t JsonReader::Int(std::string_view key, int32_t def) const {
    auto v = Find(key);
    return v ? v->AsInt() : def;
}

int64_t JsonReader::Int64(std::string_view key, int64_t def) const {
    auto v = Find(key);
    return v ? v->AsInt64() : def;
}

double JsonReader::Number(std::string_view key, double def) const {
    auto v = Find(key);
    return v ? v->AsNumber() : def;
}

float JsonReader::Float(std::string_view key, float def) const {
    auto v = Find(key);
    return v ? v->AsFloat() : def;
}

std::string JsonReader::String(std::string_view key, std::string def) const {
    auto v = Find(key);
    return v ? v->AsString() : def;
}

Color JsonReader::ColorValue(std::string_view key, Color def) const {
    auto v = Find(key);
    return v ? v->AsColor() : def;
}

}  // namespace plimsy
