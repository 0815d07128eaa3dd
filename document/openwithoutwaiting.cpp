/*
 * Opens with O_NONBLOCK so opening a pipe returns at once, rejects directories, then clears
 * O_NONBLOCK so later reads and writes wait; on any failure the descriptor is closed.
 */
#include "document/openwithoutwaiting.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int OpenWithoutWaiting(const std::string &path, int access, struct stat &st) {
  const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -errno;
  int error = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (error == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
  if (error == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    return -error;
  }
  return fd;
}
