#include "document/replacefile.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ReplaceFileTest : public ::testing::Test {
 protected:
  ReplaceFileTest() {
    dir = fs::temp_directory_path() / ("replacefile_test." + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~ReplaceFileTest() override { fs::remove_all(dir); }

  static std::string Read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Content that ends with result after text was handed over.
  static ContentMaker Writing(const std::string &text, int result = 0) {
    return [text, result](const ByteSink &put) {
      put(text);
      return result;
    };
  }
  // Content made in pieces, as the CSV export hands it over.
  static ContentMaker Pieces(std::vector<std::string> pieces) {
    return [pieces](const ByteSink &put) {
      for (const std::string &piece : pieces) put(piece);
      return 0;
    };
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
  const fs::path target = dir / "out.csv";
  Write(target, "old content that is longer than the new one");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  EXPECT_EQ(ReplaceFile(target, Pieces({"n", "", "ew"})), "");
  EXPECT_EQ(Read(target), "new");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
}

// The text names the file and, when the writer gave one, the reason.
TEST_F(ReplaceFileTest, AFailedWriteLeavesTheOldFileAndNoOther) {
  const fs::path target = dir / "out.png";
  const std::string file = "Could not write \"" + target.string() + "\"";
  for (const auto &[result, text] :
       {std::pair{ENOSPC, file + ": No space left on device."}, std::pair{-1, file + "."}}) {
    Write(target, "old");
    EXPECT_EQ(ReplaceFile(target, Writing("half", result)), text);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});
  }
}

// A disk that fills part way through the pieces: a file size limit makes
// the second piece fail.
TEST_F(ReplaceFileTest, APieceThatCannotBeWrittenLeavesTheOldFile) {
  const fs::path target = dir / "out.csv";
  Write(target, "old");
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error =
      ReplaceFile(target, Pieces({std::string(4000, 'a'), std::string(4000, 'b'), "c"}));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, "Could not write \"" + target.string() + "\": " + std::strerror(EFBIG) + ".");
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
}

// A file without write permission is kept, even by root, who could
// replace it; the check before long work says the same.
TEST_F(ReplaceFileTest, AReadOnlyFileIsRefused) {
  const fs::path target = dir / "kept.pelko";
  Write(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  fs::create_symlink("kept.pelko", dir / "link.pelko");
  for (const fs::path &path : {target, dir / "link.pelko"}) {
    const std::string refused =
        "Could not write \"" + path.string() + "\": " + std::strerror(EACCES) + ".";
    EXPECT_EQ(PendingWrite(path.string()).Problem(), refused);
    EXPECT_EQ(ReplaceFile(path, Writing("new")), refused);
    EXPECT_EQ(Read(target), "old");
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"kept.pelko", "link.pelko"}));
}

// The replacement is the old file's own: owner, group and mode, set-ID bits
// too. Root may give a file away; these are then kept, not made root's.
TEST_F(ReplaceFileTest, ReplacingKeepsTheOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path target = dir / "theirs.pelko";
  for (const mode_t mode : {0600u, 02750u}) {
    Write(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 12345, 12346), 0);
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    EXPECT_EQ(ReplaceFile(target, Writing("new")), "");
    EXPECT_EQ(Read(target), "new");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 12346u);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(Entries(), std::vector<std::string>{"theirs.pelko"});
  }
}

// A file of several names stays one file: each name sees the new content.
TEST_F(ReplaceFileTest, AHardLinkedFileIsWrittenThroughEveryName) {
  const fs::path target = dir / "doc.pelko", other = dir / "other name.pelko";
  Write(target, "old content, longer than the new one");
  fs::create_hard_link(target, other);
  struct stat before;
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  EXPECT_EQ(ReplaceFile(target, Pieces({"n", "ew"})), "");
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Read(other), "new");
  struct stat after;
  ASSERT_EQ(::stat(other.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"doc.pelko", "other name.pelko"}));

  // Content that cannot be made whole leaves both names as they were.
  EXPECT_NE(ReplaceFile(other, Writing("half", ENOSPC)), "");
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"doc.pelko", "other name.pelko"}));
}

// What another user meets (run as that user in a child process): a file
// they may not write, and one whose owner a new file of theirs could not
// have, are refused; their own file is replaced.
TEST_F(ReplaceFileTest, AnotherUserIsRefusedWhatTheyCouldNotKeep) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  const fs::path readOnly = dir / "read only", roots = dir / "root's", own = dir / "own";
  for (const fs::path &path : {readOnly, roots, own}) Write(path, "old");
  ASSERT_EQ(::chown(readOnly.c_str(), 12345, 12345), 0);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(roots.c_str(), 0666), 0);
  ASSERT_EQ(::chown(own.c_str(), 12345, 12345), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ends[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(12345) != 0 || ::setuid(12345) != 0) ::_exit(1);
    std::string said;
    for (const fs::path &path : {readOnly, roots, own})
      said += ReplaceFile(path, Writing("new")) + "\n";
    const bool written =
        ::write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(ends[1]);
  std::string said;
  char piece[256];
  for (ssize_t n; (n = ::read(ends[0], piece, sizeof piece)) > 0;) said.append(piece, n);
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(said, "Could not write \"" + readOnly.string() + "\": " + std::strerror(EACCES) +
                      ".\nCould not write \"" + roots.string() +
                      "\": it belongs to another user or group, which a new file could not "
                      "keep.\n\n");
  EXPECT_EQ(Read(readOnly), "old");
  EXPECT_EQ(Read(roots), "old");
  EXPECT_EQ(Read(own), "new");
  struct stat st;
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
}

TEST_F(ReplaceFileTest, ALinkKeepsPointingAtTheReplacedFile) {
  Write(dir / "real.svg", "old");
  fs::create_symlink("real.svg", dir / "link.svg");
  EXPECT_EQ(ReplaceFile(dir / "link.svg", Writing("new")), "");
  EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
  EXPECT_EQ(Read(dir / "real.svg"), "new");
}

TEST_F(ReplaceFileTest, PlacesThatCannotHoldTheFileAreNamed) {
  const fs::path missing = dir / "missing" / "out.pdf";
  for (const auto &[target, reason] :
       {std::pair{missing, "No such file or directory"}, std::pair{dir, "Is a directory"}}) {
    bool called = false;
    EXPECT_EQ(ReplaceFile(target,
                          [&called](const ByteSink &) {
                            called = true;
                            return 0;
                          }),
              "Could not write \"" + target.string() + "\": " + reason + ".");
    EXPECT_FALSE(called) << target;
  }
  EXPECT_TRUE(Entries().empty());
}

// A pipe (or a device: --export-csv /dev/stdout) is written as it is;
// renaming a file over it would leave a plain file in its place. One that
// no program reads from is refused at once instead of waited on, and a
// write looked at before long work holds the pipe open until it is made.
TEST_F(ReplaceFileTest, APipeIsWrittenNotReplaced) {
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string unread =
      "Could not write \"" + fifo.string() + "\": no program reads from this pipe.";
  EXPECT_EQ(ReplaceFile(fifo, Pieces({"nobody reads"})), unread);
  EXPECT_EQ(PendingWrite(fifo.string()).Problem(), unread);

  const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readEnd, 0);
  PendingWrite pending(fifo.string());
  EXPECT_EQ(pending.Problem(), "");
  ASSERT_EQ(::fcntl(readEnd, F_SETFL, 0), 0);
  std::string received;
  std::thread reader([&] {
    char piece[64];
    for (ssize_t n; (n = ::read(readEnd, piece, sizeof piece)) > 0;) received.append(piece, n);
  });
  EXPECT_EQ(pending.Write(Pieces({"through ", "the pipe"})), "");
  reader.join();
  ::close(readEnd);
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(), std::vector<std::string>{"pipe"});
}

// Places that are no regular file: written through, or refused, and
// never replaced by a file.
TEST_F(ReplaceFileTest, TargetsThatAreNoRegularFile) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const std::string ownEnd = "/dev/fd/" + std::to_string(ends[1]);
  EXPECT_EQ(PendingWrite(ownEnd).Problem(), "");
  EXPECT_EQ(ReplaceFile(ownEnd, Pieces({"own ", "descriptor"})), "");
  ::close(ends[1]);
  char got[64] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 14);
  EXPECT_STREQ(got, "own descriptor");
  ::close(ends[0]);

  const std::string readOnly = "/dev/fd/" + std::to_string(STDIN_FILENO);
  if ((::fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    EXPECT_EQ(ReplaceFile(readOnly, Pieces({"x"})),
              "Could not write \"" + readOnly + "\": it is not open for writing.");
  }

  EXPECT_EQ(ReplaceFile("/dev/full", Pieces({"on a full disk"})),
            "Could not write \"/dev/full\": " + std::string(std::strerror(ENOSPC)) + ".");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  fs::create_symlink("nowhere.csv", dir / "dangling.csv");
  EXPECT_EQ(ReplaceFile(dir / "dangling.csv", Pieces({"x"})),
            "Could not write \"" + (dir / "dangling.csv").string() +
                "\": it is a link to \"nowhere.csv\", which does not exist.");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.csv"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"dangling.csv"});
}

// The file beside the target has a short name of its own, so the longest
// name the folder takes works.
TEST_F(ReplaceFileTest, NamesAsLongAsTheFolderTakes) {
  for (std::size_t length : {241u, 250u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".csv";
    EXPECT_EQ(ReplaceFile(dir / name, Pieces({"long"})), "") << length;
    EXPECT_EQ(Read(dir / name), "long");
    fs::remove(dir / name);
  }
}

// A process killed while it wrote leaves its file beside the target; the
// next write of that target removes it.
TEST_F(ReplaceFileTest, AFileLeftByAKilledWriterIsRemoved) {
  const fs::path target = dir / "graph.svg";
  Write(target, "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReplaceFile(target, [](const ByteSink &put) {
      put("half");
      ::raise(SIGKILL);
      return 0;
    });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(Entries().size(), 2u);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(ReplaceFile(target, Writing("new")), "");
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"graph.svg"});
}

}  // namespace
