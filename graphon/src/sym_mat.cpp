#include "graphon/sym_mat.h"

#include <algorithm>
#include <utility>

int SymMat::packedIndex(int i, int j)
{
    if (i > j) std::swap(i, j);
    return j * (j + 1) / 2 + i;
}

void SymMat::setDim(int n)
{
    n_ = std::max(n, 0);
    a_.assign(static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_ + 1) / 2, 0.0);
}

void SymMat::zero() { std::fill(a_.begin(), a_.end(), 0.0); }

void SymMat::unit()
{
    zero();
    for (int i = 0; i < n_; ++i) (*this)(i) = 1.0;
}

void SymMat::scale(double s)
{
    for (double& v : a_) v *= s;
}

void SymMat::mult(const double* x, double* y) const
{
    for (int i = 0; i < n_; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n_; ++j) sum += (*this)(i, j) * x[j];
        y[i] = sum;
    }
}

void SymMat::storeVector(double* out) const { std::copy(a_.begin(), a_.end(), out); }

double& SymMat::operator()(int i, int j) { return a_[static_cast<std::size_t>(packedIndex(i, j))]; }
double SymMat::operator()(int i, int j) const { return a_[static_cast<std::size_t>(packedIndex(i, j))]; }
double& SymMat::operator()(int i) { return (*this)(i, i); }
double SymMat::operator()(int i) const { return (*this)(i, i); }
