// Path checks without following a final link (lstat on POSIX; the entry's owner and access
// list on Windows), the user id they compare against, and the test override of it.
#include "platform/ownership.h"

#include "platform/paths.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#include <winioctl.h>
#include <cstring>
#include <vector>
#else
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kurvilo {
namespace {

std::optional<std::uint32_t>& user_id_override() {
    static std::optional<std::uint32_t> id;
    return id;
}

}  // namespace

std::uint32_t checked_user_id() {
    if (user_id_override()) return *user_id_override();
#ifdef _WIN32
    return 0;
#else
    return static_cast<std::uint32_t>(::geteuid());
#endif
}

// The earlier override is saved before the new one replaces it, so nested overrides must end in
// reverse order.
CheckedUserIdOverride::CheckedUserIdOverride(std::uint32_t id) : previous_(user_id_override()) {
    user_id_override() = id;
}

CheckedUserIdOverride::~CheckedUserIdOverride() { user_id_override() = previous_; }

#ifdef _WIN32
namespace {

// Frees what the security calls hand out when it goes.
struct LocalMemory {
    void* p = nullptr;
    LocalMemory() = default;
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    ~LocalMemory() {
        if (p != nullptr) ::LocalFree(p);
    }
};

// The process token's user and default owner (Administrators for an elevated administrator):
// a file either of them owns is the user's own.
struct OwnSids {
    std::vector<unsigned char> user, owner;
};

const OwnSids& own_sids() {
    static const OwnSids sids = [] {
        OwnSids found;
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return found;
        const auto query = [token](TOKEN_INFORMATION_CLASS kind, std::vector<unsigned char>& sid) {
            DWORD size = 0;
            ::GetTokenInformation(token, kind, nullptr, 0, &size);
            std::vector<unsigned char> buffer(size);
            if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size)) return;
            PSID found_sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                               : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
            const DWORD length = ::GetLengthSid(found_sid);
            sid.assign(static_cast<unsigned char*>(found_sid), static_cast<unsigned char*>(found_sid) + length);
        };
        query(TokenUser, found.user);
        query(TokenOwner, found.owner);
        ::CloseHandle(token);
        return found;
    }();
    return sids;
}

bool same_sid(PSID sid, const std::vector<unsigned char>& known) {
    return !known.empty() && ::EqualSid(sid, const_cast<unsigned char*>(known.data())) != 0;
}

bool is_own_sid(PSID sid) { return same_sid(sid, own_sids().user) || same_sid(sid, own_sids().owner); }

// Accounts that may write anywhere anyway (the system and the administrators), and the
// placeholders that stand for the owner: their write rights make nothing less private.
bool is_trusted_sid(PSID sid) {
    for (const WELL_KNOWN_SID_TYPE kind : {WinLocalSystemSid, WinBuiltinAdministratorsSid, WinCreatorOwnerSid,
                                           WinCreatorOwnerRightsSid}) {
        if (::IsWellKnownSid(sid, kind)) return true;
    }
    return is_own_sid(sid);
}

// The rights that let someone put, replace or remove entries, or take the object over: what
// group or other write permission gives on POSIX.
constexpr ACCESS_MASK write_rights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                     WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// Whether an entry of the access list (one that applies to the object itself) gives anyone
// but the user and the trusted accounts a write right. No list at all lets everybody in.
bool others_may_write(const ACL* dacl) {
    if (dacl == nullptr) return true;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(const_cast<ACL*>(dacl), i, &entry)) return true;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if ((allowed->Mask & write_rights) != 0 && !is_trusted_sid(sid)) return true;
    }
    return false;
}

}  // namespace

// The entry itself, a reparse point (a link or a junction) not followed; its owner and its
// access list come from a handle opened on the entry, not on where it leads.
std::optional<PathStatus> link_status(const std::string& path) {
    const std::wstring name = fs_path(path).wstring();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    PathStatus result;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        result.kind = PathKind::link;
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.kind = PathKind::folder;
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0) {
        result.kind = PathKind::regular;
    }
    // Whose it is and who may write it are unknown until read: until then nobody's own.
    result.others_may_write = true;
    HANDLE entry = ::CreateFileW(name.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr);
    if (entry == INVALID_HANDLE_VALUE) return result;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    LocalMemory descriptor;
    const DWORD read = ::GetSecurityInfo(entry, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                         &owner, nullptr, &dacl, nullptr, &descriptor.p);
    ::CloseHandle(entry);
    if (read != ERROR_SUCCESS) return result;
    // A test's other user: the checked id is then not the process's own (0).
    result.owned_by_user = owner != nullptr && is_own_sid(owner) && checked_user_id() == 0;
    result.others_may_write = others_may_write(dacl);
    return result;
}

namespace {

// The reparse data of symbolic links and junctions (the SDK has it in a driver header only).
struct ReparseData {
    ULONG tag;
    USHORT data_length;
    USHORT reserved;
    USHORT substitute_offset;
    USHORT substitute_length;
    USHORT print_offset;
    USHORT print_length;
};
constexpr ULONG symlink_relative_flag = 1;  // SYMLINK_FLAG_RELATIVE

}  // namespace

std::optional<std::string> link_target(const std::string& path) {
    HANDLE link = ::CreateFileW(fs_path(path).wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (link == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    const bool read = ::DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                                        static_cast<DWORD>(buffer.size()), &got, nullptr) != 0;
    ::CloseHandle(link);
    if (!read || got < sizeof(ReparseData)) return std::nullopt;
    const auto* data = reinterpret_cast<const ReparseData*>(buffer.data());
    // The names follow the header; a symbolic link has a flags word before them.
    std::size_t names_at = sizeof(ReparseData);
    if (data->tag == IO_REPARSE_TAG_SYMLINK) {
        names_at += sizeof(ULONG);
    } else if (data->tag != IO_REPARSE_TAG_MOUNT_POINT) {
        return std::nullopt;
    }
    const std::size_t begin = names_at + data->substitute_offset;
    if (begin + data->substitute_length > got) return std::nullopt;
    std::wstring target(reinterpret_cast<const wchar_t*>(buffer.data() + begin), data->substitute_length / sizeof(wchar_t));
    // An absolute target is an NT path ("\\??\\C:\\..."): the Win32 form drops that prefix.
    ULONG flags = 0;
    if (data->tag == IO_REPARSE_TAG_SYMLINK) std::memcpy(&flags, buffer.data() + sizeof(ReparseData), sizeof flags);
    if ((flags & symlink_relative_flag) == 0 && target.rfind(L"\\??\\", 0) == 0) target.erase(0, 4);
    const std::u8string utf8 = std::filesystem::path(target).u8string();
    return std::string(utf8.begin(), utf8.end());
}

bool process_is_running(long pid) {
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}
#else
std::optional<PathStatus> link_status(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    PathStatus result;
    if (S_ISLNK(status.st_mode)) {
        result.kind = PathKind::link;
    } else if (S_ISDIR(status.st_mode)) {
        result.kind = PathKind::folder;
    } else if (S_ISREG(status.st_mode)) {
        result.kind = PathKind::regular;
    }
    result.owned_by_user = static_cast<std::uint32_t>(status.st_uid) == checked_user_id();
    result.owned_by_system = status.st_uid == 0;
    result.others_may_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return result;
}

std::optional<std::string> link_target(const std::string& path) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return std::nullopt;
    return target.string();
}

bool process_is_running(long pid) {
    // kill takes 0 and negative numbers as process groups, so they never reach it and count as
    // running.
    if (pid <= 0) return true;
    // Signal 0 delivers nothing and only checks the target; EPERM still means the process exists,
    // so ESRCH alone gives false.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
#endif

}  // namespace kurvilo
