#include "TextFile.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataError.h"

namespace plimsy {

namespace {

// Far above any word list, low enough that a hostile archive cannot exhaust memory.
constexpr size_t kMaxUncompressed = size_t{1} << 30;

bool EndsWithGz(const std::string& path) { return path.size() >= 3 && path.compare(path.size() - 3, 3, ".gz") == 0; }

}  // namespace

std::string TextFile::Read(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw DataError("is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(std::string("cannot open: ") + std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw DataError(std::string("cannot read: ") + std::strerror(errno));
    std::string data = std::move(ss).str();
    if (!EndsWithGz(path)) return data;
    return Gunzip(data);
}

std::string TextFile::Gunzip(std::string_view data) {
    if (data.size() < 2 || static_cast<unsigned char>(data[0]) != 0x1F || static_cast<unsigned char>(data[1]) != 0x8B)
        throw DataError("not gzip data");
    z_stream zs{};
    // 16 + MAX_WBITS: gzip wrapper only.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) throw DataError("cannot start gunzip");
    std::string out;
    char buffer[1 << 16];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    while (true) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof(buffer);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            const std::string reason = zs.msg ? zs.msg : "error " + std::to_string(rc);
            inflateEnd(&zs);
            throw DataError("corrupt gzip data: " + reason);
        }
        out.append(buffer, sizeof(buffer) - zs.avail_out);
        if (out.size() > kMaxUncompressed) {
            inflateEnd(&zs);
            throw DataError("gzip data expands beyond 1 GiB");
        }
        if (rc == Z_STREAM_END) {
            // Another member may follow (concatenated .gz files are valid gzip).
            if (zs.avail_in == 0) break;
            if (inflateReset(&zs) != Z_OK) {
                inflateEnd(&zs);
                throw DataError("corrupt gzip data");
            }
            continue;
        }
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            inflateEnd(&zs);
            throw DataError("truncated gzip data");
        }
    }
    inflateEnd(&zs);
    return out;
}

}  // namespace plimsy
