// One QApplication for every Qt test. It is deleted after the last test,
// while Qt's own global objects still exist; a function-local static would
// outlive them and crash at exit.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app = std::make_unique<QApplication>(argc, argv); }
  void TearDown() override { app.reset(); }

 private:
  int argc = 1;
  char name[10] = "qt_tests";
  char *argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
