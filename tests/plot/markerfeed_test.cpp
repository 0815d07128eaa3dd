#include "plot/markerfeed.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Whatever the count, around the size of the pieces it is handed over in,
// the taker gets every centre once, in the order put, and then an end.
TEST(MarkerFeed, HandsOverEveryCentreInOrderAcrossThreads) {
  for (int count : {0, 1, 2047, 2048, 2049, 4096, 10000, 100003}) {
    SCOPED_TRACE(count);
    MarkerFeed feed(static_cast<size_t>(count));
    std::thread putter([&feed, count] {
      for (int k = 0; k < count; ++k) feed.Put({k, -k});
      feed.Close();
    });
    std::vector<TwipPoint> got;
    for (auto run = feed.Next(); !run.empty(); run = feed.Next())
      got.insert(got.end(), run.begin(), run.end());
    putter.join();
    ASSERT_EQ(got.size(), static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) ASSERT_EQ(got[k], (TwipPoint{k, -k}));
    EXPECT_TRUE(feed.Next().empty());
  }
}

}  // namespace
