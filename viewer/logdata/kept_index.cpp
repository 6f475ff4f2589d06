// Writing and checking the kept index: a magic text, then a header with the log's path, size,
// time and channels, the scan's results and the index's numbers and array sizes under a
// checksum, then the arrays, each under a checksum of its own, so that a cut or altered file
// reads as none. The fingerprints inside the index tell a grown log from a rewritten one.
#include "logdata/kept_index.h"

#include "logdata/kept_index_layout.h"
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "platform/binary_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/private_folder.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kurvilo {

namespace {

// The kept file's format version, the last three characters of its magic text: a file of any
// other version is passed over and the log scanned again. 005: instants in microseconds.
constexpr char kept_format_version[3] = {'0', '0', '5'};
constexpr char magic[8] = {'K', 'V', 'I', 'D', 'X', kept_format_version[0], kept_format_version[1], kept_format_version[2]};
// The most a kept file may take, as a share of its log.
constexpr double most_share = 0.02;
// The header holds the log's path and a few numbers; anything longer is not a kept file.
constexpr std::uint64_t most_header_bytes = std::uint64_t{1} << 20;
// Before the header: the magic text and the header's size; after it: its checksum.
constexpr std::uint64_t header_at = sizeof magic + 8;

std::uint64_t fnv1a(std::string_view data) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : data) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The header of the kept file, its checksum checked; none for a file that has no sound one.
std::optional<std::string> kept_header(BinaryFile& file) {
    char start[header_at];
    if (file.read_at(0, start, sizeof start) != sizeof start || std::memcmp(start, magic, sizeof magic) != 0)
        return std::nullopt;
    std::uint64_t size = 0;
    std::memcpy(&size, start + sizeof magic, sizeof size);
    if (size > most_header_bytes) return std::nullopt;
    std::string header(static_cast<std::size_t>(size), '\0');
    std::uint64_t checksum = 0;
    if (file.read_at(header_at, header.data(), header.size()) != header.size() ||
        file.read_at(header_at + size, reinterpret_cast<char*>(&checksum), sizeof checksum) != sizeof checksum ||
        bytes_checksum(header) != checksum)
        return std::nullopt;
    return header;
}

bool write_all(std::FILE* out, std::string_view bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

struct LogStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
};

std::optional<LogStamp> stamp_of(LogFile& log) {
    const auto times = file_times(log.path());
    if (!times) return std::nullopt;
    return LogStamp{log.file_size(), times->modified};
}

}  // namespace

std::optional<std::string> kept_index_path(const std::string& log_path) {
    // Only a folder no one else can write to: a planted link there could redirect the writing.
    const std::optional<std::string> folder = private_temp_folder(true).path;
    if (!folder) return std::nullopt;
    char name[64];
    std::snprintf(name, sizeof name, "index-%016llx.kvi", static_cast<unsigned long long>(fnv1a(log_path)));
    return join_path(*folder, name);
}

std::optional<RowScan> take_kept_index(LogFile& log, const std::string& kept_path, int channel_count,
                                       char separator) {
    const std::unique_ptr<BinaryFile> file = BinaryFile::open(kept_path);
    if (!file) return std::nullopt;
    const std::optional<std::string> header = kept_header(*file);
    if (!header) return std::nullopt;

    ByteReader reader(*header, *file, header_at + header->size() + 8);
    std::string path;
    LogStamp kept;
    int channels = 0;
    char kept_separator = 0;
    RowScan found;
    if (!reader.get_text(path) || !reader.get(kept.size) || !reader.get(kept.modified) || !reader.get(channels) ||
        !reader.get(kept_separator) || !reader.get(found))
        return std::nullopt;
    const auto now = stamp_of(log);
    if (!now || path != log.path() || channels != channel_count || kept_separator != separator) return std::nullopt;
    // The same size needs the same time; a larger file may have grown.
    if (now->size < kept.size || (now->size == kept.size && now->modified != kept.modified)) return std::nullopt;
    RowIndex index;
    if (!index.load(reader) || index.indexed_end() != kept.size ||
        index.summaries().channel_count() != channel_count || !index.matches(log, separator))
        return std::nullopt;
    log.row_index() = std::move(index);
    if (now->size > kept.size) {
        scan_rest(log, channel_count, separator, found);
        // Written again once the rows read on are a sizeable share: until then reading them on
        // costs less than writing the whole kept file anew.
        constexpr std::uint64_t share_worth_writing = 16;
        if (now->size - kept.size > kept.size / share_worth_writing)
            keep_index(log, kept_path, channel_count, separator, found);
    }
    log.rewind();
    return found;
}

void purge_kept_indexes(std::int64_t expiry_s) {
    const std::optional<std::string> folder = private_temp_folder(false).path;
    if (!folder) return;
    const std::int64_t cut_off = static_cast<std::int64_t>(std::time(nullptr)) - expiry_s;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fs_path(*folder), error)) {
        const auto u8name = entry.path().filename().u8string();
        const std::string name(u8name.begin(), u8name.end());
        const bool kept_name = name.rfind("index-", 0) == 0 &&
                               (name.ends_with(".kvi") || name.ends_with(".kvi.new"));
        // Links are not followed, and whatever is not a plain file stays.
        if (!kept_name || entry.symlink_status(error).type() != std::filesystem::file_type::regular) continue;
        const std::string path = join_path(*folder, name);
        const auto times = file_times(path);
        if (times && times->accessed < cut_off) std::filesystem::remove(fs_path(path), error);
    }
}

void keep_index(LogFile& log, const std::string& kept_path, int channel_count, char separator,
                const RowScan& found) {
    const auto stamp = stamp_of(log);
    // Only an index of the whole file as it is now is worth keeping.
    if (!stamp || log.row_index().indexed_end() != stamp->size) return;
    ByteWriter writer;
    writer.put_text(log.path());
    writer.put(stamp->size);
    writer.put(stamp->modified);
    writer.put(channel_count);
    writer.put(separator);
    writer.put(found);
    log.row_index().save(writer);
    const std::string& header = writer.header();
    const std::uint64_t arrays_at = header_at + header.size() + 8;
    const std::uint64_t size = writer.arrays_end(arrays_at);
    if (header.size() > most_header_bytes || static_cast<double>(size) > most_share * static_cast<double>(stamp->size))
        return;

    const std::string temporary = kept_path + ".new";
    std::error_code error;
    std::filesystem::remove(fs_path(temporary), error);
    std::FILE* out = open_file(temporary, "wb");
    if (out == nullptr) return;
    const std::uint64_t header_size = header.size();
    const std::uint64_t checksum = bytes_checksum(header);
    bool written = write_all(out, std::string_view(magic, sizeof magic)) &&
                   write_all(out, std::string_view(reinterpret_cast<const char*>(&header_size), 8)) &&
                   write_all(out, header) &&
                   write_all(out, std::string_view(reinterpret_cast<const char*>(&checksum), 8));
    written = written && writer.write_arrays(out, arrays_at);
    if (std::fclose(out) != 0 || !written) {
        std::filesystem::remove(fs_path(temporary), error);
        return;
    }
    std::filesystem::rename(fs_path(temporary), fs_path(kept_path), error);
    if (error) std::filesystem::remove(fs_path(temporary), error);
}

}  // namespace kurvilo
