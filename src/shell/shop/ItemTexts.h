// The item texts the shop and the reward screens show, kept up to date with the locale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plimsy {

class Item;
class Text;

class ItemTexts {
public:
    static constexpr const char* kNotSet = "NOT SET";

    // The embedded title ("150 Gems"); a deposit embeds multiplier × its amount.
    static void ShowEmbeddedTitle(Text& text, const Item& item, int32_t multiplier);
    static void ShowTitle(Text& text, const Item& item);
    // The format arguments of the embedded title.
    static std::vector<std::string> EmbeddedArguments(const Item& item, int32_t multiplier);
    // A fixed text from the tables (table "Shop" unless given), following the locale.
    static void ShowEntry(Text& text, const std::string& key, std::vector<std::string> arguments = {},
                          const std::string& table = "Shop");
};

}  // namespace plimsy
