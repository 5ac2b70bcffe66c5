// Reading the authoring pipeline's text files (word lists and the like). A name ending in
// ".gz" is gunzipped on the way in, so the big lists can be shipped compressed.
#pragma once

#include <string>
#include <string_view>

namespace plimsy {

class TextFile {
public:
    // The file's whole content. Throws DataError naming the problem (cannot open, corrupt or
    // truncated gzip data, ...); callers add the file name.
    static std::string Read(const std::string& path);
    // Gunzips data of one or more concatenated gzip members.
    static std::string Gunzip(std::string_view data);
};

}  // namespace plimsy
