// Where the shipped data (data/) is found at run time: $PLIMSY_DATA_DIR when set, else the
// data folder of the build's source tree, else "data" in the working folder.
#pragma once

#include <string>

namespace plimsy {

class ShellData {
public:
    static std::string DataDir();
};

}  // namespace plimsy
