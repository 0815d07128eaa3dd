#include "document/replacefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "document/message.h"

namespace fs = std::filesystem;

namespace {

class ReplaceFileTest : public ::testing::Test {
 protected:
  ReplaceFileTest() {
    dir = fs::temp_directory_path() / ("replacefile_test." + std::to_string(::getpid()));
    fs::create_directories(dir);
    previous = SetMessageHandler([this](const std::string &text) { messages.push_back(text); });
  }
  ~ReplaceFileTest() override {
    SetMessageHandler(previous);
    fs::remove_all(dir);
  }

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
  static std::function<bool(const std::string &)> Writing(const std::string &text, bool ok = true) {
    return [text, ok](const std::string &path) {
      Write(path, text);
      return ok;
    };
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  std::vector<std::string> messages;
  MessageHandler previous;
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
  const fs::path target = dir / "out.csv";
  Write(target, "old content that is longer than the new one");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceFile(target, Writing("new")));
  EXPECT_EQ(Read(target), "new");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
  EXPECT_TRUE(messages.empty());
}

TEST_F(ReplaceFileTest, AFailedWriteLeavesTheOldFileAndNoOther) {
  const fs::path target = dir / "out.png";
  Write(target, "old");
  EXPECT_FALSE(ReplaceFile(target, Writing("half", false)));
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(target.string()), std::string::npos) << messages[0];
}

TEST_F(ReplaceFileTest, ALinkKeepsPointingAtTheReplacedFile) {
  Write(dir / "real.svg", "old");
  fs::create_symlink("real.svg", dir / "link.svg");
  ASSERT_TRUE(ReplaceFile(dir / "link.svg", Writing("new")));
  EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
  EXPECT_EQ(Read(dir / "real.svg"), "new");
}

TEST_F(ReplaceFileTest, PlacesThatCannotHoldTheFileAreNamed) {
  for (const fs::path &target : {dir / "missing" / "out.pdf", dir}) {
    messages.clear();
    bool called = false;
    EXPECT_FALSE(ReplaceFile(target, [&called](const std::string &) { return called = true; }));
    EXPECT_FALSE(called) << target;
    ASSERT_EQ(messages.size(), 1u) << target;
    EXPECT_NE(messages[0].find(target.string()), std::string::npos) << messages[0];
  }
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
