// Marker centres handed from the thread that sieves a fit's points, from
// the last back, to the thread that draws them, as they come: the drawing
// overlaps the sieving. One thread puts, one takes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "plot/twips.h"

class MarkerFeed {
 public:
  // At most capacity centres will be put.
  explicit MarkerFeed(size_t capacity);

  void Put(TwipPoint centre);
  // Hands over what is left; nothing is put after.
  void Close();

  // The next centres in the order put, waiting for them; empty once the
  // feed is closed and all are taken.
  std::span<const TwipPoint> Next();

 private:
  static constexpr size_t kChunk = 2048;
  static constexpr uint64_t kClosed = uint64_t(1) << 63;

  // Each chunk is made by the putting thread before the count that covers
  // it is published.
  std::vector<std::unique_ptr<TwipPoint[]>> chunks;
  size_t put = 0;    // the putting thread's own count
  size_t taken = 0;  // the taking thread's own count
  // The count handed over, with kClosed once the feed is closed.
  std::atomic<uint64_t> published{0};
};
