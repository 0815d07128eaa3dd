/*
 * A queue of points from one putting thread to one taking thread in fixed chunks of kChunk. The
 * vector of chunk slots is sized up front and never grows, so chunk pointers stay put. The putter
 * publishes its count with a release store only when a chunk fills or at Close. The taker waits on
 * that atomic and returns spans that never cross a chunk.
 */
#include "plot/markerfeed.h"

#include <algorithm>

// One slot per chunk that capacity can need, plus one: capacity 4096 gives 3.
MarkerFeed::MarkerFeed(size_t capacity) : chunks(capacity / kChunk + 1) {}

void MarkerFeed::Put(TwipPoint centre) {
  // A chunk is made when put reaches 0, 2048, 4096, and so on. Only then is the full chunk before
  // it published, so the taker never sees a count reaching into an unmade chunk.
  if (put % kChunk == 0) {
    chunks[put / kChunk] = std::make_unique<TwipPoint[]>(kChunk);
    // The chunk before is full: hand it over.
    if (put != 0) {
      published.store(put, std::memory_order_release);
      published.notify_one();
    }
  }
  chunks[put / kChunk][put % kChunk] = centre;
  ++put;
}

void MarkerFeed::Close() {
  // The closed bit goes with the final count, handing over the partly filled last chunk.
  published.store(put | kClosed, std::memory_order_release);
  published.notify_one();
}

std::span<const TwipPoint> MarkerFeed::Next() {
  uint64_t state = published.load(std::memory_order_acquire);
  // Waits while nothing beyond taken is published. Only when the feed is closed and all is taken
  // is the span empty.
  while ((state & ~kClosed) == taken) {
    if (state & kClosed) return {};
    published.wait(state, std::memory_order_acquire);
    state = published.load(std::memory_order_acquire);
  }
  const size_t end = state & ~kClosed;
  const size_t offset = taken % kChunk;
  // With taken 2000 and 3000 published, this call gives 48 centres and the next gives 952.
  const size_t count = std::min(end - taken, kChunk - offset);
  const TwipPoint *first = chunks[taken / kChunk].get() + offset;
  taken += count;
  return {first, count};
}
