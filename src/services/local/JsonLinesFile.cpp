#include "JsonLinesFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace plimsy {

JsonLinesFile::JsonLinesFile(const std::string& folder, const std::string& fileName)
    : path_((std::filesystem::path(folder) / fileName).string()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("Could not create the report folder " + folder + ": " + ec.message());
}

void JsonLinesFile::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    // Non-blocking, so a pipe in the file's place cannot stall the game at its first report;
    // only a regular file (links followed) takes the line.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        Log::Error("Could not open the report file " + path_ + ": " + std::strerror(errno));
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Log::Error("Could not open the report file " + path_ + ": not a regular file; left alone");
        return;
    }
    const std::string text = line + '\n';
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Log::Error("Could not write the report file " + path_ + ": " + std::strerror(errno));
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

}  // namespace plimsy
