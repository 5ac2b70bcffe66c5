// Runs a built command-line program with arguments and optional standard input, capturing
// its exit code, standard output and standard error.
#pragma once

#include <string>
#include <vector>

namespace plimsy::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

CliResult RunCli(const std::string& program, const std::vector<std::string>& args, const std::string& input = {});
// plimsy-author from the build's bin folder.
CliResult RunAuthor(const std::vector<std::string>& args, const std::string& input = {});
// A fresh empty folder under the system's temporary folder, removed at process exit.
std::string TempDir();
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);

}  // namespace plimsy::test
