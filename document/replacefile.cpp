#include "document/replacefile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "document/openwithoutwaiting.h"

namespace fs = std::filesystem;

// Where the content goes.
struct PendingWrite::Target {
  enum class Kind { Replace, Through, Refused };
  Kind kind = Kind::Refused;
  fs::path path;                   // Replace: the file replaced; Through: the file opened
  int fd = -1;                     // Through: the descriptor written to
  bool owned = false;              // Through: fd was opened here and is closed after writing
  std::string reason;              // Refused: why
  std::optional<struct stat> old;  // Replace: the file there now, if any
};

namespace {

using Target = PendingWrite::Target;

Target Refused(std::string reason) {
  return {Target::Kind::Refused, {}, -1, false, std::move(reason), std::nullopt};
}

// A place that is not a regular file, opened at once: a pipe that nothing
// reads from is refused now rather than waited on.
Target OpenThrough(const fs::path &real, mode_t mode) {
  if (S_ISBLK(mode)) return Refused("it is a disk device, not a file");
  if (S_ISSOCK(mode)) return Refused("it is a socket, not a file");
  struct stat st;
  const int fd = OpenWithoutWaiting(real.string(), O_WRONLY, st);
  if (fd == -ENXIO && S_ISFIFO(mode)) return Refused("no program reads from this pipe");
  if (fd < 0) return Refused(std::strerror(-fd));
  return {Target::Kind::Through, real, fd, true, {}, std::nullopt};
}

// Why the user may not write the file at path; empty when they may. Root
// may write anything, but a file without a write bit is kept as the user
// who made it so meant.
std::string NotWritable(const fs::path &path, const struct stat &st) {
  if (::geteuid() == 0) return (st.st_mode & 0222) != 0 ? "" : std::strerror(EACCES);
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
  return {};
}

// Whether a new file of this process can be given the owner and group of st.
bool CanKeepOwner(const struct stat &st) {
  if (::geteuid() == 0) return true;
  if (st.st_uid != ::geteuid()) return false;
  if (st.st_gid == ::getegid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
  groups.resize(static_cast<std::size_t>(std::max(n, 0)));
  return std::ranges::find(groups, st.st_gid) != groups.end();
}

// The descriptor that a name of pelko's own open files stands for, or -1.
// Opening the name anew would start at the beginning of a file that the
// descriptor appends to, and checking its folder says nothing.
int OwnDescriptor(std::string_view path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(folder)) continue;
    path.remove_prefix(folder.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), fd);
    return error == std::errc() && end == path.data() + path.size() ? fd : -1;
  }
  return -1;
}

Target Resolve(const std::string &path) {
  if (path.empty()) return Refused("the file name is empty");
  if (const int fd = OwnDescriptor(path); fd >= 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return Refused(std::strerror(errno));
    if ((flags & O_ACCMODE) == O_RDONLY) return Refused("it is not open for writing");
    return {Target::Kind::Through, {}, fd, false, {}, std::nullopt};
  }
  std::error_code ec;
  fs::path real;
  if (fs::exists(fs::status(path, ec))) {
    real = fs::canonical(path, ec);
    if (ec) return Refused(ec.message());
  } else if (fs::is_symlink(fs::symlink_status(path, ec))) {
    // Replacing the link would cut it; following it would make a file
    // wherever it points.
    return Refused("it is a link to \"" + fs::read_symlink(path, ec).string() +
                   "\", which does not exist");
  } else {
    const fs::path given(path);
    if (!given.has_filename()) return Refused(std::strerror(EISDIR));
    real = fs::canonical(given.has_parent_path() ? given.parent_path() : fs::path("."), ec);
    if (ec) return Refused(ec.message());
    real /= given.filename();
  }
  struct stat st;
  if (::stat(real.c_str(), &st) != 0)
    return {Target::Kind::Replace, real, -1, false, {}, std::nullopt};
  if (S_ISDIR(st.st_mode)) return Refused(std::strerror(EISDIR));
  if (std::string why = NotWritable(real, st); !why.empty()) return Refused(std::move(why));
  if (!S_ISREG(st.st_mode)) return OpenThrough(real, st.st_mode);
  // A file of other names is written in place, which keeps its owner.
  if (st.st_nlink == 1 && !CanKeepOwner(st))
    return Refused("it belongs to another user or group, which a new file could not keep");
  return {Target::Kind::Replace, real, -1, false, {}, st};
}

std::string Failure(const std::string &path, const std::string &reason) {
  const std::string file = "Could not write \"" + path + "\"";
  return reason.empty() ? file + "." : file + ": " + reason + ".";
}

// Empty for 0.
std::string Failure(const std::string &path, int error) {
  if (error == 0) return {};
  return Failure(path, error > 0 ? std::string(std::strerror(error)) : std::string());
}

// The names of this target's files beside it begin so: short whatever the
// target's name, and the same for every write of it.
std::string TempPrefix(const fs::path &target) {
  uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (unsigned char c : target.filename().string()) hash = (hash ^ c) * 1099511628211u;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, ".pelko-%016" PRIx64 "-", hash);
  return prefix;
}

// Files beside the target left by processes of this machine that are gone.
void RemoveStale(const fs::path &dir, const std::string &prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    pid_t pid = 0;
    std::from_chars(name.data() + prefix.size(), name.data() + name.size(), pid);
    if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
      ::unlink(it->path().c_str());
  }
}

// A new, empty file beside target, open for reading and writing. Returns
// the descriptor, or -errno.
int CreateBeside(const fs::path &target, const std::string &prefix, fs::path &temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target.parent_path() /
           (prefix + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp");
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    return fd < 0 ? -errno : fd;
  }
  return -EEXIST;
}

// Gives the new file at fd the owner, group and permissions of the old one;
// 0 or errno.
int KeepOwnerAndMode(int fd, const struct stat &old) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  // Changing the owner clears the set-ID bits: the mode comes after.
  if ((st.st_uid != old.st_uid || st.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return errno;
  return ::fchmod(fd, old.st_mode & 07777) != 0 ? errno : 0;
}

// What make produces, written to fd; 0, or the first failure.
int WriteContent(int fd, const ContentMaker &make) {
  int error = 0;
  const int made = make([fd, &error](std::string_view piece) {
    while (error == 0 && !piece.empty()) {
      const ssize_t n = ::write(fd, piece.data(), piece.size());
      if (n < 0 && errno != EINTR) error = errno;
      if (n > 0) piece.remove_prefix(static_cast<std::size_t>(n));
    }
  });
  return error != 0 ? error : made;
}

// Makes a finished rename durable; a failure here loses nothing already renamed.
void SyncDirectory(const fs::path &dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int WriteThrough(const Target &target, const ContentMaker &make) {
  if (!target.owned) std::fflush(nullptr);  // what pelko printed there comes first
  return WriteContent(target.fd, make);
}

// Copies the finished file at `from` over the target's own bytes, so every
// name of it sees them. Room is taken first, so a full disk stops the copy
// before it changes anything; 0 or errno.
int CopyInPlace(int from, const fs::path &target) {
  struct stat st;
  if (::fstat(from, &st) != 0) return errno;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  if (st.st_size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, st.st_size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    error = errno;
  std::vector<char> buffer(std::size_t{1} << 20);
  for (off_t at = 0; error == 0 && at < st.st_size;) {
    const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? errno : EIO;
      break;
    }
    for (ssize_t put = 0; error == 0 && put < got;) {
      const ssize_t n =
          ::pwrite(fd, buffer.data() + put, static_cast<std::size_t>(got - put), at + put);
      if (n < 0 && errno != EINTR) error = errno;
      if (n > 0) put += n;
    }
    at += got;
  }
  if (error == 0 && ::ftruncate(fd, st.st_size) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int Replace(const Target &target, const ContentMaker &make) {
  const fs::path dir = target.path.parent_path();
  const std::string prefix = TempPrefix(target.path);
  RemoveStale(dir, prefix);
  fs::path temp;
  const int fd = CreateBeside(target.path, prefix, temp);
  if (fd < 0) return -fd;
  // A file of several names keeps its place: the content is copied into it
  // once it is whole, not renamed over one of its names.
  const bool inPlace = target.old && target.old->st_nlink > 1;
  int error = target.old && !inPlace ? KeepOwnerAndMode(fd, *target.old) : 0;
  try {
    if (error == 0) error = WriteContent(fd, make);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  // The written bytes reach the disk before the rename makes them the file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error == 0 && inPlace) error = CopyInPlace(fd, target.path);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && !inPlace && ::rename(temp.c_str(), target.path.c_str()) != 0) error = errno;
  if (error != 0 || inPlace) ::unlink(temp.c_str());
  if (error != 0) return error;
  SyncDirectory(dir);
  return 0;
}

}  // namespace

PendingWrite::PendingWrite(std::string path) : path(std::move(path)) {
  auto target = std::make_unique<Target>(Resolve(this->path));
  switch (target->kind) {
    case Target::Kind::Refused:
      problem = Failure(this->path, target->reason);
      break;
    case Target::Kind::Through:
      break;
    case Target::Kind::Replace:
      // The new file is made in the folder and renamed there.
      if (::access(target->path.parent_path().c_str(), W_OK | X_OK) != 0)
        problem = Failure(this->path, errno);
      break;
  }
  this->target = std::move(target);
}

PendingWrite::~PendingWrite() {
  if (target && target->owned) ::close(target->fd);
}

std::string PendingWrite::Write(const ContentMaker &make) {
  switch (target->kind) {
    case Target::Kind::Refused:
      return problem;
    case Target::Kind::Through: {
      int error = WriteThrough(*target, make);
      if (target->owned) {
        if (::close(target->fd) != 0 && error == 0) error = errno;
        target->owned = false;
        target->fd = -1;
      }
      return Failure(path, error);
    }
    case Target::Kind::Replace:
      break;
  }
  return Failure(path, Replace(*target, make));
}

std::string ReplaceFile(const std::string &path, const ContentMaker &make) {
  return PendingWrite(path).Write(make);
}
