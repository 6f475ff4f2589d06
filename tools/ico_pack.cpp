// ico_pack ICO PNG...: packs PNG images of the icon into one Windows .ico file, each stored as
// a PNG entry (what Windows Vista and later read). Build-time tool of the Windows build; it
// reads each PNG's size from its header and needs nothing beyond the standard library.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Png {
    std::string bytes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::uint32_t big_endian_at(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The signature, then the IHDR chunk with width and height at bytes 16 and 20.
bool read_png(const char* path, Png& png) {
    std::ifstream in(path, std::ios::binary);
    png.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (png.bytes.size() < 24 || png.bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        png.bytes.compare(12, 4, "IHDR") != 0)
        return false;
    png.width = big_endian_at(png.bytes, 16);
    png.height = big_endian_at(png.bytes, 20);
    return png.width > 0 && png.width <= 256 && png.height > 0 && png.height <= 256;
}

void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: ico_pack ICO PNG...\n", stderr);
        return 2;
    }
    std::vector<Png> images(static_cast<std::size_t>(argc - 2));
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!read_png(argv[i + 2], images[i])) {
            std::fprintf(stderr, "ico_pack: %s is no PNG of at most 256 pixels a side\n", argv[i + 2]);
            return 1;
        }
    }
    // Header (reserved, type 1 = icon, count), one 16-byte entry per image, then the images.
    std::string ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Png& png : images) {
        ico += static_cast<char>(png.width == 256 ? 0 : png.width);  // 0 stands for 256
        ico += static_cast<char>(png.height == 256 ? 0 : png.height);
        ico += '\0';  // no palette
        ico += '\0';
        put16(ico, 1);   // colour planes
        put16(ico, 32);  // bits a pixel
        put32(ico, static_cast<std::uint32_t>(png.bytes.size()));
        put32(ico, offset);
        offset += static_cast<std::uint32_t>(png.bytes.size());
    }
    for (const Png& png : images) ico += png.bytes;
    std::ofstream out(argv[1], std::ios::binary);
    out.write(ico.data(), static_cast<std::streamsize>(ico.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "ico_pack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
