#include "run/fitworker.h"

#include <chrono>

#include "pelko/pelkolib.h"

CFitWorker::CFitWorker(Cfit &fit, Minimiser minimiser) : fit(fit), minimiser(minimiser) {}

CFitWorker::~CFitWorker() {
  if (!thread.joinable()) return;
  Stop();
  while (!Poll()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  thread.join();
}

void CFitWorker::Start() {
  thread = std::thread([this] {
    result = (fit.*minimiser)();
    finished.store(true, std::memory_order_release);
  });
}

void CFitWorker::Stop() {
  stopping = true;
  fit.SetStop();
}

std::optional<int> CFitWorker::Poll() {
  if (finished.load(std::memory_order_acquire)) return result;
  if (stopping) fit.SetStop();
  return std::nullopt;
}
