#include "document/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A new, empty file in the folder of target, with the permissions a new file
// gets or, when target exists, with target's. Returns 0 or the errno.
int CreateBeside(const fs::path &target, fs::path &temp) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target.parent_path() /
           ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
            std::to_string(++counter) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    return ::close(fd) == 0 ? 0 : errno;
  }
  return EEXIST;
}

// The written bytes reach the disk before the rename makes them the file.
int Sync(const fs::path &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// Makes a finished rename durable; a failure here loses nothing already renamed.
void SyncDirectory(const fs::path &dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// What produce makes, written into the file at path; 0, or the errno of
// the first failure.
int WritePieces(const std::string &path, const std::function<void(const ByteSink &)> &produce) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  produce([fd, &error](std::string_view piece) {
    while (error == 0 && !piece.empty()) {
      const ssize_t n = ::write(fd, piece.data(), piece.size());
      if (n < 0 && errno != EINTR) error = errno;
      if (n > 0) piece.remove_prefix(static_cast<std::size_t>(n));
    }
  });
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// The failure of write as the text the callers show.
std::string Failure(const std::string &path, int error) {
  if (error == 0) return {};
  const std::string file = "Could not write \"" + path + "\"";
  return error > 0 ? file + ": " + std::strerror(error) + "." : file + ".";
}

int Replace(const std::string &path, const std::function<int(const std::string &)> &write) {
  fs::path target = path;
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    const fs::path resolved = fs::canonical(target, ec);
    if (!ec) target = resolved;
  }
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status)) return EISDIR;
  // Renaming over a device or a pipe would put a plain file in its place.
  if (fs::exists(status) && !fs::is_regular_file(status)) return write(target.string());
  fs::path temp;
  int error = CreateBeside(target, temp);
  if (error != 0) return error;
  error = write(temp.string());
  if (error == 0) error = Sync(temp);
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  SyncDirectory(target.parent_path());
  return 0;
}

}  // namespace

std::string ReplaceFile(const std::string &path,
                        const std::function<int(const std::string &)> &write) {
  return Failure(path, Replace(path, write));
}

std::string ReplaceFileBytes(const std::string &path,
                             const std::function<void(const ByteSink &)> &produce) {
  return ReplaceFile(path,
                     [&produce](const std::string &file) { return WritePieces(file, produce); });
}
