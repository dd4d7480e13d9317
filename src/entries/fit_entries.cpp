// Host entries of the fits. Each family is one shared body; the exported entries
// name the model or method and pass their own handles through.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "anakit/anakit.h"
#include "anakit/entries.hpp"
#include "host/wrapper.hpp"

using namespace anakit;

namespace {

// Warnings (WarnCoefficientsIgnored) keep the results.
constexpr host::Policy kPolicy{.failOn = host::FailOn::Negative};

// The data pair with its optional third array (weights or deviations, 0 or n long).
struct Pair {
  host::Vec<double> x, y, w;
  int32_t n;
  const double* weights() const { return w.size() ? w.data() : nullptr; }
};

Pair ReadPair(host::Call& call, ArrayHandle xh, ArrayHandle yh, ArrayHandle wh) {
  Pair d{call.Input<double>(xh), call.Input<double>(yh), call.Input<double>(wh), 0};
  d.n = d.x.size();
  if (d.y.size() != d.n || (d.w.size() != 0 && d.w.size() != d.n)) throw host::CallFailure{ErrSizeMismatch};
  return d;
}

// Fits with scalar results: coefficients then the MSE. With the skip flag set the
// MSE is neither computed nor written.
ErrorCode ScalarFit(host::Call& call, CurveModel model, ArrayHandle xh, ArrayHandle yh, ArrayHandle wh,
                    ArrayHandle initialH, const double* frequency, const int32_t* skip,
                    std::initializer_list<double*> results) {
  const int32_t p = CurveModelCoefficients(model);
  const bool skipMse = skip && call.Flag(skip);
  double* out[4] = {};
  int32_t k = 0;
  for (double* r : results) out[k] = (k < p || !skipMse) ? call.ScalarOut(r) : nullptr, ++k;
  const Pair d = ReadPair(call, xh, yh, wh);
  auto initial = call.Input<double>(initialH);
  const bool useInitial = initial.size() == p;
  const bool ignored = initial.size() != 0 && !useInitial;
  const double f = frequency ? call.Read(frequency) : 0.0;
  if (frequency && !(f > 0)) return ErrParameterNotPositive;
  CurveFitResult r;
  ErrorCode e = CurveFit(model, d.x.data(), d.y.data(), d.weights(), d.n, useInitial ? initial.data() : nullptr, f, CurveFitOptions{}, &r, nullptr, nullptr);
  if (e != NoError) return e;
  for (int32_t j = 0; j < p; ++j) *out[j] = r.coefficients[j];
  if (out[p]) *out[p] = r.mse;
  return ignored ? WarnCoefficientsIgnored : NoError;
}

// Fits with array results: fitted values and residuals, and in the coefficient form
// the coefficients, their standard errors, the MSE and R^2 (0.0 on failure).
ErrorCode ArrayFit(host::Call& call, CurveModel model, ArrayHandle xh, ArrayHandle yh, ArrayHandle wh,
                   const double* frequency, bool coefficientForm, ArrayHandle fittedH, ArrayHandle residualsH, ArrayHandle coefH,
                   ArrayHandle errorsH, double* mse, double* rSquared) {
  const int32_t p = CurveModelCoefficients(model);
  auto fitted = call.Output<double>(fittedH);
  auto residuals = call.Output<double>(residualsH);
  host::OutArray<double> coef = call.Output<double>(coefH), errors = call.Output<double>(errorsH);
  double* mseOut = coefficientForm ? call.ScalarOut(mse, 0.0) : nullptr;
  double* r2Out = coefficientForm ? call.ScalarOut(rSquared, 0.0) : nullptr;
  const Pair d = ReadPair(call, xh, yh, wh);
  const int32_t n = d.n;
  if (p == 3 && n < 4) return ErrTooFewPointsForThree;
  if (n < 3) return ErrTooFewPoints;
  const double f = frequency ? call.Read(frequency) : 0.0;
  if (frequency && !(f > 0)) return ErrParameterNotPositive;
  fitted.Resize(n);
  residuals.Resize(n);
  if (coefficientForm) coef.Resize(p), errors.Resize(p);
  CurveFitResult r;
  ErrorCode e = CurveFit(model, d.x.data(), d.y.data(), d.weights(), n, nullptr, f, CurveFitOptions{}, &r,
                         fitted.data(), residuals.data());
  if (e != NoError || !coefficientForm) return e;
  std::copy(r.coefficients, r.coefficients + p, coef.data());
  std::copy(r.standardErrors, r.standardErrors + p, errors.data());
  *mseOut = r.mse;
  *r2Out = r.rSquared;
  return NoError;
}

// Weights 1/s^2 of the first n deviations, 1 where s = 0; null when none are given.
const double* DeviationsToWeights(host::Call& call, const host::Vec<double>& sd, int32_t n) {
  if (sd.size() == 0) return nullptr;
  double* w = call.Scratch<double>(n);
  for (int32_t i = 0; i < n; ++i) w[i] = sd[i] == 0 ? 1.0 : 1.0 / (sd[i] * sd[i]);
  return w;
}

// Controls of the iterative exponential entries.
constexpr double kIterativeTolerance = 1e-10;  // relative step and gradient tolerance
constexpr double kIterativeDamping = -1.0;     // negative: the default initial damping
constexpr int32_t kEstimateStart = 1;          // start from the data's log-linear estimate

ErrorCode IterativeExponential(host::Call& call, ArrayHandle xh, ArrayHandle yh, ArrayHandle sdH, double* a,
                               double* b, double* chiSquare) {
  double* ao = call.ScalarOut(a);
  double* bo = call.ScalarOut(b);
  double* co = chiSquare ? call.ScalarOut(chiSquare) : nullptr;
  const Pair d = ReadPair(call, xh, yh, sdH);
  const double* w = DeviationsToWeights(call, d.w, d.n);
  int32_t mode = kEstimateStart;
  return ExponentialFitIterative(d.x.data(), d.y.data(), w, d.n, kIterativeTolerance, kIterativeDamping, &mode, ao, bo, co);
}

ErrorCode PolynomialEntry(host::Call& call, ArrayHandle xh, ArrayHandle yh, const int32_t* order, ArrayHandle xcH,
                          ArrayHandle ycH, bool constrained, ArrayHandle fittedH, ArrayHandle coefH, double* mse) {
  auto fitted = call.Output<double>(fittedH);
  auto coef = call.Output<double>(coefH);
  double* m = call.ScalarOut(mse);
  const int32_t k = call.Read(order);
  auto x = call.Input<double>(xh);
  auto y = call.Input<double>(yh);
  auto xc = call.Input<double>(xcH);
  auto yc = call.Input<double>(ycH);
  const int32_t n = x.size(), d = constrained ? xc.size() : 0;
  if (k < 0) return ErrOrderNegative;
  if (constrained ? int64_t(k) - d >= n : k >= n) return ErrOrderTooHigh;
  if (y.size() != n || (constrained && yc.size() != d)) return ErrSizeMismatch;
  fitted.Resize(n);
  coef.Resize(int64_t(k) + 1);
  return ConstrainedPolynomialFit(x.data(), y.data(), n, k, xc.data(), yc.data(), d, coef.data(), fitted.data(), m);
}

ErrorCode DesignEntry(host::Call& call, ArrayHandle hh, ArrayHandle yh, ArrayHandle extraH, bool deviations,
                      const int32_t* wantCovariance, ArrayHandle coefH, ArrayHandle fittedH, ArrayHandle covH,
                      double* chiSquare) {
  auto coef = call.Output<double>(coefH);
  auto fitted = call.Output<double>(fittedH);
  auto cov = call.Output2D<double>(covH);
  double* chi = call.ScalarOut(chiSquare);
  const bool withCov = call.Flag(wantCovariance);
  auto h = call.Input2D<double>(hh);
  auto y = call.Input<double>(yh);
  auto extra = call.Input<double>(extraH);
  const int32_t n = h.rows(), k = h.cols();
  if (y.size() != n || (extra.size() != 0 && extra.size() < n)) return ErrSizeMismatch;
  const double* w = deviations ? DeviationsToWeights(call, extra, n) : (extra.size() ? extra.data() : nullptr);
  coef.Resize(k);
  fitted.Resize(n);
  cov.Resize(withCov ? k : 0, withCov ? k : 0);
  return DesignMatrixFit(h.data(), n, k, y.data(), w, coef.data(), fitted.data(), withCov ? cov.data() : nullptr, chi);
}

// Two-array line fits: results a, b and a third measure, any of them absent (null:
// the call's own stand-in receives it, which lives as long as the call).
ErrorCode LineEntry(host::Call& call, LineMethod method, ArrayHandle xh, ArrayHandle yh, ArrayHandle wh,
                    const double* parameter, double* a, double* b, double* third) {
  double* ao = call.ScalarOut(a);
  double* bo = call.ScalarOut(b);
  double* to = third ? call.ScalarOut(third) : nullptr;
  const Pair d = ReadPair(call, xh, yh, wh);
  const double param = parameter ? call.Read(parameter) : 0.0;
  if ((method == LineMethod::Bisquare || method == LineMethod::Deming) && !(param > 0)) return ErrParameterNotPositive;
  return FitLine(method, d.x.data(), d.y.data(), d.weights(), d.n, param, ao, bo, to);
}

}  // namespace

extern "C" {

// ---- Fits with scalar results ----
#define SCALAR_FIT_2(Name, Model)                                                                            \
  ANAKIT_EXPORT int32_t Name(ArrayHandle x, ArrayHandle y, ArrayHandle w, ArrayHandle initial, double* a,     \
                             double* b, double* mse, int32_t* status) {                                      \
    return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {                                  \
      return ScalarFit(call, CurveModel::Model, x, y, w, initial, nullptr, nullptr, {a, b, mse});            \
    });                                                                                                      \
  }
#define SCALAR_FIT_3(Name, Model)                                                                            \
  ANAKIT_EXPORT int32_t Name(ArrayHandle x, ArrayHandle y, ArrayHandle w, ArrayHandle initial, double* a,     \
                             double* b, double* c, double* mse, int32_t* status) {                           \
    return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {                                  \
      return ScalarFit(call, CurveModel::Model, x, y, w, initial, nullptr, nullptr, {a, b, c, mse});         \
    });                                                                                                      \
  }
#define CLOSED_FIT(Name, Model)                                                                              \
  ANAKIT_EXPORT int32_t Name(ArrayHandle x, ArrayHandle y, ArrayHandle w, const int32_t* skipMse, double* a,  \
                             double* b, double* mse, int32_t* status) {                                      \
    return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {                                  \
      return ScalarFit(call, CurveModel::Model, x, y, w, nullptr, nullptr, skipMse, {a, b, mse});            \
    });                                                                                                      \
  }

CLOSED_FIT(LineFitH, Line)
CLOSED_FIT(ExponentialLogFitH, ExponentialLog)
CLOSED_FIT(PowerLogFitH, PowerLog)

ANAKIT_EXPORT int32_t SinusoidFitH(ArrayHandle x, ArrayHandle y, ArrayHandle w, const double* frequency,
                                   const int32_t* skipMse, double* a, double* b, double* c, double* mse,
                                   int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return ScalarFit(call, CurveModel::Sinusoid, x, y, w, nullptr, frequency, skipMse, {a, b, c, mse});
  });
}

SCALAR_FIT_2(ExponentialFitH, Exponential)
SCALAR_FIT_2(PowerFitH, Power)
SCALAR_FIT_2(SaturationFitH, Saturation)
SCALAR_FIT_2(HyperbolicFitH, Hyperbolic)
SCALAR_FIT_2(ReciprocalFitH, Reciprocal)
SCALAR_FIT_2(ExponentialReciprocalFitH, ExponentialReciprocal)
SCALAR_FIT_3(ExponentialOffsetFitH, ExponentialOffset)
SCALAR_FIT_3(PowerOffsetFitH, PowerOffset)
SCALAR_FIT_3(GaussianFitH, Gaussian)
SCALAR_FIT_3(LogisticFitH, Logistic)
SCALAR_FIT_3(LorentzianFitH, Lorentzian)

ANAKIT_EXPORT int32_t DampedSineFitH(ArrayHandle x, ArrayHandle y, ArrayHandle w, ArrayHandle initial,
                                     const double* frequency, double* a, double* b, double* c, double* mse,
                                     int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return ScalarFit(call, CurveModel::DampedSine, x, y, w, initial, frequency, nullptr, {a, b, c, mse});
  });
}

// ---- Fits with array results ----
#define ARRAY_FITS(Stem, Model)                                                                                \
  ANAKIT_EXPORT int32_t Stem##ArraysH(ArrayHandle x, ArrayHandle y, ArrayHandle w, ArrayHandle fitted,         \
                                      ArrayHandle residuals, int32_t* status) {                                \
    return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {                                    \
      return ArrayFit(call, CurveModel::Model, x, y, w, nullptr, false, fitted, residuals, nullptr, nullptr,     \
                      nullptr, nullptr);                                                                                \
    });                                                                                                        \
  }                                                                                                            \
  ANAKIT_EXPORT int32_t Stem##CoefficientsH(ArrayHandle x, ArrayHandle y, ArrayHandle w, ArrayHandle fitted,   \
                                            ArrayHandle residuals, ArrayHandle coefficients,                  \
                                            ArrayHandle standardErrors, double* mse, double* rSquared,         \
                                            int32_t* status) {                                                 \
    return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {                                    \
      return ArrayFit(call, CurveModel::Model, x, y, w, nullptr, true, fitted, residuals, coefficients,              \
                      standardErrors, mse, rSquared);                                                          \
    });                                                                                                        \
  }

ARRAY_FITS(LineFit, Line)
ARRAY_FITS(ExponentialFit, Exponential)
ARRAY_FITS(PowerFit, Power)
ARRAY_FITS(ExponentialOffsetFit, ExponentialOffset)

ANAKIT_EXPORT int32_t SinusoidFitArraysH(ArrayHandle x, ArrayHandle y, ArrayHandle w, const double* frequency,
                                         ArrayHandle fitted, ArrayHandle residuals, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return ArrayFit(call, CurveModel::Sinusoid, x, y, w, frequency, false, fitted, residuals, nullptr, nullptr, nullptr,
                    nullptr);
  });
}

ANAKIT_EXPORT int32_t SinusoidFitCoefficientsH(ArrayHandle x, ArrayHandle y, ArrayHandle w, const double* frequency,
                                               ArrayHandle fitted, ArrayHandle residuals, ArrayHandle coefficients,
                                               ArrayHandle standardErrors, double* mse, double* rSquared,
                                               int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return ArrayFit(call, CurveModel::Sinusoid, x, y, w, frequency, true, fitted, residuals, coefficients, standardErrors,
                    mse, rSquared);
  });
}

// ---- Iterative fits with fixed controls ----
ANAKIT_EXPORT int32_t ExponentialFitIterativeH(ArrayHandle x, ArrayHandle y, double* a, double* b, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return IterativeExponential(call, x, y, nullptr, a, b, nullptr);
  });
}

ANAKIT_EXPORT int32_t ExponentialFitChiSquareH(ArrayHandle x, ArrayHandle y, ArrayHandle deviations, double* a,
                                               double* b, double* chiSquare, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return IterativeExponential(call, x, y, deviations, a, b, chiSquare);
  });
}

// ---- Polynomial fits ----
ANAKIT_EXPORT int32_t PolynomialFitH(ArrayHandle x, ArrayHandle y, const int32_t* order, ArrayHandle fitted,
                                     ArrayHandle coefficients, double* mse, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return PolynomialEntry(call, x, y, order, nullptr, nullptr, false, fitted, coefficients, mse);
  });
}

ANAKIT_EXPORT int32_t ConstrainedPolynomialFitH(ArrayHandle x, ArrayHandle y, const int32_t* order, ArrayHandle xc,
                                                ArrayHandle yc, ArrayHandle fitted, ArrayHandle coefficients,
                                                double* mse, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return PolynomialEntry(call, x, y, order, xc, yc, true, fitted, coefficients, mse);
  });
}

// ---- Design-matrix fits ----
ANAKIT_EXPORT int32_t DesignMatrixFitH(ArrayHandle h, ArrayHandle y, ArrayHandle deviations,
                                       const int32_t* wantCovariance, ArrayHandle coefficients, ArrayHandle fitted,
                                       ArrayHandle covariance, double* chiSquare, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return DesignEntry(call, h, y, deviations, true, wantCovariance, coefficients, fitted, covariance, chiSquare);
  });
}

ANAKIT_EXPORT int32_t WeightedDesignMatrixFitH(ArrayHandle h, ArrayHandle y, ArrayHandle weights,
                                               const int32_t* wantCovariance, ArrayHandle coefficients,
                                               ArrayHandle fitted, ArrayHandle covariance, double* chiSquare,
                                               int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return DesignEntry(call, h, y, weights, false, wantCovariance, coefficients, fitted, covariance, chiSquare);
  });
}

// ---- Two-array line fits and correlation ----
#define LINE_FIT(Name, Method)                                                                                   \
  ANAKIT_EXPORT int32_t Name(ArrayHandle x, ArrayHandle y, ArrayHandle w, double* a, double* b, double* third,  \
                             int32_t* status) {                                                                  \
    return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {                                      \
      return LineEntry(call, LineMethod::Method, x, y, w, nullptr, a, b, third);                                 \
    });                                                                                                          \
  }
LINE_FIT(WeightedLineFitH, LeastSquares)
LINE_FIT(LeastAbsoluteLineH, LeastAbsolute)

ANAKIT_EXPORT int32_t LineThroughOriginH(ArrayHandle x, ArrayHandle y, ArrayHandle w, double* slope, double* mse,
                                         int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return LineEntry(call, LineMethod::ThroughOrigin, x, y, w, nullptr, nullptr, slope, mse);
  });
}

ANAKIT_EXPORT int32_t FixedInterceptLineH(ArrayHandle x, ArrayHandle y, ArrayHandle w, const double* intercept,
                                          double* slope, double* mse, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return LineEntry(call, LineMethod::FixedIntercept, x, y, w, intercept, nullptr, slope, mse);
  });
}

ANAKIT_EXPORT int32_t FixedSlopeLineH(ArrayHandle x, ArrayHandle y, ArrayHandle w, const double* slope,
                                      double* intercept, double* mse, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return LineEntry(call, LineMethod::FixedSlope, x, y, w, slope, intercept, nullptr, mse);
  });
}

ANAKIT_EXPORT int32_t BisquareLineH(ArrayHandle x, ArrayHandle y, ArrayHandle w, const double* tuning, double* a,
                                    double* b, double* scale, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return LineEntry(call, LineMethod::Bisquare, x, y, w, tuning, a, b, scale);
  });
}

ANAKIT_EXPORT int32_t DemingLineH(ArrayHandle x, ArrayHandle y, const double* delta, double* a, double* b,
                                  int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return LineEntry(call, LineMethod::Deming, x, y, nullptr, delta, a, b, nullptr);
  });
}

ANAKIT_EXPORT int32_t PearsonCorrelationH(ArrayHandle x, ArrayHandle y, double* r, double* t, double* p,
                                          int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    double* ro = call.ScalarOut(r);
    double* to = call.ScalarOut(t);
    double* po = call.ScalarOut(p);
    auto xs = call.Input<double>(x);
    auto ys = call.Input<double>(y);
    if (ys.size() != xs.size()) return ErrSizeMismatch;
    if (xs.size() <= 0) return ErrCountNotPositive;
    return PearsonCorrelation(xs.data(), ys.data(), xs.size(), ro, to, po);
  });
}

}  // extern "C"
