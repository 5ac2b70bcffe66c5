// Text is handled as characters (Unicode code points), never as bytes: a letter such as "å"
// or "ß" is one tile and one prefix-tree step. Records and files hold UTF-8; these helpers
// convert at the edges.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "LevelGeneration/Types.h"

namespace plimsy {

// Invalid UTF-8 bytes decode as U+FFFD each, so bad input can never form a real letter.
std::u32string Utf8ToU32(std::string_view utf8);
std::string U32ToUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);
// Number of characters (code points) in UTF-8 text.
size_t CharCount(std::string_view utf8);
bool IsValidUtf8(std::string_view utf8);
// The i-th character as UTF-8 text (empty when i is out of range).
std::string CharAt(std::string_view utf8, size_t index);
// Lower case by full Unicode rules in the root locale ("Ä" -> "ä"; "ß" stays "ß").
std::string ToLowerUnicode(std::string_view utf8);
std::string ToUpperUnicode(std::string_view utf8);

// Where no face can draw the capital sharp s (U+1E9E), a tile shows the small one instead.
enum class SharpSCapital { Capital, Small };
// The capitals a player sees for stored lower-case text, by the case rules of the language's
// locale and always one character for one character, because each letter is a tile: a letter
// whose full upper case is longer (ß -> "SS", ŉ -> "ʼN") takes its single-character capital or
// stays as it is. Accented letters keep their precomposed capitals (å -> Å, not A + ring).
std::string TileCapitals(std::string_view utf8, LanguageCode language, SharpSCapital sharpS = SharpSCapital::Capital);

// Splits at line feeds; keeps empty pieces.
std::vector<std::string_view> SplitLines(std::string_view text);
std::string_view Trim(std::string_view text);
bool IsUnicodeWhiteSpace(char32_t c);

}  // namespace plimsy
