#include "document/replacefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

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
  // A writer as the exports are: it opens the path it is given anew.
  static std::function<int(const std::string &)> Writing(const std::string &text, int result = 0) {
    return [text, result](const std::string &path) {
      Write(path, text);
      return result;
    };
  }
  // Content made in pieces, as the CSV export hands it over.
  static std::function<void(const ByteSink &)> Pieces(std::vector<std::string> pieces) {
    return [pieces](const ByteSink &put) {
      for (const std::string &piece : pieces) put(piece);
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
  EXPECT_EQ(ReplaceFileBytes(target, Pieces({"n", "", "ew"})), "");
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
      ReplaceFileBytes(target, Pieces({std::string(4000, 'a'), std::string(4000, 'b'), "c"}));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, "Could not write \"" + target.string() + "\": " + std::strerror(EFBIG) + ".");
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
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
                          [&called](const std::string &) {
                            called = true;
                            return 0;
                          }),
              "Could not write \"" + target.string() + "\": " + reason + ".");
    EXPECT_FALSE(called) << target;
  }
  EXPECT_TRUE(Entries().empty());
}

// A pipe (or a device: --export-csv /dev/stdout) is written as it is;
// renaming a file over it would leave a plain file in its place.
TEST_F(ReplaceFileTest, APipeIsWrittenNotReplaced) {
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = Read(fifo); });
  EXPECT_EQ(ReplaceFileBytes(fifo, Pieces({"through ", "the pipe"})), "");
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(), std::vector<std::string>{"pipe"});
}

}  // namespace
