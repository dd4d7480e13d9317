// The Sylvester equation op(A) X + sign X op(B) = scale C for quasi-triangular
// (real) or triangular (complex) A, B.
#include "anakit/linalg_decompositions.hpp"
#include "linalg/dense.hpp"

namespace anakit {

namespace {
// op is the transpose for a real matrix and the conjugate transpose for a complex
// one.
template <class T>
ErrorCode Sylvester(int32_t transA, int32_t transB, int32_t sign, const T* a, const T* b, T* c, int32_t m, int32_t n,
                    T* out, double* scale, int32_t* perturbed) {
  if (m < 1 || n < 1) return ErrCountNotPositive;
  if ((transA != 0 && transA != 1) || (transB != 0 && transB != 1) || (sign != 1 && sign != -1))
    return ErrInvalidOption;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int64_t am = int64_t(m) * m, bn = int64_t(n) * n, cmn = int64_t(m) * n;
  linalg::LapackBuffer<T> s(am + bn + cmn);
  if (!s.ok()) return ErrOutOfMemory;
  T *ac = s.data(), *bc = ac + am, *cc = bc + bn;
  linalg::TransposeInto(a, m, m, ac);
  linalg::TransposeInto(b, n, n, bc);
  linalg::TransposeInto(c, m, n, cc);
  const char op = linalg::kIsComplex<T> ? 'C' : 'T';
  char ta = transA ? op : 'N', tb = transB ? op : 'N';
  int isgn = sign, mm = m, nn = n, info = 0;
  double sc = 1.0;
  if constexpr (linalg::kIsComplex<T>)
    t->ztrsyl_(&ta, &tb, &isgn, &mm, &nn, ac, &mm, bc, &nn, cc, &mm, &sc, &info, 1, 1);
  else
    t->dtrsyl_(&ta, &tb, &isgn, &mm, &nn, ac, &mm, bc, &nn, cc, &mm, &sc, &info, 1, 1);
  if (info < 0) return ErrInternal;
  *scale = sc;
  *perturbed = info > 0 ? 1 : 0;
  linalg::TransposeInto(cc, n, m, out != nullptr ? out : c);
  return 0;
}
}  // namespace

ErrorCode SylvesterSolve(int32_t transA, int32_t transB, int32_t sign, const double* a, const double* b, double* c,
                         int32_t m, int32_t n, double* out, double* scale, int32_t* perturbed) {
  return Sylvester(transA, transB, sign, a, b, c, m, n, out, scale, perturbed);
}

ErrorCode SylvesterSolveComplex(int32_t transA, int32_t transB, int32_t sign, const Complex* a, const Complex* b,
                                Complex* c, int32_t m, int32_t n, Complex* out, double* scale, int32_t* perturbed) {
  return Sylvester(transA, transB, sign, a, b, c, m, n, out, scale, perturbed);
}

}  // namespace anakit
