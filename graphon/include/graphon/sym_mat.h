#pragma once
// A symmetric matrix of dimension n stored packed: the n (n + 1) / 2
// elements of the upper triangle column by column, element (i, j) with
// i <= j at j (j + 1) / 2 + i. Exported by the plotting library.
#include <vector>

#define GRAPHON_EXPORT __attribute__((visibility("default")))

class GRAPHON_EXPORT SymMat {
public:
    SymMat() = default;
    explicit SymMat(int n) { setDim(n); }

    /// @brief Makes the matrix n x n (elements zero); a negative n counts as 0.
    void setDim(int n);
    int dim() const { return n_; }
    /// @brief Every element 0.
    void zero();
    /// @brief The identity.
    void unit();
    /// @brief Every element times s.
    void scale(double s);
    /// @brief y = S x (x and y hold dim() elements; y may not be x).
    void mult(const double* x, double* y) const;
    /// @brief Copies the n (n + 1) / 2 packed elements into out.
    void storeVector(double* out) const;
    /// @brief Element (i, j) in either order.
    double& operator()(int i, int j);
    double operator()(int i, int j) const;
    /// @brief Diagonal element i.
    double& operator()(int i);
    double operator()(int i) const;

    /// @brief Position of element (i, j) in the packed storage.
    static int packedIndex(int i, int j);

private:
    int n_ = 0;
    std::vector<double> a_;
};
