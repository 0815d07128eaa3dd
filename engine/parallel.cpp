// The engine's thread pool and the fixed split of the data.
#include "engine/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "pelko/pelkolib.h"

namespace {

// Threads started on first use, one per core besides the caller. Several
// threads may run jobs at once (a run's worker, and the window thread
// drawing a curve): each caller works on its own job too, so every job
// makes progress even when the pool is busy with another.
class CPool {
 public:
  static CPool &Get() {
    static CPool pool;
    return pool;
  }

  CPool() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    limit_ = cores;
    for (int i = 1; i < cores; ++i) threads_.emplace_back([this, i] { Loop(i); });
  }

  ~CPool() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : threads_) t.join();
  }

  int Width() const { return std::min(limit_.load(), static_cast<int>(threads_.size()) + 1); }

  void SetLimit(int n) { limit_ = n > 0 ? n : static_cast<int>(threads_.size()) + 1; }

  void Run(int count, const std::function<void(int, int)> &body) {
    Job job(body, count, Width());
    if (job.width > 1 && count > 1) {
      {
        std::lock_guard<std::mutex> guard(mutex_);
        jobs_.push_back(&job);
      }
      wake_.notify_all();
    }
    Work(job, 0);
    std::unique_lock<std::mutex> lock(mutex_);
    Retire(job);
    job.done.wait(lock, [&job] { return job.active == 0; });
    if (job.error) std::rethrow_exception(job.error);
  }

 private:
  struct Job {
    Job(const std::function<void(int, int)> &b, int c, int w) : body(b), count(c), width(w) {}
    const std::function<void(int, int)> &body;
    const int count;
    const int width;           // threads that may join, the caller included
    std::atomic<int> next{0};  // the next index to run
    // Guarded by the pool's mutex:
    int joined = 1;  // the caller is worker 0
    int active = 0;  // pool threads inside the job
    std::exception_ptr error;
    std::condition_variable done;
  };

  void Work(Job &job, int worker) {
    for (int i; (i = job.next++) < job.count;) {
      try {
        job.body(i, worker);
      } catch (...) {
        job.next = job.count;
        std::lock_guard<std::mutex> guard(mutex_);
        if (!job.error) job.error = std::current_exception();
      }
    }
  }

  // Takes a job whose indices are all handed out off the queue, so that no
  // thread joins it any more. The caller holds the mutex.
  void Retire(Job &job) {
    const auto at = std::find(jobs_.begin(), jobs_.end(), &job);
    if (at != jobs_.end()) jobs_.erase(at);
  }

  void Loop(int index) {
    // The thread inherits its creator's vector state, which may be dirty.
    ClearUpperVectorState();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this, index] { return quit_ || (!jobs_.empty() && index < limit_); });
      if (quit_) return;
      Job &job = *jobs_.front();
      if (job.joined >= job.width) {
        Retire(job);
        continue;
      }
      const int worker = job.joined++;
      ++job.active;
      lock.unlock();
      ClearUpperVectorState();
      Work(job, worker);
      lock.lock();
      Retire(job);
      if (--job.active == 0) job.done.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job *> jobs_;
  std::vector<std::thread> threads_;
  bool quit_ = false;
  std::atomic<int> limit_{1};
};

// The stop flag of the run on this thread, if one goes.
thread_local const std::atomic<int> *runStop = nullptr;

// Whether the run that asked for an evaluation has been asked to stop.
bool Stopped(const std::atomic<int> *stop) { return stop && stop->load(std::memory_order_relaxed); }

// The partial vectors held at once take at most about this many doubles.
constexpr size_t kPartialDoubles = 1 << 20;

// Doubles in a stretch of m that leaves at least a cache line to the next.
size_t Padded(int m) {
  constexpr size_t line = 64 / sizeof(double);
  return (static_cast<size_t>(m) + line - 1) / line * line + line;
}

}  // namespace

CRunStop::CRunStop(const std::atomic<int> &flag) : previous_(runStop) { runStop = &flag; }

CRunStop::~CRunStop() { runStop = previous_; }

int ChunkCount(int n) { return n < kSplitPoints ? 1 : (n - 1) / kChunkPoints + 1; }

int WorkerCount() { return CPool::Get().Width(); }

void ParallelFor(int count, const std::function<void(int, int)> &body) {
  if (count > 0) CPool::Get().Run(count, body);
}

double ChunkSum(int n, const std::function<double(int, int)> &part) {
  const int chunks = ChunkCount(n);
  if (chunks == 1) return part(0, n);
  const std::atomic<int> *stop = runStop;
  std::vector<double> sums(chunks);
  ParallelFor(chunks, [&](int c, int) {
    sums[c] = Stopped(stop) ? std::numeric_limits<double>::quiet_NaN()
                            : part(c * kChunkPoints, std::min(n, (c + 1) * kChunkPoints));
  });
  double sum = 0.0;
  for (double s : sums) sum += s;
  return sum;
}

void ChunkVectorSum(int n, int m, double *sum, int scratchSize,
                    const std::function<void(int, int, double *, double *)> &part) {
  const int chunks = ChunkCount(n);
  const int workers = WorkerCount();
  // Every point writes its thread's vectors: a cache line apart, threads do
  // not write into each other's lines.
  const size_t outStride = Padded(m), scratchStride = Padded(scratchSize);
  // Partial vectors of all chunks at once, or of a few per thread at a time
  // where they would take much memory; the order of the sum stays fixed.
  const int wave = static_cast<int>(
      std::min<size_t>(chunks, std::max<size_t>(4 * workers, kPartialDoubles / outStride)));
  std::vector<double> outs(wave * outStride);
  std::vector<double> scratch(workers * scratchStride);
  const std::atomic<int> *stop = runStop;
  std::atomic<bool> cut{false};
  for (int first = 0; first < chunks; first += wave) {
    const int count = std::min(wave, chunks - first);
    std::fill(outs.begin(), outs.end(), 0.0);
    ParallelFor(count, [&](int i, int worker) {
      if (Stopped(stop)) {
        cut = true;
        return;
      }
      const int c = first + i;
      part(c * kChunkPoints, std::min(n, (c + 1) * kChunkPoints), outs.data() + i * outStride,
           scratch.data() + worker * scratchStride);
    });
    if (cut) {
      std::fill(sum, sum + m, std::numeric_limits<double>::quiet_NaN());
      return;
    }
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < m; ++k) sum[k] += outs[i * outStride + k];
  }
}

void DataVectorSum(int n, bool threadSafe, int m, double *sum, double *scratch, int scratchSize,
                   const std::function<void(int, int, double *, double *)> &part) {
  const int chunks = ChunkCount(n);
  if (threadSafe && chunks > 1) {
    ChunkVectorSum(n, m, sum, scratchSize, part);
    return;
  }
  // Each chunk goes on from where the one before left sum: the same
  // operations in the same order as one piece.
  const std::atomic<int> *stop = runStop;
  const int size = chunks == 1 ? n : kChunkPoints;
  for (int c = 0; c < chunks; ++c) {
    if (chunks > 1 && Stopped(stop)) {
      std::fill(sum, sum + m, std::numeric_limits<double>::quiet_NaN());
      return;
    }
    part(c * size, std::min(n, (c + 1) * size), sum, scratch);
  }
}

void SetWorkerLimit(int n) { CPool::Get().SetLimit(n); }
