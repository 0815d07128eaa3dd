// The registry of model types and fits, and plug-in loading.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "pelko/pelkolib.h"
#include "tests/engine/linemodel.h"

namespace {

// Nine built-ins, matching the type names listed in order in the next test.
constexpr int kBuiltInTypes = 9;

// A formula fit has its parameters once its formula is given.
TEST(Registry, StartsWithTheBuiltinTypes) {
  Cpelkolib lib;
  const char *types[] = {"Gauss", "Poisson", "Lognormal", "Polynomial", "Exponential",
                         "Power", "Sin",     "Peaks",     "Formula"};
  const int nParm[] = {3, 3, 3, 1, 2, 2, 3, 5, 0};
  ASSERT_EQ(lib.GetnCreate(), kBuiltInTypes);
  EXPECT_EQ(lib.GetnFit(), 0);
  for (int t = 0; t < kBuiltInTypes; ++t) {
    EXPECT_STREQ(lib.GettypeCreate(t), types[t]);
    // Each fit is named after its own type, so no two names collide and every AddFit succeeds.
    Cfit *fit = lib.AddFit(types[t], t);
    ASSERT_NE(fit, nullptr);
    EXPECT_STREQ(fit->GetType(), types[t]);
    EXPECT_EQ(fit->GetnParm(), nParm[t]);
  }
  // An index outside 0 to GetnCreate() - 1 gives null on either side.
  EXPECT_EQ(lib.GettypeCreate(-1), nullptr);
  EXPECT_EQ(lib.GettypeCreate(kBuiltInTypes), nullptr);
}

TEST(Registry, RefusesUnknownTypesDuplicateNamesAndATwentyFirstFit) {
  Cpelkolib lib;
  ASSERT_NE(lib.AddFit("A", 0), nullptr);
  // A name already in use is refused whatever type is asked for, whether by index or by type name.
  EXPECT_EQ(lib.AddFit("A", 0), nullptr);
  EXPECT_EQ(lib.AddFit("A", "Sin"), nullptr);
  EXPECT_EQ(lib.GetnFit(), 1);

  Cfit *b = lib.AddFit("B", "Sin");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetnParm(), 3);
  EXPECT_STREQ(b->name, "B");
  // Type names must match exactly: "sin" differs from "Sin", and an empty or null type name finds
  // nothing.
  EXPECT_EQ(lib.AddFit("C", "sin"), nullptr);
  EXPECT_EQ(lib.AddFit("C", ""), nullptr);
  EXPECT_EQ(lib.AddFit("C", static_cast<const char *>(nullptr)), nullptr);
  EXPECT_EQ(lib.AddFit("D", kBuiltInTypes), nullptr);
  EXPECT_EQ(lib.AddFit("D", -1), nullptr);
  EXPECT_EQ(lib.AddFit(nullptr, 0), nullptr);
  EXPECT_EQ(lib.GetnFit(), 2);

  // Eighteen more fits bring the count to 20, the most the registry holds, so "Fit 20" is refused
  // and the count stays the same.
  for (int i = 2; i < 20; ++i)
    ASSERT_NE(lib.AddFit(("Fit " + std::to_string(i)).c_str(), 1), nullptr);
  EXPECT_EQ(lib.GetnFit(), 20);
  EXPECT_EQ(lib.AddFit("Fit 20", 1), nullptr);
  EXPECT_EQ(lib.GetnFit(), 20);
}

TEST(Registry, DeleteClosesTheGap) {
  Cpelkolib lib;
  Cfit *a = lib.AddFit("a", 0);
  Cfit *b = lib.AddFit("b", 1);
  Cfit *c = lib.AddFit("c", 2);
  // Indices outside 0 to 2 are ignored and delete nothing.
  lib.DeleteFit(5);
  lib.DeleteFit(-1);
  EXPECT_EQ(lib.GetnFit(), 3);
  EXPECT_EQ(lib.GetFit(0), a);
  // Removing index 0 shifts b and c down to indices 0 and 1, leaving no empty slot.
  lib.DeleteFit(0);
  EXPECT_EQ(lib.GetnFit(), 2);
  EXPECT_EQ(lib.GetFit(0), b);
  EXPECT_EQ(lib.GetFit(1), c);
  EXPECT_EQ(lib.GetFit(2), nullptr);
  EXPECT_EQ(lib.GetFit(-1), nullptr);
  // The name of a deleted fit is free again.
  EXPECT_NE(lib.AddFit("a", 0), nullptr);
  lib.ClearFit();
  EXPECT_EQ(lib.GetnFit(), 0);
  EXPECT_EQ(lib.GetFit(0), nullptr);
}

TEST(Registry, GetFitByTypeFindsTheFirstFitOfThatType) {
  Cpelkolib lib;
  lib.AddFit("Sin", 0);  // a Gauss named like another type
  Cfit *g = lib.AddFit("g2", "Gauss");
  Cfit *s = lib.AddFit("s", "Sin");
  // Lookup by string matches types, not names: the Gauss named "Sin" answers for "Gauss", and
  // "g2", a name only, finds nothing.
  EXPECT_EQ(lib.GetFit("Gauss"), lib.GetFit(0));
  EXPECT_EQ(lib.GetFit("Sin"), s);
  EXPECT_EQ(lib.GetFit("g2"), nullptr);
  EXPECT_EQ(lib.GetFit("Power"), nullptr);
  EXPECT_EQ(lib.GetFit(static_cast<const char *>(nullptr)), nullptr);
  lib.DeleteFit(0);
  // With the first Gauss gone, the next fit of that type is found.
  EXPECT_EQ(lib.GetFit("Gauss"), g);
}

// Names longer than their members are cut; a cut name is the fit's name
// for every later comparison.
TEST(Registry, CutsOverlongNames) {
  Cpelkolib lib;
  const std::string longName(300, 'n');
  Cfit *fit = lib.AddFit(longName.c_str(), 0);
  ASSERT_NE(fit, nullptr);
  // A 300-character name is kept as its first 255 characters.
  EXPECT_EQ(std::string(fit->name), longName.substr(0, 255));
  EXPECT_EQ(lib.AddFit(longName.substr(0, 255).c_str(), 0), nullptr);
  // Both the 255-character prefix and a longer name with the same start cut to the stored name and
  // collide with it; 254 characters differ and are accepted.
  EXPECT_EQ(lib.AddFit((longName + "x").c_str(), 0), nullptr);
  EXPECT_NE(lib.AddFit(longName.substr(0, 254).c_str(), 0), nullptr);
}

// A type name longer than 63 characters, to check that registration cuts it.
struct LongTypeModel : ConstModel {
  const char *GetType() override {
    return "A type name far longer than the sixty-three characters a type may have";
  }
};

Cfit *CreateLongType() { return new LongTypeModel; }
Cfit *CreateNothing() { return nullptr; }
Cfit *CreateThrowing() { throw std::bad_alloc(); }
Cfit *CreateConst() { return new ConstModel; }

TEST(Registry, RegistersTypesAndRefusesCreatorsWithoutObjects) {
  Cpelkolib lib;
  // A creator that returns null, throws, or is itself null adds no type, so the count stays at the
  // built-in nine.
  lib.AddCreate(CreateNothing);
  lib.AddCreate(CreateThrowing);
  lib.AddCreate(nullptr);
  EXPECT_EQ(lib.GetnCreate(), kBuiltInTypes);

  lib.AddCreate(CreateLongType);
  ASSERT_EQ(lib.GetnCreate(), kBuiltInTypes + 1);
  const std::string cut = std::string(LongTypeModel().GetType()).substr(0, 63);
  EXPECT_EQ(std::string(lib.GettypeCreate(kBuiltInTypes)), cut);
  // The cut type name is how the type is looked up afterwards.
  Cfit *fit = lib.AddFit("long", cut.c_str());
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(lib.GetFit(0), fit);
}

// Types of their own names, Const0, Const1, ...
template <int K>
class NumberedModel : public ConstModel {
 public:
  const char *GetType() override {
    static const std::string name = "Const" + std::to_string(K);
    return name.c_str();
  }
};

template <int... K>
std::array<CreateFunc, sizeof...(K)> NumberedCreators(std::integer_sequence<int, K...>) {
  // Unary + turns each captureless lambda into a plain function pointer, giving one creator per K.
  return {+[]() -> Cfit * { return new NumberedModel<K>; }...};
}

TEST(Registry, HoldsAHundredTypesAtMost) {
  Cpelkolib lib;
  const auto creators = NumberedCreators(std::make_integer_sequence<int, 93>());
  // If every creator is accepted, the loop adds creators 0 to 90 on top of the nine built-ins and
  // stops at 100, so index 99 holds Const90.
  for (int k = 0; lib.GetnCreate() < Cpelkolib::maxCreate; ++k) lib.AddCreate(creators[k]);
  // Once the table is full, a further creator is refused, and so is the plug-in loaded below,
  // which returns 0.
  lib.AddCreate(creators[92]);
  EXPECT_EQ(lib.GetnCreate(), 100);
  EXPECT_EQ(lib.LoadDll(LORENTZ_MODULE), 0);
  EXPECT_EQ(lib.GetnCreate(), 100);
  EXPECT_STREQ(lib.GettypeCreate(99), "Const90");
  ASSERT_NE(lib.AddFit("c", 99), nullptr);
}

struct GaussNamedModel : ConstModel {
  const char *GetType() override { return "Gauss"; }
};

// A document names a fit's type: a type named like a built-in one, or like
// one registered before, is refused.
TEST(Registry, RefusesATypeNamedLikeOneRegistered) {
  Cpelkolib lib;
  lib.AddCreate(CreateConst);
  ASSERT_EQ(lib.GetnCreate(), kBuiltInTypes + 1);
  // A second creator of a type already registered is refused, and so is a type named like the
  // built-in Gauss.
  lib.AddCreate(CreateConst);
  lib.AddCreate([]() -> Cfit * { return new GaussNamedModel; });
  EXPECT_EQ(lib.GetnCreate(), kBuiltInTypes + 1);
  Cfit *fit = lib.AddFit("g", "Gauss");
  ASSERT_NE(fit, nullptr);
  // Three parameters per term shows that "Gauss" still finds the built-in model, not the refused
  // one.
  EXPECT_EQ(fit->GetnParm(), 3) << "the built-in Gauss";
}

TEST(LoadDll, RegistersThePluginType) {
  Cpelkolib lib;
  ASSERT_EQ(lib.LoadDll(LORENTZ_MODULE), 1);
  ASSERT_EQ(lib.GetnCreate(), kBuiltInTypes + 1);
  EXPECT_STREQ(lib.GettypeCreate(kBuiltInTypes), "Lorentz");
  Cfit *fit = lib.AddFit("peak", "Lorentz");
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(fit->GetnParm(), 3);
  EXPECT_NE(std::strstr(fit->GetFormula(), "Parameters"), nullptr);

  // The plug-in's model fits like a built-in one.
  const double pi = 3.141592653589793;
  for (int i = 0; i < 120; ++i) {
    const double x = -6 + 0.1 * i, u = x - 0.8;
    // Data from a Lorentzian of area 2, centre 0.8 and half-width 0.6 (0.36 is 0.6 squared), which
    // the fit must recover from the nearby start 1.8, 0.7, 0.7.
    fit->AddData(x, 2.0 / pi * 0.6 / (u * u + 0.36));
  }
  for (double p : {1.8, 0.7, 0.7}) fit->AddParm(p, 0);
  EXPECT_EQ(fit->CGFit(), 0);
  EXPECT_NEAR(fit->parm[0], 2.0, 1e-6);
  EXPECT_NEAR(fit->parm[1], 0.8, 1e-6);
  EXPECT_NEAR(fit->parm[2], 0.6, 1e-6);

  // Loaded twice: a second type of the same name is refused.
  EXPECT_EQ(lib.LoadDll(LORENTZ_MODULE), 0);
  EXPECT_EQ(lib.GetnCreate(), kBuiltInTypes + 1);
}

TEST(LoadDll, RefusesWhatIsNoPlugin) {
  const std::string notALibrary = ::testing::TempDir() + "/not_a_library.so";
  std::FILE *f = std::fopen(notALibrary.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("this is text\n", f);
  std::fclose(f);

  Cpelkolib lib;
  // Six paths are tried: a library with no creator, a creator that returns null, a text file, a
  // missing path, the empty string, and the module's path with a trailing slash.
  for (const std::string &path : {std::string(NOEXPORT_MODULE), std::string(NULLCREATOR_MODULE),
                                  notALibrary, std::string("/no/such/dir/module.so"),
                                  std::string(""), std::string(LORENTZ_MODULE) + "/"}) {
    EXPECT_EQ(lib.LoadDll(path.c_str()), 0) << path;
    EXPECT_EQ(lib.GetnCreate(), kBuiltInTypes) << path;
  }
  EXPECT_EQ(lib.LoadDll(nullptr), 0);
  EXPECT_EQ(lib.GetnCreate(), kBuiltInTypes);
  std::remove(notALibrary.c_str());
}

// Plug-ins whose type cannot be read, or whose terms have no parameter or
// more than a thousand, are refused; the registry stays as it was.
TEST(LoadDll, RefusesTypesThatFailOrHaveNoSensibleParameterCount) {
  // Each module is a build of the faulty model: its type or formula throws or returns null, or its
  // per-term parameter count is out of range. Only mostparms, built with exactly
  // Cpelkolib::maxParm parameters, is accepted.
  const struct {
    const char *module;
    int loaded;
  } cases[] = {
      {"typethrows", 0}, {"typenull", 0},      {"formulathrows", 0}, {"formulanull", 0},
      {"noparms", 0},    {"negativeparms", 0}, {"toomanyparms", 0},  {"mostparms", 1},
  };
  for (const auto &c : cases) {
    // A fresh registry for each case, so a refused load cannot affect the next case.
    Cpelkolib lib;
    const std::string path = std::string(TESTMODULE_DIR) + "/" + c.module + ".so";
    EXPECT_EQ(lib.LoadDll(path.c_str()), c.loaded) << c.module;
    EXPECT_EQ(lib.GetnCreate(), kBuiltInTypes + c.loaded) << c.module;
    if (c.loaded) {
      Cfit *fit = lib.AddFit("f", "Faulty");
      ASSERT_NE(fit, nullptr);
      EXPECT_EQ(fit->GetnParm(), Cpelkolib::maxParm);
    }
  }
}

// A bare file name is a path in the working folder, never a search of the
// library path (which the test environment points at the plug-in's folder).
TEST(LoadDll, BareNameIsAFileInTheWorkingFolder) {
  const std::filesystem::path module(LORENTZ_MODULE);
  const std::string bare = module.filename().string();
  // Without a library path that finds the plug-in, the two outcomes below cannot be told apart, so
  // the test is skipped.
  void *searched = dlopen(bare.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!searched) GTEST_SKIP() << "the library path does not hold the plug-in";
  dlclose(searched);

  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(::testing::TempDir());
  Cpelkolib lib;
  // From the temporary folder the bare name is not found, even though the library path would find
  // it; from the module's own folder it loads.
  EXPECT_EQ(lib.LoadDll(bare.c_str()), 0);
  std::filesystem::current_path(module.parent_path());
  EXPECT_EQ(lib.LoadDll(bare.c_str()), 1);
  // The working folder is restored before the count is checked.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(lib.GetnCreate(), kBuiltInTypes + 1);
}

}  // namespace
