/* Host entries driven from C through the reference host runtime, with the three
 * ways an entry reports its outcome and what a failure does to its outputs.
 *
 * The program checks each result against what it must be (a convolution worked
 * by hand, erf(0) = 0, the documented error codes) and exits non-zero on a mismatch. */
#include <math.h>
#include <stdio.h>

#include "anakit/anakit.h"
#include "anakit/host_runtime.h"

static int failures = 0;

static void expect(int ok, const char* what) {
  printf("  %-58s %s\n", what, ok ? "ok" : "MISMATCH");
  if (!ok) ++failures;
}

int main(void) {
  double xs[3] = {1.0, 2.0, 3.0};
  double ys[2] = {1.0, 1.0};
  ArrayHandle x = AnakitHostNewVector(AnakitTypeDouble, 3, xs);
  ArrayHandle y = AnakitHostNewVector(AnakitTypeDouble, 2, ys);
  ArrayHandle out = AnakitHostNewEmptyArray(AnakitTypeDouble, 1);
  if (!x || !y || !out) return 1;

  /* Status-pointer style: the code goes to *status. The library resizes out itself. */
  int32_t direct = 0, status = -1;
  ConvolveH(x, y, out, &direct, &status);
  double result[8];
  int64_t n = AnakitHostReadArray(out, result, 8);
  printf("ConvolveH([1 2 3], [1 1]): status %d (%s), %lld values:", status, ErrorName(status), (long long)n);
  for (int64_t i = 0; i < n; ++i) printf(" %g", result[i]);
  printf("\n");
  expect(status == NoError && n == 4 && result[0] == 1 && result[1] == 3 && result[2] == 5 && result[3] == 3,
         "full convolution is [1 3 5 3]");

  /* An invalid option is an error code, and the output is emptied (all sizes 0). */
  int32_t unknownMethod = 7;
  ConvolveH(x, y, out, &unknownMethod, &status);
  printf("ConvolveH with method 7: status %d (%s), output now %lld values\n", status, ErrorName(status),
         (long long)AnakitHostArrayCount(out));
  expect(status == ErrInvalidOption && AnakitHostArrayCount(out) == 0, "ErrInvalidOption, output emptied");

  /* An empty input. */
  ArrayHandle empty = AnakitHostNewEmptyArray(AnakitTypeDouble, 1);
  ConvolveH(empty, y, out, &direct, &status);
  printf("ConvolveH with an empty x: status %d (%s)\n", status, ErrorName(status));
  expect(status == ErrCountNotPositive, "ErrCountNotPositive");
  AnakitHostFreeArray(empty);

  /* When the host cannot resize an array the entry fails with ErrOutOfMemory. The
   * reference host can refuse the next resize on request, to show this. */
  AnakitHostFailResizeAt(1);
  ConvolveH(x, y, out, &direct, &status);
  AnakitHostFailResizeAt(0);
  printf("ConvolveH with the host refusing memory: status %d (%s)\n", status, ErrorName(status));
  expect(status == ErrOutOfMemory && AnakitHostArrayCount(out) == 0, "ErrOutOfMemory, output emptied");

  /* Returned style: the code is the function result. A 2-D convolution with a 1 x 1
   * kernel scales the matrix; asking for the "valid" part (size 2) with a kernel
   * larger than the data is a size error. */
  double m[4] = {1.0, 2.0, 3.0, 4.0}, k1[1] = {2.0}, k3[9] = {0};
  ArrayHandle hm = AnakitHostNewMatrix(AnakitTypeDouble, 2, 2, m);
  ArrayHandle hk1 = AnakitHostNewMatrix(AnakitTypeDouble, 1, 1, k1);
  ArrayHandle hk3 = AnakitHostNewMatrix(AnakitTypeDouble, 3, 3, k3);
  ArrayHandle hout = AnakitHostNewEmptyArray(AnakitTypeDouble, 2);
  int32_t code = Convolve2DH(hm, hk1, hout, 0, 0);
  n = AnakitHostReadArray(hout, result, 8);
  printf("Convolve2DH([[1 2] [3 4]], [[2]]): code %d, %d x %d:", code, AnakitHostArrayDim(hout, 0),
         AnakitHostArrayDim(hout, 1));
  for (int64_t i = 0; i < n; ++i) printf(" %g", result[i]);
  printf("\n");
  expect(code == NoError && n == 4 && result[0] == 2 && result[3] == 8, "[[2 4] [6 8]]");
  code = Convolve2DH(hm, hk3, hout, 2, 0);
  printf("Convolve2DH valid part with a 3 x 3 kernel on 2 x 2 data: code %d (%s)\n", code, ErrorName(code));
  expect(code == ErrSizeOutOfRange && AnakitHostArrayCount(hout) == 0, "ErrSizeOutOfRange, output emptied");
  AnakitHostFreeArray(hm);
  AnakitHostFreeArray(hk1);
  AnakitHostFreeArray(hk3);
  AnakitHostFreeArray(hout);

  /* A 2 x 2 matrix of rank 1 has no inverse; the in-place matrix is emptied. Linear
   * algebra needs the BLAS/LAPACK runtime; without it the entry reports ErrInternal. */
  double singular[4] = {1.0, 2.0, 2.0, 4.0};
  ArrayHandle a = AnakitHostNewMatrix(AnakitTypeDouble, 2, 2, singular);
  MatrixInverseH(a, &code);
  printf("MatrixInverseH of [[1 2] [2 4]]: status %d (%s), matrix now %d x %d\n", code, ErrorName(code),
         AnakitHostArrayDim(a, 0), AnakitHostArrayDim(a, 1));
  if (LibraryAttachStatus())
    expect(code == ErrMatrixSingular && AnakitHostArrayCount(a) == 0, "ErrMatrixSingular, matrix emptied");
  else
    expect(code == ErrInternal, "ErrInternal without the BLAS/LAPACK runtime");
  AnakitHostFreeArray(a);

  /* Value style: scalar special functions have no code; the value goes out through
   * the last pointer and a domain error shows as NaN. */
  double value = -1.0;
  ErfH(0.0, &value);
  printf("ErfH(0) = %g\n", value);
  expect(value == 0.0, "erf(0) = 0");
  LogGammaH(NAN, &value);
  printf("LogGammaH(NaN) = %g\n", value);
  expect(isnan(value), "NaN in, NaN out");

  /* Every code has a name. */
  printf("ErrorName(%d) = %s, ErrorName(12345) = %s\n", ErrMatrixSingular, ErrorName(ErrMatrixSingular),
         ErrorName(12345));
  expect(ErrorName(12345)[0] == 'U', "an unknown code is named \"Unknown\"");

  AnakitHostFreeArray(x);
  AnakitHostFreeArray(y);
  AnakitHostFreeArray(out);
  printf("%s\n", failures ? "MISMATCH" : "ok");
  return failures ? 1 : 0;
}
