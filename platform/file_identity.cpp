#include "platform/file_identity.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

std::int64_t nanoseconds(const struct statx_timestamp& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// statx with `flags` on `dirfd`/`path` (the open file itself with
// AT_EMPTY_PATH and ""), following links as stat does.
FileIdentity identity_statx(int dirfd, const char* path, int flags) {
    struct statx st {};
    FileIdentity id;
    if (::statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
        id.error = errno;
        return id;
    }
    id.known = true;
    id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    id.inode = st.stx_ino;
    id.size = st.stx_size;
    id.written_ns = nanoseconds(st.stx_mtime);
    if (st.stx_mask & STATX_BTIME) id.born_ns = nanoseconds(st.stx_btime);
    return id;
}

std::string with_reason(const char* what, int error) {
    return std::string(what) + " (" + std::strerror(error) + ")";
}

} // namespace

FileIdentity file_identity_at(const std::string& host) {
    return identity_statx(AT_FDCWD, host.c_str(), 0);
}

FileIdentity file_identity_of(int fd) {
    return identity_statx(fd, "", AT_EMPTY_PATH);
}

namespace {

// Whether `now`, born when it says, may be the file `held` names: born the
// same time, or by the time the state `held` was read back from was written.
bool born_as(const FileIdentity& held, const FileIdentity& now) {
    if (held.born_ns && now.born_ns) return held.born_ns == now.born_ns;
    return !held.taken_by_ns || !now.born_ns || now.born_ns <= held.taken_by_ns;
}

} // namespace

bool file_identity_same(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode && born_as(a, b) &&
           born_as(b, a);
}

FileFate file_identity_fate(const std::string& host, const FileIdentity& held,
                            bool compare_contents, int* error) {
    *error = 0;
    if (!held.known) {
        *error = held.error;
        return FileFate::unknown;
    }
    const FileIdentity now = file_identity_at(host);
    if (!now.known) {
        *error = now.error;
        return now.error == ENOENT || now.error == ENOTDIR ? FileFate::removed
                                                           : FileFate::unreachable;
    }
    if (!file_identity_same(now, held)) return FileFate::replaced;
    const bool other_contents = now.size != held.size || now.written_ns != held.written_ns;
    if (!other_contents) return FileFate::same;
    if (compare_contents) return FileFate::changed;
    // Without the held birth time nor when its state was written, a file
    // that holds something else and was made after the held one was last
    // written may have taken its number. It may as well be the held file
    // itself, copied with its times kept (born after its time of writing)
    // and written since: what it holds changed either way, which is all the
    // check above can say. One that asks only whether it is still the same
    // file is told it may not be.
    const bool unknown = !held.born_ns && !held.taken_by_ns;
    return unknown && now.born_ns > held.written_ns ? FileFate::replaced : FileFate::same;
}

std::string file_identity_change(const std::string& host, const FileIdentity& held,
                                 bool compare_contents) {
    int error = 0;
    switch (file_identity_fate(host, held, compare_contents, &error)) {
    case FileFate::unknown: return with_reason("can't be read", error);
    case FileFate::removed: return "was removed since it went in";
    case FileFate::unreachable: return with_reason("can't be found", error);
    case FileFate::replaced: return "was replaced by another file since it went in";
    case FileFate::changed: return "was changed since it went in";
    case FileFate::same: break;
    }
    return "";
}

std::string file_identity_warning(const char* lead, const std::string& host,
                                  const std::string& what) {
    return std::string(lead) + ": its file " + host + " " + what + ".";
}

std::string file_identity_refusal(const char* lead, const std::string& host,
                                  const FileIdentity& held) {
    const std::string what = file_identity_change(host, held, true);
    return what.empty() ? "" : file_identity_warning(lead, host, what);
}
