// Evaluation over large data split into chunks whose boundaries depend on
// the number of points only, run on the machine's cores. Partial results
// are combined in chunk order, so a result is the same whatever the number
// of threads and however they are scheduled. Internal to the engine.
#pragma once

#include <atomic>
#include <functional>

#include "engine/internalexport.h"

// Data of fewer points is evaluated in one piece, in data order, as it
// always was; from this size on, in chunks of kChunkPoints (the last one
// shorter).
inline constexpr int kSplitPoints = 32768;
inline constexpr int kChunkPoints = 8192;

// While it lives, the stop flag of the run on the thread that made it: the
// sums below over data of more than one chunk, called on that thread, then
// skip the chunks that are left once the flag is set, and give NaN (every
// element of a vector sum NaN). Smaller data, and evaluations outside a
// run, are summed whole whatever the flag says.
class CRunStop {
 public:
  explicit CRunStop(const std::atomic<int> &flag);
  ~CRunStop();
  CRunStop(const CRunStop &) = delete;
  CRunStop &operator=(const CRunStop &) = delete;

 private:
  const std::atomic<int> *previous_;
};

// The chunks of n points: 1 below kSplitPoints.
int ChunkCount(int n);

// Threads that ParallelFor may use at once, the calling one included.
int WorkerCount();

// Runs body(i, worker) for i = 0 … count−1 on the calling thread and the
// engine's pool, and returns when all are done. worker (0 … WorkerCount()−1)
// differs between the threads running at once, for per-thread scratch.
// The first exception a body throws is thrown again here.
void ParallelFor(int count, const std::function<void(int i, int worker)> &body);

// The sum over the chunks of n points, in chunk order, of part(begin, end).
double ChunkSum(int n, const std::function<double(int begin, int end)> &part);

// Adds to sum[0 … m−1], in chunk order, the vector that part(begin, end,
// out, scratch) accumulates into out (zeroed) over each chunk of n points;
// scratch holds scratchSize doubles of the running thread.
void ChunkVectorSum(
    int n, int m, double *sum, int scratchSize,
    const std::function<void(int begin, int end, double *out, double *scratch)> &part);

// Adds to sum[0 … m−1] what part(begin, end, out, scratch) accumulates into
// out over n points: into sum itself with the given scratch, in one piece
// below kSplitPoints, or one chunk after the other, in data order, when the
// evaluation may not run on several threads at once (threadSafe false);
// else chunk by chunk as ChunkVectorSum does.
void DataVectorSum(
    int n, bool threadSafe, int m, double *sum, double *scratch, int scratchSize,
    const std::function<void(int begin, int end, double *out, double *scratch)> &part);

// Lets ParallelFor use at most n threads (0: one per core); benchmarks
// compare thread counts with it.
PELKO_INTERNAL void SetWorkerLimit(int n);
