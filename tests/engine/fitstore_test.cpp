// The parameter and data stores of Cfit, the model sum, error, gradient
// and correlation on plain inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "pelko/pelkolib.h"

namespace {

// Takes ownership of the fit the factory returns, so each test frees it when the pointer leaves
// scope.
std::unique_ptr<Cfit> NewFit(CreateFunc create) { return std::unique_ptr<Cfit>(create()); }

TEST(FitStore, TermCompletesWithItsLastParameter) {
  auto fit = NewFit(Cgauss::Create);
  // Gauss has three values per term, so the count of complete terms steps up only on the third and
  // sixth values: after five values it is still 5 / 3 = 1.
  const int expected[] = {0, 0, 1, 1, 1, 2, 2};
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(fit->AddParm(i + 1.0, 0), 1);
    EXPECT_EQ(fit->GetnExp(), expected[i]) << "after " << i + 1 << " values";
  }
  // nParmTotal counts every stored value, the spare seventh included, while GetnParm is the count
  // per term.
  EXPECT_EQ(fit->nParmTotal, 7);
  EXPECT_EQ(fit->GetnParm(), 3);
  // The seventh value belongs to no term: the sum is that of two terms.
  EXPECT_EQ(fit->Func(1.5), fit->Func_i(1.5, 0) + fit->Func_i(1.5, 1));
}

TEST(FitStore, ModelWithoutParametersNeverCompletesATerm) {
  // Leaves nParm as Cfit sets it; the test requires that stored values then complete no term, so
  // Func sums nothing although FuncTerm would return 1.
  struct Empty : Cfit {
    const char *GetType() override { return "Empty"; }
    const char *GetFormula() override { return ""; }
    double FuncTerm(double, int, double *) override { return 1; }
    void DFuncTerm(double, int, double *, double *) override {}
    void LimitTerm(double *) override {}
  } fit;
  for (int i = 0; i < 5; ++i) ASSERT_EQ(fit.AddParm(i, 0), 1);
  EXPECT_EQ(fit.GetnExp(), 0);
  EXPECT_EQ(fit.Func(0), 0.0);
}

TEST(FitStore, StoresGrowInStepsAndKeepTheirValues) {
  auto fit = NewFit(Cpoly::Create);
  EXPECT_EQ(fit->parmCap, 100);
  EXPECT_EQ(fit->dataCap, 1000);
  // Flags alternate 0 and 1, so a flag lost or shifted in a regrow shows up; 250 values need three
  // steps of 100, hence 300.
  for (int i = 0; i < 250; ++i) ASSERT_EQ(fit->AddParm(i * 0.5, i % 2), 1);
  EXPECT_EQ(fit->parmCap, 300);
  // Four distinct columns per point catch swapped fields; 2001 points pass 2000 and so take a
  // third step of 1000, giving 3000.
  for (int i = 0; i < 2001; ++i) ASSERT_EQ(fit->AddData(i, -i, i + 0.25, i - 0.25), 1);
  EXPECT_EQ(fit->dataCap, 3000);
  EXPECT_EQ(fit->GetnData(), 2001);
  for (int i = 0; i < 250; ++i) {
    double v = -1, g = -1;
    int f = -1;
    fit->GetParm(i, 0, &v, &g, &f);
    ASSERT_EQ(v, i * 0.5);
    ASSERT_EQ(f, i % 2);
  }
  for (int i = 0; i < 2001; ++i) {
    double x, y, e1, e2;
    fit->GetData(i, &x, &y, &e1, &e2);
    ASSERT_EQ(x, i);
    ASSERT_EQ(y, -i);
    ASSERT_EQ(e1, i + 0.25);
    ASSERT_EQ(e2, i - 0.25);
  }
}

// The arrays behind the parameter store grow geometrically, but the
// capacity seen through parmCap and GetParm still grows by 100.
TEST(FitStore, ManyParametersKeepTheirValuesAndTheCapacityStep) {
  for (int n : {100001, 300000}) {
    auto fit = NewFit(Cgauss::Create);
    for (int i = 0; i < n; ++i) ASSERT_EQ(fit->AddParm(i * 0.25, i % 3 == 0), 1);
    // Three values per term: 100001 values give 33333 terms and two spare values, while 300000
    // give exactly 100000.
    EXPECT_EQ(fit->GetnExp(), n / 3);
    // Rounded up to the next 100: 100001 gives 100100, and 300000 stays 300000.
    EXPECT_EQ(fit->parmCap, (n + 99) / 100 * 100);
    // Slots from n up to the capacity were never written and must read as zero.
    for (int i = 0; i < fit->parmCap; ++i) {
      double v = -1, g = -1;
      int f = -1;
      fit->GetParm(0, i, &v, &g, &f);
      ASSERT_EQ(v, i < n ? i * 0.25 : 0) << i;
      ASSERT_EQ(f, i < n ? i % 3 == 0 : 0) << i;
    }
    double v = -1, g = -1;
    int f = -1;
    fit->GetParm(0, fit->parmCap, &v, &g, &f);
    EXPECT_EQ(v, -1);
    // Clearing keeps the capacity but must zero even the last written slot, n − 1.
    fit->ClearParm();
    EXPECT_EQ(fit->parmCap, (n + 99) / 100 * 100);
    fit->GetParm(0, n - 1, &v, &g, &f);
    EXPECT_EQ(v, 0);
  }
}

TEST(FitStore, ClearKeepsCapacityAndZeroesEverySlot) {
  auto fit = NewFit(Cpoly::Create);
  for (int i = 0; i < 250; ++i) fit->AddParm(i + 1.0, 1);
  for (int i = 0; i < 1500; ++i) fit->AddData(i + 1.0, 2.0, 3.0, 4.0);
  fit->ClearParm();
  fit->ClearData();
  EXPECT_EQ(fit->parmCap, 300);
  EXPECT_EQ(fit->dataCap, 2000);
  EXPECT_EQ(fit->GetnExp(), 0);
  EXPECT_EQ(fit->nParmTotal, 0);
  EXPECT_EQ(fit->GetnData(), 0);
  for (int k : {0, 120, 299}) {
    double v = -1, g = -1;
    int f = -1;
    fit->GetParm(k, 0, &v, &g, &f);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(f, 0);
  }
  double x = -1, y = -1, e1 = -1, e2 = -1;
  // Point 1999 lies in the 2000-slot capacity but past the 1500 points stored; it must read zero
  // too.
  fit->GetData(1999, &x, &y, &e1, &e2);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(e1, 0.0);
  EXPECT_EQ(e2, 0.0);
}

// Slots are addressed by flat index: below the capacity they are stored
// and read even beyond the terms; outside it nothing is read or written.
TEST(FitStore, IndicesOutsideTheStoreChangeNothing) {
  auto fit = NewFit(Cgauss::Create);
  for (int i = 0; i < 3; ++i) fit->AddParm(1.0, 0);
  struct Case {
    int term, index;
  };
  // With three values per term the flat index is term·3 + index: (0, −1) and (−1, 0) fall below
  // zero, (33, 1) gives 100, the first slot past the capacity of 100, (34, 0) gives 102, and (1 <<
  // 30, 5) lies far beyond.
  for (Case c : {Case{0, -1}, Case{-1, 0}, Case{33, 1}, Case{34, 0}, Case{1 << 30, 5}}) {
    // An out-of-store update must leave the sentinels 7, 8 and 9 untouched when read back at the
    // same place.
    fit->UpdateParm(c.term, c.index, 99.0, 1);
    double v = 7, g = 8;
    int f = 9;
    fit->GetParm(c.term, c.index, &v, &g, &f);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(f, 9);
  }
  // Flat index 2·3 + 1 = 7 is a slot of its own, beyond the single term.
  fit->UpdateParm(2, 1, 5.5, 1);
  double v = 0, g = 0;
  int f = 0;
  fit->GetParm(0, 7, &v, &g, &f);
  EXPECT_EQ(v, 5.5);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(fit->nParmTotal, 3);
  EXPECT_EQ(fit->GetnExp(), 1);

  // No point is stored, so indices −1, 1000 and 5000 all lie outside the data; both GetData forms
  // must leave every output as it was set.
  for (int i : {-1, 1000, 5000}) {
    double x = 1, y = 2, e1 = 3, e2 = 4;
    fit->GetData(i, &x, &y);
    fit->GetData(i, &x, &y, &e1, &e2);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(e1, 3);
    EXPECT_EQ(e2, 4);
  }
}

TEST(FitStore, SaveAndLoadCoverTheTermsOnly) {
  auto fit = NewFit(Cexp::Create);
  for (int i = 0; i < 5; ++i) fit->AddParm(i + 1.0, 0);  // two terms and one spare slot
  fit->SaveParm();
  for (int k = 0; k < 5; ++k) fit->UpdateParm(0, k, -1.0, 0);
  // Loading restores only the four slots of the two complete terms: the spare slot keeps −1 and
  // its save slot was never written.
  fit->LoadParm();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(fit->parm[k], k + 1.0);
  EXPECT_EQ(fit->parm[4], -1.0);
  EXPECT_EQ(fit->saveParm[4], 0.0);
}

TEST(FitStore, DefaultsAndSettings) {
  auto fit = NewFit(Csin::Create);
  EXPECT_EQ(fit->stop.load(), 1);
  EXPECT_EQ(fit->GetCount(), 0);
  double inc, tol, var, temp;
  int total, cool;
  fit->GetCGParm(&inc, &tol);
  EXPECT_EQ(inc, 0.1);
  EXPECT_EQ(tol, 1e-20);
  fit->GetSAParm(&var, &temp, &total, &cool);
  EXPECT_EQ(var, 0.1);
  EXPECT_EQ(temp, 1000.0);
  EXPECT_EQ(total, 1000000);
  EXPECT_EQ(cool, 10000);

  fit->SetCGParm(0.5, 1e-8);
  fit->SetSAParm(0.5, 10, 100, 5);
  fit->GetCGParm(&inc, &tol);
  fit->GetSAParm(&var, &temp, &total, &cool);
  EXPECT_EQ(inc, 0.5);
  EXPECT_EQ(tol, 1e-8);
  EXPECT_EQ(var, 0.5);
  EXPECT_EQ(temp, 10);
  EXPECT_EQ(total, 100);
  EXPECT_EQ(cool, 5);

  // Clears the flag directly, since stop is a public atomic; SetStop must set it back to 1.
  fit->stop = 0;
  fit->SetStop();
  EXPECT_EQ(fit->stop.load(), 1);
}

class ErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fit = NewFit(Cgauss::Create);
    // Two complete Gauss terms, all free, on 40 points of a cosine from x = −4 to 3.8, without
    // error bars.
    for (double p : {2.0, 0.5, 1.5, 1.0, -1.0, 0.7}) fit->AddParm(p, 0);
    for (int j = 0; j < 40; ++j) fit->AddData(-4 + 0.2 * j, std::cos(0.3 * j));
  }
  std::unique_ptr<Cfit> fit;
};

TEST_F(ErrorTest, NoDataGivesZeroErrorAndNoCorrelation) {
  fit->ClearData();
  // With no points the error is an empty sum, zero; with none or one point both spreads are zero,
  // so Pearson's quotient is 0/0 and NaN is expected.
  EXPECT_EQ(fit->Error(), 0.0);
  EXPECT_TRUE(std::isnan(fit->Correlation()));
  fit->AddData(1, 2);
  EXPECT_TRUE(std::isnan(fit->Correlation()));
}

TEST_F(ErrorTest, ErrorBarsDoNotEnterTheError) {
  const double before = fit->Error();
  fit->ClearData();
  // Error bars of 1e9·j and −7 would change any weighted sum; the exact equality shows that Error
  // uses only x and y.
  for (int j = 0; j < 40; ++j) fit->AddData(-4 + 0.2 * j, std::cos(0.3 * j), 1e9 * j, -7.0);
  EXPECT_EQ(fit->Error(), before);
}

// The gradient of every slot, fixed or free, is −2·Σ r·∂F/∂p; with one
// term shifted the error changes by the gradient to first order.
TEST_F(ErrorTest, GradientCoversFixedSlotsAndMatchesTheError) {
  // Marks slot 1 fixed at its own start value, so the check below also covers a fixed slot.
  fit->UpdateParm(0, 1, 0.5, 1);
  fit->DError();
  const int n = fit->GetnExp() * fit->GetnParm();
  for (int k = 0; k < n; ++k) {
    // Central differences with a step relative to the value, never below 1e-6; the slot is put
    // back before the next one is tried.
    const double p = fit->parm[k], h = 1e-6 * std::max(1.0, std::fabs(p));
    fit->parm[k] = p + h;
    const double up = fit->Error();
    fit->parm[k] = p - h;
    const double down = fit->Error();
    fit->parm[k] = p;
    EXPECT_NEAR(fit->dparm[k], (up - down) / (2 * h),
                1e-6 * std::max(1.0, std::fabs(fit->dparm[k])))
        << "slot " << k;
  }
}

TEST_F(ErrorTest, CorrelationIsPearsonOfDataAndModel) {
  const int n = fit->GetnData();
  double sy = 0, sf = 0;
  for (int j = 0; j < n; ++j) {
    sy += fit->y[j];
    sf += fit->Func(fit->x[j]);
  }
  double syy = 0, sff = 0, syf = 0;
  for (int j = 0; j < n; ++j) {
    const double dy = fit->y[j] - sy / n, df = fit->Func(fit->x[j]) - sf / n;
    syy += dy * dy;
    sff += df * df;
    syf += dy * df;
  }
  // The comparison is exact, so it holds only while Correlation sums in this same two-pass order.
  EXPECT_EQ(fit->Correlation(), syf / std::sqrt(syy * sff));
  // A model equal to an affine image of the data correlates perfectly.
  fit->ClearData();
  // y = 3F + 1 is an affine image of the model, so only rounding keeps the correlation from 1.
  for (int j = 0; j < 20; ++j) fit->AddData(j, 3 * fit->Func(j) + 1);
  EXPECT_NEAR(fit->Correlation(), 1.0, 1e-12);
}

}  // namespace
