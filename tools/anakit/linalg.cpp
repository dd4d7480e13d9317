// anakit linalg: linear systems, eigenvalues, singular values, determinants and
// inverses of matrices read from text files (one row a line).
#include <algorithm>
#include <cmath>

#include "anakit/linalg.hpp"
#include "anakit/linalg_decompositions.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

// Runs one matrix operation on A and returns its numbers as tables, without a figure. RunLinalg
// reads A, records its size and branches on the operation name; each branch checks the shapes it
// needs, sizes the output buffers, calls the library and unpacks the row-major results into
// columns. Solve, eigenvalues, determinant and inverse need a square A and pass through this check
// first, while singular values accept any shape.
void RequireSquare(const Matrix& m, const std::string& what) {
  if (m.rows != m.cols)
    throw ToolError(what + " is " + std::to_string(m.rows) + " x " + std::to_string(m.cols) + ", not square",
                    ErrMatrixNotSquare);
}

// Row-major rows x cols values as a table of columns c1..c<cols>.
void AddMatrix(Result& r, const std::string& name, const double* a, int32_t rows, int32_t cols) {
  Table& t = r.AddTable(name);
  for (int32_t c = 0; c < cols; ++c) {
    std::vector<double> col(static_cast<size_t>(rows));
    // The index is widened before the multiplication, so a large matrix does not overflow 32 bits.
    for (int32_t i = 0; i < rows; ++i) col[i] = a[size_t(i) * cols + c];
    t.Add(Indexed("c", c + 1), col);
  }
}

}  // namespace

int RunLinalg(const LinalgOptions& o, const OutputOptions& out) {
  Matrix a = ReadMatrix(o.a);
  Result r;
  r.command = "linalg-" + o.operation;
  r.Set("rows", int64_t(a.rows));
  r.Set("cols", int64_t(a.cols));
  const int32_t n = a.rows;
  if (o.operation == "solve") {
    RequireSquare(a, "A");
    if (o.b.empty()) throw ToolError("solve needs a right-hand side file B");
    Matrix b = ReadMatrix(o.b);
    if (b.rows != n)
      throw ToolError("B has " + std::to_string(b.rows) + " rows, A has " + std::to_string(n), ErrSizeMismatch);
    // X has the shape of B, one solution per right-hand column. The solver works on the copy rhs,
    // because the residual check below needs the original B.
    std::vector<double> x(b.data.size()), rhs(b.data);
    Check(LinearSolveMatrix(a.data.data(), n, rhs.data(), b.cols, x.data()), "linear solve");
    // Largest residual |A x - B|, computed here as an independent check.
    double residual = 0;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < b.cols; ++j) {
        // Starts from -B and adds the products, so s ends as (A x - B) at row i, column j. With A
        // = 2, B = 6 and x = 3 it is -6 + 6 = 0.
        double s = -b.data[size_t(i) * b.cols + j];
        for (int32_t k = 0; k < n; ++k) s += a.data[size_t(i) * n + k] * x[size_t(k) * b.cols + j];
        residual = std::max(residual, std::fabs(s));
      }
    r.Set("max_residual", residual);
    AddMatrix(r, "x", x.data(), n, b.cols);
  } else if (o.operation == "eig") {
    RequireSquare(a, "A");
    if (o.symmetric) {
      // The symmetric routine gets a copy of A as its work matrix. Its values are real, so one
      // column is enough, unlike the general branch.
      std::vector<double> values(static_cast<size_t>(n)), vecs(size_t(n) * n), work(a.data);
      Check(SymmetricEigen(work.data(), n, o.vectors ? 1 : 0, values.data(), o.vectors ? vecs.data() : nullptr),
            "symmetric eigenproblem");
      r.AddTable("eigenvalues").Add("value", values);
      if (o.vectors) AddMatrix(r, "eigenvectors", vecs.data(), n, n);
    } else {
      // A real matrix can have complex eigenvalues, hence the complex buffers; the vectors take no
      // memory unless they are wanted.
      std::vector<Complex> values(static_cast<size_t>(n)), vecs(o.vectors ? size_t(n) * n : 0);
      Check(Eigenvalues(a.data.data(), n, o.vectors ? 1 : 0, values.data(), o.vectors ? vecs.data() : nullptr),
            "eigenproblem");
      std::vector<double> re, im;
      for (auto& v : values) re.push_back(v.real()), im.push_back(v.imag());
      r.AddTable("eigenvalues").Add("re", re).Add("im", im);
      if (o.vectors) {
        Table& t = r.AddTable("eigenvectors");
        for (int32_t c = 0; c < n; ++c) {
          std::vector<double> vr, vi;
          // Eigenvector c is column c of the row-major array, so the row index steps by n. Each
          // vector becomes a re and im column pair.
          for (int32_t i = 0; i < n; ++i) vr.push_back(vecs[size_t(i) * n + c].real()), vi.push_back(vecs[size_t(i) * n + c].imag());
          t.Add(Indexed("re", c + 1), vr).Add(Indexed("im", c + 1), vi);
        }
      }
    }
  } else if (o.operation == "svd") {
    // The reduced form is used: a 4 x 2 matrix gives 2 singular values, a 4 x 2 U and a 2 x 2 V.
    int32_t k = std::min(a.rows, a.cols);
    std::vector<double> s(static_cast<size_t>(k));
    if (o.vectors) {
      std::vector<double> u(size_t(a.rows) * k), v(size_t(a.cols) * k);
      Check(SingularValueDecomposition(a.data.data(), a.rows, a.cols, u.data(), s.data(), v.data(), 0), "SVD");
      r.AddTable("singular_values").Add("value", s);
      AddMatrix(r, "u", u.data(), a.rows, k);
      AddMatrix(r, "v", v.data(), a.cols, k);
    } else {
      Check(SingularValues(a.data.data(), a.rows, a.cols, s.data()), "singular values");
      r.AddTable("singular_values").Add("value", s);
    }
    // Relies on the values being in descending order, so the ratio is largest to smallest: 10 and
    // 2 give 5. A smallest value of zero reports infinity, and an empty matrix sets no condition
    // number.
    if (k > 0) r.Set("condition_2norm", s.back() > 0 ? s.front() / s.back() : INFINITY);
  } else if (o.operation == "det") {
    RequireSquare(a, "A");
    double det = NAN;
    Check(Determinant(a.data.data(), n, kDeterminantGeneral, &det), "determinant");
    r.Set("determinant", det);
  } else {
    // Takes every remaining operation name; the command line admits only "inv" besides the four
    // above.
    RequireSquare(a, "A");
    std::vector<double> inv(a.data.size()), work(a.data);
    Check(MatrixInverse(work.data(), n, inv.data()), "matrix inverse");
    AddMatrix(r, "inverse", inv.data(), n, n);
  }
  return Finish(r, out, nullptr);
}

}  // namespace anakit::tool
