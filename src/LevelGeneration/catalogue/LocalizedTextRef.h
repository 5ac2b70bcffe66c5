// A reference into the localisation tables: the table, the entry key and how many format
// arguments the entry takes. The texts themselves live in the tables, not in catalogue data.
#pragma once

#include <cstdint>
#include <string>

namespace plimsy {

struct LocalizedTextRef {
    std::string table;
    std::string key;
    int32_t arguments = 0;

    bool IsEmpty() const { return key.empty(); }
};

}  // namespace plimsy
