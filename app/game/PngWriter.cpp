#include "PngWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <zlib.h>

namespace plimsy {
namespace {

void Be32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void Chunk(std::vector<unsigned char>& out, const char type[4], const std::vector<unsigned char>& data) {
    Be32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Be32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<unsigned char> EncodePng(const Picture& p) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> out(kSignature, kSignature + 8);
    std::vector<unsigned char> header;
    Be32(header, static_cast<uint32_t>(p.width));
    Be32(header, static_cast<uint32_t>(p.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    Chunk(out, "IHDR", header);

    // Each row starts with its filter byte (0: none).
    const size_t stride = static_cast<size_t>(p.width) * 4;
    std::vector<unsigned char> raw;
    raw.reserve((stride + 1) * static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y) {
        raw.push_back(0);
        const auto* row = p.rgba.data() + static_cast<size_t>(y) * stride;
        raw.insert(raw.end(), row, row + stride);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

std::string WritePng(const Picture& picture, const std::string& path) {
    if (picture.Empty()) return "nothing to save (empty picture)";
    const std::vector<unsigned char> bytes = EncodePng(picture);
    if (bytes.empty()) return "could not compress the picture";
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + temp.string() + ": " + std::strerror(errno);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return "cannot write " + temp.string() + ": " + std::strerror(errno);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(temp, ec);
        return "cannot write " + path + ": " + why;
    }
    return {};
}

}  // namespace plimsy
