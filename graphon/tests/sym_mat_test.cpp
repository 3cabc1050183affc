// The packed symmetric matrix.
#include "graphon/sym_mat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SymMat, PacksTheUpperTriangleColumnByColumn)
{
    SymMat s(3);
    EXPECT_EQ(s.dim(), 3);
    int k = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i <= j; ++i) s(i, j) = ++k; // 1..6 in storage order
    std::vector<double> packed(6);
    // Packed order is (0,0), (0,1), (1,1), (0,2), (1,2), (2,2), so packedIndex(1, 2) below is 4.
    s.storeVector(packed.data());
    EXPECT_EQ(packed, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s(2, 0), s(0, 2));
    EXPECT_EQ(s(1), 3);
    EXPECT_EQ(SymMat::packedIndex(1, 2), 4);
    EXPECT_EQ(SymMat::packedIndex(2, 1), 4);

    // y = S x with S = [[1 2 4] [2 3 5] [4 5 6]].
    const double x[3] = {1, 0, -1};
    double y[3];
    // Row one gives 1*1 + 2*0 + 4*(-1) = -3, and row three gives 4 - 6 = -2.
    s.mult(x, y);
    EXPECT_EQ(y[0], -3);
    EXPECT_EQ(y[1], -3);
    EXPECT_EQ(y[2], -2);

    s.scale(2);
    EXPECT_EQ(s(0, 2), 8);
    s.unit();
    EXPECT_EQ(s(1, 1), 1);
    EXPECT_EQ(s(0, 1), 0);
    s.zero();
    EXPECT_EQ(s(2), 0);
    // A negative dimension is expected to come out as an empty matrix.
    s.setDim(-2);
    EXPECT_EQ(s.dim(), 0);
}

} // namespace
