// Growing a store when memory runs out: the store stays as it was. The
// engine allocates parameters with nothrow new[] and grows data with
// realloc; this program replaces both so that they can fail on demand.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "pelko/pelkolib.h"

namespace {

// Allocations that may still succeed; below zero, all of them.
std::atomic<int> allowed{-1};

}  // namespace

void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept {
  using Next = void *(*)(std::size_t, const std::nothrow_t &);
  static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "_ZnamRKSt9nothrow_t"));
  if (allowed.load() == 0) return nullptr;
  if (allowed.load() > 0) --allowed;
  return next(size, tag);
}

extern "C" void *realloc(void *p, std::size_t size) noexcept {
  using Next = void *(*)(void *, std::size_t);
  static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "realloc"));
  if (allowed.load() == 0) return nullptr;
  if (allowed.load() > 0) --allowed;
  return next(p, size);
}

namespace {

TEST(StoreGrowth, FailureLeavesTheParameterStoreIntact) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("f", "Gauss");
  ASSERT_NE(fit, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(fit->AddParm(i, i % 3 == 0), 1);
  double *parm = fit->parm;
  // Growth allocates six arrays; let each one in turn be the one that fails.
  for (int okBefore = 0; okBefore < 6; ++okBefore) {
    allowed = okBefore;
    EXPECT_EQ(fit->AddParm(1000, 0), 0) << okBefore;
    allowed = -1;
    EXPECT_EQ(fit->parmCap, 100);
    EXPECT_EQ(fit->nParmTotal, 100);
    EXPECT_EQ(fit->GetnExp(), 33);
    EXPECT_EQ(fit->parm, parm);
  }
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(fit->parm[i], i);
    ASSERT_EQ(fit->fix[i], i % 3 == 0);
  }
  EXPECT_EQ(fit->AddParm(1000, 0), 1);
  EXPECT_EQ(fit->parmCap, 200);
  EXPECT_EQ(fit->parm[100], 1000);
  EXPECT_EQ(fit->parm[99], 99);
}

TEST(StoreGrowth, FailureLeavesTheDataStoreIntact) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("f", "Sin");
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(fit->AddData(i, 2 * i, 3 * i, 4 * i), 1);
  for (int okBefore = 0; okBefore < 4; ++okBefore) {
    allowed = okBefore;
    EXPECT_EQ(fit->AddData(-1, -1), 0) << okBefore;
    allowed = -1;
    EXPECT_EQ(fit->dataCap, 1000);
    EXPECT_EQ(fit->GetnData(), 1000);
  }
  double x, y, e1, e2;
  fit->GetData(999, &x, &y, &e1, &e2);
  EXPECT_EQ(x, 999);
  EXPECT_EQ(e2, 4 * 999);
  EXPECT_EQ(fit->AddData(-1, -1), 1);
  EXPECT_EQ(fit->dataCap, 2000);
}

// A failing creator leaves the registry as it was.
TEST(StoreGrowth, FitThatCannotBeMadeIsRefused) {
  Cpelkolib lib;
  allowed = 0;
  Cfit *fit = lib.AddFit("f", "Gauss");
  allowed = -1;
  EXPECT_EQ(fit, nullptr);
  EXPECT_EQ(lib.GetnFit(), 0);
  EXPECT_NE(lib.AddFit("f", "Gauss"), nullptr);
}

}  // namespace
