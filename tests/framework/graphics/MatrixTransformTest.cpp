/*
 * Checks matrix products and the order in which transform steps take effect. Steps apply to a
 * point in the order they were called. Transform keeps separate scale, rotation and translation
 * values while the sequence fits them, and sets mComplex once it needs a full matrix; GetMatrix
 * must give the right mapping in both states.
 */
#include "Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tesk;

namespace
{
Vector2 Map(const Matrix3& m, float x, float y)
{
    return m.TransformPoint(Vector2(x, y));
}
} // namespace

TEST(Matrix3, IdentityZeroAndProduct)
{
    Matrix3 m;
    m.ZeroMatrix();
    EXPECT_EQ(Map(m, 3, 4).mX, 0.0f);
    m.LoadIdentity();
    EXPECT_EQ(Map(m, 3, 4).mX, 3.0f);
    EXPECT_EQ(Map(m, 3, 4).mY, 4.0f);

    Matrix3 a;
    Matrix3 b;
    float v = 1;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // Fills a with 1 to 9 and b with 9 down to 1, row by row.
            a.m[r][c] = v;
            b.m[r][c] = 10 - v;
            v += 1;
        }
    const Matrix3 p = a.Multiply(b);
    // Row 0 of a is (1, 2, 3); column 0 of b is (9, 6, 3).
    EXPECT_EQ(p.m[0][0], 1 * 9 + 2 * 6 + 3 * 3);
    EXPECT_EQ(p.m[2][1], 7 * 8 + 8 * 5 + 9 * 2);
    Matrix3 q = a;
    q *= b;
    // The element tells the operand order: a times b gives 4 * 7 + 5 * 4 + 6 * 1 = 54, b times a
    // gives 84.
    EXPECT_EQ(q.m[1][2], p.m[1][2]);

    // The vector is a column, so each result is a row's first plus third element, such as 1 + 3 =
    // 4.
    const Vector3 t = a.TransformVector(Vector3(1, 0, 1));
    EXPECT_EQ(t.mX, 4.0f);
    EXPECT_EQ(t.mY, 10.0f);
    EXPECT_EQ(t.mZ, 16.0f);
}

TEST(Transform2D, TranslateThenRotateRotatesTheTranslation)
{
    Transform2D t;
    t.Translate(10, 0);
    t.RotateDeg(90);
    const Vector2 p = Map(t, 0, 0);
    EXPECT_NEAR(p.mX, 0.0f, 1e-5);
    // The origin moves to (10, 0) and then turns about the origin. Positive angles take +x towards
    // -y, which is anticlockwise when y points down.
    EXPECT_NEAR(p.mY, -10.0f, 1e-5);

    Transform2D s;
    s.Scale(2, 3);
    s.Translate(1, 1);
    EXPECT_EQ(Map(s, 1, 1).mX, 3.0f);
    EXPECT_EQ(Map(s, 1, 1).mY, 4.0f);
}

TEST(Transform, ScaleAfterTranslationBecomesComplex)
{
    Transform first;
    first.Translate(5, 5);
    // The scale also affects the earlier move: (1 + 5) * 2 = 12.
    first.Scale(2, 2);
    EXPECT_TRUE(first.mComplex);
    const Vector2 p = Map(first.GetMatrix(), 1, 1);
    EXPECT_EQ(p.mX, 12.0f);
    EXPECT_EQ(p.mY, 12.0f);

    Transform second;
    second.Scale(2, 2);
    // In this order the move is not scaled, so the separate values suffice: 1 * 2 + 5 = 7.
    second.Translate(5, 5);
    EXPECT_FALSE(second.mComplex);
    EXPECT_EQ(second.mTransX2, 5.0f);
    EXPECT_EQ(second.mTransY2, 5.0f);
    EXPECT_EQ(Map(second.GetMatrix(), 1, 1).mX, 7.0f);
}

TEST(Transform, MirrorStaysSimple)
{
    struct Case
    {
        float sx;
        float sy;
        bool complex;
    };
    // A negative x scale stays simple at exactly -1 here; -2, or a negative y, needs the matrix.
    for (const Case& c : {Case{-1, 1, false}, Case{-2, 1, true}, Case{1, -1, true}, Case{2, 0.5f, false}})
    {
        Transform t;
        t.Scale(c.sx, c.sy);
        EXPECT_EQ(t.mComplex, c.complex) << c.sx << " " << c.sy;
        const Vector2 p = Map(t.GetMatrix(), 1, 1);
        EXPECT_EQ(p.mX, c.sx);
        EXPECT_EQ(p.mY, c.sy);
    }
}

TEST(Transform, RotationsAddUpAndResetGivesIdentity)
{
    Transform t;
    t.RotateRad(0.5f);
    t.RotateRad(0.5f);
    EXPECT_FALSE(t.mComplex);
    EXPECT_FLOAT_EQ(t.mRot, 1.0f);
    const Vector2 p = Map(t.GetMatrix(), 1, 0);
    EXPECT_NEAR(p.mX, std::cos(1.0f), 1e-6);
    EXPECT_NEAR(p.mY, -std::sin(1.0f), 1e-6);

    // Scaling after a rotation needs the matrix, so Reset has a complex state to clear.
    t.Scale(2, 2);
    EXPECT_TRUE(t.mComplex);
    t.Reset();
    EXPECT_FALSE(t.mComplex);
    const Vector2 q = Map(t.GetMatrix(), 3, 4);
    EXPECT_EQ(q.mX, 3.0f);
    EXPECT_EQ(q.mY, 4.0f);
}
