// One append-only JSON-lines file shared by the reporting sinks: a line is written whole and
// flushed, so a crash loses at most the line being written.
#pragma once

#include <mutex>
#include <string>

namespace plimsy {

class JsonLinesFile {
public:
    // folder is created when missing; failures to open are logged once per line, never thrown.
    JsonLinesFile(const std::string& folder, const std::string& fileName);
    void Append(const std::string& line);
    const std::string& Path() const { return path_; }

private:
    std::mutex mutex_;
    std::string path_;
};

}  // namespace plimsy
