/*
 * Builds small arrays of float, position, rotation, colour and boolean keys and checks what
 * evaluation, insertion, range copying, saving and loading make of them. Typically MakeKeys or a
 * cell's CreateKeys yields an untyped array, the evaluators or the KeyOps tables work on it, its
 * records are read back through a cast, and DeleteKeyArray frees it. Since the pointer carries no
 * type, the content, kind, count and stride passed with it have to describe the array. The Interp
 * functions also take a remembered key index and update it, while the Eval functions take none.
 * The loading tests build scene files in memory after putting an AnimationLoaderScope in place.
 */
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/keys/NiRotData.h"
#include "engine/animation/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr float kPi = 3.14159265f;

struct KeySizeCase
{
    uint32_t eContent;
    uint32_t eType;
    // Expected stride in bytes; 0 stands for a pair that has no key record.
    uint8_t ucSize;
};

TEST(AnimationKeysTest, CellStridesFollowTheKeyRecords)
{
    // The strides can be counted from the records: a linear float key is time and value, 2 x 4 = 8
    // bytes, and a Bezier one adds two tangents for 16. A Bezier position key is a time and five
    // vectors, 4 + 5 x 12 = 64: value, two tangents and the coefficients A and B.
    const KeySizeCase akCases[] = {
        {KEYCONTENT_FLOAT, LINKEY, 8},   {KEYCONTENT_FLOAT, STEPKEY, 8},  {KEYCONTENT_FLOAT, BEZKEY, 16},
        {KEYCONTENT_FLOAT, TCBKEY, 28},  {KEYCONTENT_POS, LINKEY, 16},    {KEYCONTENT_POS, BEZKEY, 64},
        {KEYCONTENT_POS, TCBKEY, 76},    {KEYCONTENT_ROT, LINKEY, 20},    {KEYCONTENT_ROT, BEZKEY, 36},
        {KEYCONTENT_ROT, TCBKEY, 64},    {KEYCONTENT_COLOR, LINKEY, 20},  {KEYCONTENT_COLOR, STEPKEY, 20},
        {KEYCONTENT_BOOL, STEPKEY, 8},   {KEYCONTENT_FLOAT, EULERKEY, 0}, {KEYCONTENT_COLOR, BEZKEY, 0},
        {KEYCONTENT_BOOL, LINKEY, 0},    {KEYCONTENT_TEXT, LINKEY, 0},    {KEYCONTENT_FLOAT, 9, 0},
    };
    for (const KeySizeCase& c : akCases)
        EXPECT_EQ(GetKeySize(c.eContent, c.eType), c.ucSize) << c.eContent << "/" << c.eType;
    EXPECT_EQ(GetKeySize(KEYCONTENT_ROT, EULERKEY), sizeof(RotKeyEuler));
    // Registration already ran at start-up: a second registration writes nothing.
    EXPECT_FALSE(KeyOps::RegisterCell(KEYCONTENT_FLOAT, LINKEY));
    EXPECT_EQ(KeyOps::RegisterAllCells(), 0u);
}

struct FloatCase
{
    const char* pcName;
    uint32_t eType;
    float fTime;
    float fExpected;
};

// Hand-computed values of small curves of every float kind.
TEST(AnimationKeysTest, FloatKindsInterpolateToHandComputedValues)
{
    // At 0.5 the time is a quarter of the way through the gap of 2, so the value expected below is
    // 0.25 x 10 = 2.5.
    void* pvLin = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0}, {2, 10}});
    // A step key holds its value up to, but not including, the time of the next key: 1 at 0.999
    // and 5 at 1.
    void* pvStep = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, STEPKEY, {{0, 1}, {1, 5}});
    // Zero tangents: 3 t^2 - 2 t^3; tangents of 1 on both ends make the line value = t.
    void* pvBezFlat = MakeKeys<FloatKeyBez>(KEYCONTENT_FLOAT, BEZKEY, {{0, 0, 0, 0}, {1, 1, 0, 0}});
    // The fields are time, value, in tangent, out tangent. Only the out tangent of the first key
    // and the in tangent of the second act on the segment, so those are the two set to 1.
    void* pvBezLine = MakeKeys<FloatKeyBez>(KEYCONTENT_FLOAT, BEZKEY, {{0, 0, 0, 1}, {1, 1, 1, 0}});
    // TCB 0/0/0 over (0,0) (1,1) (2,4): tangents 1 | 2 | 3; segment 0 at 0.5:
    // 0.5 (1 + 0.5 (-1 + 0.5 x 1)) = 0.375; segment 1 at 0.5: 1 + 0.5 (2 + 0.5 (2 + 0.5 x -1)) = 2.375.
    void* pvTcb = MakeKeys<FloatKeyTcb>(KEYCONTENT_FLOAT, TCBKEY, {{0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0},
                                                                   {2, 4, 0, 0, 0, 0, 0}});
    // Flat Bezier at 0.25: 3 x 0.0625 - 2 x 0.015625 = 0.15625. The result differs from the time,
    // which tells this curve from the straight one; at 0.5 both would answer 0.5.
    const struct
    {
        const char* pcName;
        void* pvKeys;
        uint32_t eType;
        uint32_t uiCount;
        float fTime;
        float fExpected;
    } akCases[] = {
        {"linear inside", pvLin, LINKEY, 2, 0.5f, 2.5f},   {"linear at last key", pvLin, LINKEY, 2, 2.0f, 10.0f},
        {"step before", pvStep, STEPKEY, 2, 0.999f, 1.0f}, {"step at key", pvStep, STEPKEY, 2, 1.0f, 5.0f},
        {"bezier flat", pvBezFlat, BEZKEY, 2, 0.5f, 0.5f}, {"bezier flat quarter", pvBezFlat, BEZKEY, 2, 0.25f, 0.15625f},
        {"bezier line", pvBezLine, BEZKEY, 2, 0.25f, 0.25f}, {"tcb first segment", pvTcb, TCBKEY, 3, 0.5f, 0.375f},
        {"tcb second segment", pvTcb, TCBKEY, 3, 1.5f, 2.375f},
    };
    for (const auto& c : akCases)
    {
        // A fresh index for each row: the arrays differ, and a segment remembered from one means
        // nothing in the next.
        uint32_t uiLast = 0;
        EXPECT_NEAR(InterpFloatKeys(c.fTime, c.pvKeys, c.eType, c.uiCount, uiLast, GetKeySize(KEYCONTENT_FLOAT, c.eType)),
                    c.fExpected, 1e-6f)
            << c.pcName;
    }
    // The keys were listed with tangents of 0, so what is read here was derived from their
    // neighbours. An end key has one neighbour and takes the plain difference, 1 - 0 = 1 and 4 - 1
    // = 3; the middle key takes (4 - 0) / 2 = 2.
    const FloatKeyTcb* pkTcb = static_cast<const FloatKeyTcb*>(pvTcb);
    EXPECT_FLOAT_EQ(pkTcb[0].fOutTangent, 1.0f);
    EXPECT_FLOAT_EQ(pkTcb[1].fInTangent, 2.0f);
    EXPECT_FLOAT_EQ(pkTcb[1].fOutTangent, 2.0f);
    EXPECT_FLOAT_EQ(pkTcb[2].fInTangent, 3.0f);
    // Linear and step arrays both consist of FloatKey records, so one kind is named for the two.
    // The Bezier and TCB records differ and are freed under their own kinds.
    for (void* pv : {pvLin, pvStep})
        DeleteKeyArray(KEYCONTENT_FLOAT, LINKEY, pv);
    DeleteKeyArray(KEYCONTENT_FLOAT, BEZKEY, pvBezFlat);
    DeleteKeyArray(KEYCONTENT_FLOAT, BEZKEY, pvBezLine);
    DeleteKeyArray(KEYCONTENT_FLOAT, TCBKEY, pvTcb);
}

TEST(AnimationKeysTest, CachedSearchMovesForwardAndRestartsBackward)
{
    // Ten linear keys at 0 .. 9 holding i^2.
    void* pvKeys = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, LINKEY)](10);
    FloatKey* pkKeys = static_cast<FloatKey*>(pvKeys);
    for (int i = 0; i < 10; ++i)
        pkKeys[i] = {float(i), float(i * i)};
    // Each row gives a time, the value there and the index remembered afterwards, which is the
    // left key of the segment used. At 3.5 the value lies between 9 and 16, so 12.5. Time 8 stays
    // in segment 7 because it is that segment's end, and time 1.5 lies behind segment 7, so the
    // search has to start again from the first key.
    const struct
    {
        float fTime;
        float fValue;
        uint32_t uiLast;
    } akSteps[] = {{0.5f, 0.5f, 0}, {3.5f, 12.5f, 3}, {7.25f, 49.0f + 0.25f * 15.0f, 7}, {7.5f, 56.5f, 7},
                   {8.0f, 64.0f, 7}, {1.5f, 2.5f, 1}, {6.0f, 36.0f, 5}, {0.0f, 0.0f, 0}};
    // Declared outside the loop on purpose: every row starts from the index the row before it
    // left, so the order of the rows is part of the test.
    uint32_t uiLast = 0;
    for (const auto& s : akSteps)
    {
        const float fValue = InterpFloatKeys(s.fTime, pvKeys, LINKEY, 10, uiLast, sizeof(FloatKey));
        EXPECT_FLOAT_EQ(fValue, s.fValue) << s.fTime;
        EXPECT_EQ(uiLast, s.uiLast) << s.fTime;
        // The same value as a fresh search.
        EXPECT_FLOAT_EQ(fValue, EvalFloatKeys(s.fTime, pvKeys, LINKEY, 10, sizeof(FloatKey)));
    }
    // A remembered index beyond the keys (data replaced by a shorter array) restarts the search.
    uiLast = 500;
    // 2.5 is halfway between the keys holding 4 and 9, which gives 6.5 in segment 2. Using the
    // index 500 unchecked would read far outside the ten keys.
    EXPECT_FLOAT_EQ(InterpFloatKeys(2.5f, pvKeys, LINKEY, 10, uiLast, sizeof(FloatKey)), 6.5f);
    EXPECT_EQ(uiLast, 2u);
    DeleteKeyArray(KEYCONTENT_FLOAT, LINKEY, pvKeys);
}

TEST(AnimationKeysTest, EndsSingleKeysAndEmptyArraysAnswerTheEdgeValues)
{
    // The first key is at 1 rather than 0, so there is room to ask before it. The loop further
    // down passes this same array with a count of 1, and the second key must then have no
    // influence.
    void* pvKeys = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{1, 3}, {2, 7}});
    uint32_t uiLast = 0;
    EXPECT_FLOAT_EQ(InterpFloatKeys(-5.0f, pvKeys, LINKEY, 2, uiLast, 8), 3.0f);
    EXPECT_FLOAT_EQ(InterpFloatKeys(50.0f, pvKeys, LINKEY, 2, uiLast, 8), 7.0f);
    // A NaN compares false with every number, so ordinary comparisons cannot place it on the
    // curve. The rule is that it answers the first key.
    EXPECT_FLOAT_EQ(InterpFloatKeys(std::nanf(""), pvKeys, LINKEY, 2, uiLast, 8), 3.0f);
    // One key: its value at any time.
    for (float fTime : {-1.0f, 1.0f, 9.0f})
        EXPECT_FLOAT_EQ(InterpFloatKeys(fTime, pvKeys, LINKEY, 1, uiLast, 8), 3.0f);
    DeleteKeyArray(KEYCONTENT_FLOAT, LINKEY, pvKeys);

    // With a count of 0 the array may be null. Each content has its own empty value: 0, the
    // origin, the identity rotation (w comes first), opaque black and false.
    EXPECT_EQ(EvalFloatKeys(1.0f, nullptr, LINKEY, 0, 8), 0.0f);
    const NiPoint3 kPoint = EvalPosKeys(1.0f, nullptr, LINKEY, 0, 16);
    EXPECT_TRUE(kPoint.Equals(NiPoint3(0, 0, 0)));
    const NiQuaternion kRot = EvalRotKeys(1.0f, nullptr, LINKEY, 0, 20);
    EXPECT_FALSE(Float4Differs(kRot, NiQuaternion(1, 0, 0, 0)));
    const NiColorRGBA kColor = EvalColorKeys(1.0f, nullptr, LINKEY, 0, 20);
    EXPECT_FALSE(Float4Differs(kColor, NiColorRGBA(0, 0, 0, 1)));
    EXPECT_FALSE(EvalBoolKeys(1.0f, nullptr, STEPKEY, 0, 8));
}

TEST(AnimationKeysTest, PositionKindsValuesDerivativesAndFrame)
{
    void* pvLin = MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, {{0, {0, 0, 0}}, {2, {2, 4, 6}}});
    uint32_t uiLast = 0;
    NiPoint3 kValue;
    // Time 0.5 in a gap of 2 is t = 0.25, so each component is a quarter of (2, 4, 6).
    InterpPosKeys(0.5f, pvLin, LINKEY, 2, uiLast, 16, kValue);
    EXPECT_TRUE(kValue.Equals(NiPoint3(0.5f, 1.0f, 1.5f)));
    const PosKey* pkLin = static_cast<const PosKey*>(pvLin);
    NiPoint3 kD1, kD2;
    // The derivative is taken over the segment's own parameter, 0 to 1, and not over time: the
    // result is the full difference (2, 4, 6), where a rate per unit of time would be (1, 2, 3).
    KeyOps::InterpolateD1[KeyOps::Cell(KEYCONTENT_POS, LINKEY)](0.3f, &pkLin[0], &pkLin[1], &kD1);
    KeyOps::InterpolateD2[KeyOps::Cell(KEYCONTENT_POS, LINKEY)](0.3f, &pkLin[0], &pkLin[1], &kD2);
    EXPECT_TRUE(kD1.Equals(NiPoint3(2, 4, 6)));
    EXPECT_TRUE(kD2.Equals(NiPoint3(0, 0, 0)));
    EXPECT_EQ(KeyOps::MaxCurvature[KeyOps::Cell(KEYCONTENT_POS, LINKEY)](pvLin, 2), 0.0f);
    DeleteKeyArray(KEYCONTENT_POS, LINKEY, pvLin);

    // Bezier x: out 0 at 0, in 0 at 1, value 3 t^2 - 2 t^3 per component: at 0.5 it is 0.5.
    void* pvBez = MakeKeys<PosKeyBez>(KEYCONTENT_POS, BEZKEY,
                                      {{0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {}, {}}, {1, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {}, {}}});
    InterpPosKeys(0.5f, pvBez, BEZKEY, 2, uiLast, 64, kValue);
    EXPECT_NEAR(kValue.x, 1.0f, 1e-6f);
    const PosKeyBez* pkBez = static_cast<const PosKeyBez*>(pvBez);
    // A = 3d - 2 out - in = (6, 0, 0); B = out + in - 2d = (-4, 0, 0).
    EXPECT_TRUE(pkBez[0].kA.Equals(NiPoint3(6, 0, 0)));
    // In these terms the value is p + t (out + t (A + t B)). At 0.5 that is 0.5 x 0.5 x (6 - 4 x
    // 0.5) = 1 for x, as found above.
    EXPECT_TRUE(pkBez[0].kB.Equals(NiPoint3(-4, 0, 0)));
    // A straight segment has no curvature.
    EXPECT_EQ(KeyOps::MaxCurvature[KeyOps::Cell(KEYCONTENT_POS, BEZKEY)](pvBez, 2), 0.0f);
    DeleteKeyArray(KEYCONTENT_POS, BEZKEY, pvBez);

    // A quarter-circle-like Bezier bend is curved.
    void* pvBend = MakeKeys<PosKeyBez>(KEYCONTENT_POS, BEZKEY,
                                       {{0, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {}, {}}, {1, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {}, {}}});
    EXPECT_GT(KeyOps::MaxCurvature[KeyOps::Cell(KEYCONTENT_POS, BEZKEY)](pvBend, 2), 0.5f);
    // The array still holds two keys, but a count of 1 leaves no segment to measure, so the answer
    // is 0.
    EXPECT_EQ(KeyOps::MaxCurvature[KeyOps::Cell(KEYCONTENT_POS, BEZKEY)](pvBend, 1), 0.0f);
    DeleteKeyArray(KEYCONTENT_POS, BEZKEY, pvBend);

    // Tangent along z: curvature 0 and the fallback normal (0, -1, 0).
    PosKey akUp[2] = {{0, {0, 0, 0}}, {1, {0, 0, 1}}};
    NiPoint3 kTangent, kNormal, kBinormal;
    // Starts at -1 so that the 0 expected below can only come from the call.
    float fCurvature = -1.0f;
    PosCurveFrame(0.5f, &akUp[0], &akUp[1], LINKEY, kTangent, kNormal, kBinormal, fCurvature);
    EXPECT_TRUE(kTangent.Equals(NiPoint3(0, 0, 1)));
    EXPECT_TRUE(kNormal.Equals(NiPoint3(0, -1, 0)));
    // The binormal is the cross product of tangent and normal: (0, 0, 1) x (0, -1, 0) = (1, 0, 0).
    // With the factors exchanged the sign would turn.
    EXPECT_TRUE(kBinormal.Equals(NiPoint3(1, 0, 0)));
    EXPECT_EQ(fCurvature, 0.0f);
}

// Builds the unit quaternion, w first, that turns by the angle about z. It uses half the angle: a
// turn of 90 degrees has w = z = 0.7071.
NiQuaternion AboutZ(float fAngle)
{
    return NiQuaternion(std::cos(fAngle / 2), 0, 0, std::sin(fAngle / 2));
}

// Compares component by component, so q and -q count as different although they are the same
// rotation; the expected value must have the right sign too. A tolerance of 0 demands equal
// components.
void ExpectQuatNear(const NiQuaternion& a, const NiQuaternion& b, float fTolerance, const char* pcWhat)
{
    EXPECT_NEAR(a.w, b.w, fTolerance) << pcWhat;
    EXPECT_NEAR(a.x, b.x, fTolerance) << pcWhat;
    EXPECT_NEAR(a.y, b.y, fTolerance) << pcWhat;
    EXPECT_NEAR(a.z, b.z, fTolerance) << pcWhat;
}

TEST(AnimationKeysTest, RotationKindsInterpolate)
{
    const NiQuaternion q0 = AboutZ(0.0f), q1 = AboutZ(kPi / 2);
    uint32_t uiLast = 0;
    NiQuaternion kOut;

    void* pvLin = MakeKeys<RotKey>(KEYCONTENT_ROT, LINKEY, {{0, q0}, {1, q1}});
    InterpRotKeys(0.5f, pvLin, LINKEY, 2, uiLast, 20, kOut);
    // The tolerance is far wider than for floats, which leaves room for an approximate slerp.
    ExpectQuatNear(kOut, AboutZ(kPi / 4), 2e-3f, "linear halfway");
    DeleteKeyArray(KEYCONTENT_ROT, LINKEY, pvLin);

    void* pvStep = MakeKeys<RotKey>(KEYCONTENT_ROT, STEPKEY, {{0, q0}, {1, q1}});
    InterpRotKeys(0.99f, pvStep, STEPKEY, 2, uiLast, 20, kOut);
    // A step key hands out the stored quaternion without arithmetic, hence the tolerance of 0.
    ExpectQuatNear(kOut, q0, 0.0f, "step before");
    InterpRotKeys(1.0f, pvStep, STEPKEY, 2, uiLast, 20, kOut);
    ExpectQuatNear(kOut, q1, 0.0f, "step at key");
    DeleteKeyArray(KEYCONTENT_ROT, STEPKEY, pvStep);

    // Bezier and TCB through two keys about z stay about z and pass halfway near 45 degrees.
    void* pvBez = MakeKeys<RotKeyBez>(KEYCONTENT_ROT, BEZKEY, {{0, q0, {}}, {1, q1, {}}});
    InterpRotKeys(0.5f, pvBez, BEZKEY, 2, uiLast, 36, kOut);
    ExpectQuatNear(kOut, AboutZ(kPi / 4), 5e-3f, "bezier halfway");
    DeleteKeyArray(KEYCONTENT_ROT, BEZKEY, pvBez);
    void* pvTcb = MakeKeys<RotKeyTcb>(KEYCONTENT_ROT, TCBKEY, {{0, q0, 0, 0, 0, {}, {}}, {1, q1, 0, 0, 0, {}, {}}});
    InterpRotKeys(0.5f, pvTcb, TCBKEY, 2, uiLast, 64, kOut);
    ExpectQuatNear(kOut, AboutZ(kPi / 4), 5e-3f, "tcb halfway");
    DeleteKeyArray(KEYCONTENT_ROT, TCBKEY, pvTcb);
}

// A time on the last key is the pair (last - 1, last) at t = 1, whatever index was remembered;
// only a time past the last key answers the last key alone.
TEST(AnimationKeysTest, ATimeOnTheLastKeyIsThePairBeforeItAtTOne)
{
    // Seven linear keys at 0 .. 6 holding i^2; step keys at the same times holding i.
    void* pvLin = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, LINKEY)](7);
    void* pvStep = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, STEPKEY)](7);
    for (int i = 0; i < 7; ++i)
    {
        // The fields are written straight into the created arrays; linear and step float keys
        // consist of a time and a value, with nothing derived to fill in.
        static_cast<FloatKey*>(pvLin)[i] = {float(i), float(i * i)};
        static_cast<FloatKey*>(pvStep)[i] = {float(i), float(i)};
    }
    // Index 5 is the left key of the last pair, while 6 is the last key alone, which is remembered
    // only for a time past the end. Starting from 6, a time of exactly 6 therefore has to go back
    // to 5. On a step curve t = 1 answers the right key of the pair, so time 3 gives 3 with index
    // 2.
    const struct
    {
        const char* pcName;
        void* pvKeys;
        uint32_t eType;
        uint32_t uiLastBefore;
        float fTime;
        float fValue;
        uint32_t uiLastAfter;
    } akCases[] = {
        {"linear on last, fresh", pvLin, LINKEY, 0, 6.0f, 36.0f, 5},
        {"linear on last, from the segment before", pvLin, LINKEY, 5, 6.0f, 36.0f, 5},
        {"linear on last, after a time past it", pvLin, LINKEY, 6, 6.0f, 36.0f, 5},
        {"linear on last, from far back", pvLin, LINKEY, 1, 6.0f, 36.0f, 5},
        {"linear past last", pvLin, LINKEY, 0, 6.5f, 36.0f, 6},
        {"step on last", pvStep, STEPKEY, 2, 6.0f, 6.0f, 5},
        {"step just before last", pvStep, STEPKEY, 0, 5.999f, 5.0f, 5},
        {"step on an inner key", pvStep, STEPKEY, 0, 3.0f, 3.0f, 2},
    };
    for (const auto& c : akCases)
    {
        // Works on a copy, because the call writes the index and the rows are constant.
        uint32_t uiLast = c.uiLastBefore;
        EXPECT_FLOAT_EQ(InterpFloatKeys(c.fTime, c.pvKeys, c.eType, 7, uiLast, sizeof(FloatKey)), c.fValue) << c.pcName;
        EXPECT_EQ(uiLast, c.uiLastAfter) << c.pcName;
    }
    // Not-a-number still answers the first key.
    uint32_t uiLast = 4;
    // The index had been 4; a NaN sets it back to 0 as well as answering the first value.
    EXPECT_FLOAT_EQ(InterpFloatKeys(std::nanf(""), pvLin, LINKEY, 7, uiLast, sizeof(FloatKey)), 0.0f);
    EXPECT_EQ(uiLast, 0u);
    DeleteKeyArray(KEYCONTENT_FLOAT, LINKEY, pvLin);
    DeleteKeyArray(KEYCONTENT_FLOAT, STEPKEY, pvStep);

    // Linear rotations: on the last key the value is the pair's slerp at t = 1, which normalises;
    // a stored last key 5 % too long is not answered as it stands (that is the value past it).
    const NiQuaternion q0 = AboutZ(0.0f), q1 = AboutZ(kPi / 2);
    const NiQuaternion kLong(1.05f * q1.w, 1.05f * q1.x, 1.05f * q1.y, 1.05f * q1.z);
    // Filled by hand so that the overlong last key goes in exactly as computed.
    void* pvRot = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_ROT, LINKEY)](3);
    RotKey* pkRot = static_cast<RotKey*>(pvRot);
    pkRot[0] = {0.0f, q0};
    pkRot[1] = {1.0f, q1};
    pkRot[2] = {2.0f, kLong};
    uiLast = 0;
    NiQuaternion kOut;
    // Time 2 is the last of three keys, so the pair (1, 2) is used and its left index, 1, is
    // remembered.
    InterpRotKeys(2.0f, pvRot, LINKEY, 3, uiLast, sizeof(RotKey), kOut);
    EXPECT_EQ(uiLast, 1u);
    ExpectQuatNear(kOut, NiQuaternion::FastSlerp(1.0f, q1, kLong), 1e-6f, "linear rotation on the last key");
    // The stored key has length 1.05 and would miss this bound by a wide margin, so passing it
    // shows that the interpolated value was answered and not the key.
    EXPECT_NEAR(std::sqrt(kOut.Dot(kOut)), 1.0f, 0.01f);
    InterpRotKeys(2.5f, pvRot, LINKEY, 3, uiLast, sizeof(RotKey), kOut);
    EXPECT_EQ(uiLast, 2u);
    // Past the end no interpolation takes place: the stored key comes back with its length of
    // 1.05.
    ExpectQuatNear(kOut, kLong, 0.0f, "linear rotation past the last key");
    DeleteKeyArray(KEYCONTENT_ROT, LINKEY, pvRot);
}

TEST(AnimationKeysTest, RotationDerivedValuesAlignAndClamp)
{
    // Opposite hemispheres: the second key is negated. w above 1 is clamped.
    void* pvKeys = MakeKeys<RotKey>(KEYCONTENT_ROT, LINKEY, {{0, {1.0000001f, 0, 0, 0}}, {1, {-0.9f, 0, 0, -0.1f}}});
    const RotKey* pkKeys = static_cast<const RotKey*>(pvKeys);
    // As a float the value given is the next one above 1, so this exact comparison would fail
    // without the clamp.
    EXPECT_EQ(pkKeys[0].kValue.w, 1.0f);
    // The dot product with the first key is 1 x -0.9, which is negative, so all components change
    // sign. The rotation stays the same, but the interpolation between the two keys now takes the
    // short way round.
    EXPECT_FLOAT_EQ(pkKeys[1].kValue.w, 0.9f);
    EXPECT_FLOAT_EQ(pkKeys[1].kValue.z, 0.1f);
    DeleteKeyArray(KEYCONTENT_ROT, LINKEY, pvKeys);
    // One Bezier key is left as it is.
    void* pvOne = MakeKeys<RotKeyBez>(KEYCONTENT_ROT, BEZKEY, {{0, {2, 0, 0, 0}, {5, 5, 5, 5}}});
    // A lone key has no neighbour to derive anything from: w stays at 2, not clamped to 1, and the
    // control value keeps its 5.
    EXPECT_EQ(static_cast<const RotKeyBez*>(pvOne)->kValue.w, 2.0f);
    EXPECT_EQ(static_cast<const RotKeyBez*>(pvOne)->kControl.w, 5.0f);
    DeleteKeyArray(KEYCONTENT_ROT, BEZKEY, pvOne);
}

TEST(AnimationKeysTest, EulerKeysRotateAboutTheAnimatedAxes)
{
    const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_ROT, EULERKEY);
    // One record is the whole Euler array: the curves are separate float arrays inside it, one for
    // each axis, with their own counts and kinds.
    void* pvEuler = KeyOps::CreateKeys[uiCell](1);
    RotKeyEuler& kKey = *static_cast<RotKeyEuler*>(pvEuler);
    void* pvZ = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0}, {1, kPi / 2}});
    // The arguments are keys, count and kind for x, y and z in turn. An axis with null keys and a
    // count of 0 adds no rotation, so the result is z alone.
    SetEulerAxes(kKey, nullptr, 0, 0, nullptr, 0, 0, pvZ, 2, LINKEY);
    uint32_t uiLast = 0;
    NiQuaternion kOut;
    // The stride is passed as one byte, so the record has to stay below 256 bytes for the cast to
    // keep its size.
    InterpRotKeys(0.5f, pvEuler, EULERKEY, 1, uiLast, uint8_t(sizeof(RotKeyEuler)), kOut);
    ExpectQuatNear(kOut, AboutZ(kPi / 4), 1e-6f, "z only");
    // An x curve as well: qz qy qx with x applied first.
    void* pvX = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, STEPKEY, {{0, kPi}, {1, kPi}});
    void* pvZ2 = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0}, {1, kPi / 2}});
    SetEulerAxes(kKey, pvX, 2, STEPKEY, nullptr, 0, 0, pvZ2, 2, LINKEY);
    InterpRotKeys(1.0f, pvEuler, EULERKEY, 1, uiLast, uint8_t(sizeof(RotKeyEuler)), kOut);
    const NiQuaternion kX(std::cos(kPi / 2), std::sin(kPi / 2), 0, 0);
    // At time 1 the z curve has reached 90 degrees while x holds 180. The two possible orders of
    // the factors give a y component of the same size, 0.7071, but of opposite sign, so this check
    // settles the order.
    ExpectQuatNear(kOut, AboutZ(kPi / 2).Multiply(kX), 1e-6f, "z after x");

    // Insertion into each animated axis; an empty Euler array gains one key but no axis keys.
    uint32_t uiEulerCount = 1;
    EXPECT_TRUE(KeyOps::InsertKey[uiCell](0.5f, pvEuler, uiEulerCount));
    // The x and z curves each go from 2 keys to 3. The y axis has no curve and must stay empty,
    // because a key there would turn it into an animated axis.
    EXPECT_EQ(kKey.auiNumKeys[0], 3u);
    EXPECT_EQ(kKey.auiNumKeys[2], 3u);
    EXPECT_EQ(kKey.auiNumKeys[1], 0u);
    KeyOps::DeleteKeys[uiCell](pvEuler);
    void* pvEmpty = nullptr;
    uint32_t uiCount = 0;
    // False does not mean that nothing was made: no axis gained a key, yet the count is now 1 and
    // the pointer refers to a new record, which the caller has to free.
    EXPECT_FALSE(KeyOps::InsertKey[uiCell](0.5f, pvEmpty, uiCount));
    EXPECT_EQ(uiCount, 1u);
    ASSERT_NE(pvEmpty, nullptr);
    KeyOps::DeleteKeys[uiCell](pvEmpty);
}

TEST(AnimationKeysTest, ColourAndBoolKeys)
{
    void* pvColor = MakeKeys<ColorKey>(KEYCONTENT_COLOR, LINKEY, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0}}});
    // A quarter of the way from red to blue. Alpha is interpolated like the other components, from
    // 1 towards 0, hence 0.75.
    const NiColorRGBA kColor = EvalColorKeys(0.25f, pvColor, LINKEY, 2, 20);
    EXPECT_FALSE(Float4Differs(kColor, NiColorRGBA(0.75f, 0, 0.25f, 0.75f)));
    // The same array is read under the step kind, which works because the two colour kinds share
    // record and stride. The left key is then answered unchanged.
    EXPECT_FALSE(Float4Differs(EvalColorKeys(0.25f, pvColor, STEPKEY, 2, 20), NiColorRGBA(1, 0, 0, 1)));
    DeleteKeyArray(KEYCONTENT_COLOR, LINKEY, pvColor);

    // A plain local array is enough here: boolean step keys need nothing derived, and there is
    // nothing to free.
    BoolKey akBool[2] = {{0, 0}, {2, 1}};
    EXPECT_FALSE(EvalBoolKeys(1.99f, akBool, STEPKEY, 2, 8));
    EXPECT_TRUE(EvalBoolKeys(2.0f, akBool, STEPKEY, 2, 8));
}

TEST(AnimationKeysTest, InsertionKeepsTheCurve)
{
    const uint32_t uiBez = KeyOps::Cell(KEYCONTENT_FLOAT, BEZKEY);
    void* pvKeys = MakeKeys<FloatKeyBez>(KEYCONTENT_FLOAT, BEZKEY, {{0, 0, 0, 2}, {2, 3, -1, 0}, {3, 1, 1, 1}});
    uint32_t uiCount = 3;
    // Thirteen samples, 0 to 3 in steps of 0.25, cover both segments and all the original key
    // times.
    float afBefore[13];
    for (int i = 0; i <= 12; ++i)
        afBefore[i] = EvalFloatKeys(i * 0.25f, pvKeys, BEZKEY, uiCount, 16);
    // A key already exists at time 2, so the insertion is refused and the count stays as it was;
    // otherwise two keys would share one time and leave a segment of length 0.
    EXPECT_FALSE(KeyOps::InsertKey[uiBez](2.0f, pvKeys, uiCount));
    EXPECT_EQ(uiCount, 3u);
    // Time 0.7 is 0.35 of the first segment, whose value there is 0.35 x (2 + 0.35 x (6 - 5 x
    // 0.35)) = 1.220625. Tangents belong to a segment's own 0 to 1 parameter, so splitting also
    // has to shrink them: the first out tangent goes from 2 to 2 x 0.35 = 0.7.
    EXPECT_TRUE(KeyOps::InsertKey[uiBez](0.7f, pvKeys, uiCount));
    ASSERT_EQ(uiCount, 4u);
    EXPECT_FLOAT_EQ(KeyTime(KeyAt(pvKeys, 1, 16)), 0.7f);
    for (int i = 0; i <= 12; ++i)
        EXPECT_NEAR(EvalFloatKeys(i * 0.25f, pvKeys, BEZKEY, uiCount, 16), afBefore[i], 1e-5f) << i * 0.25f;
    DeleteKeyArray(KEYCONTENT_FLOAT, BEZKEY, pvKeys);

    // TCB: the new key has T, C, B = 0 and every tangent is recomputed.
    const uint32_t uiTcb = KeyOps::Cell(KEYCONTENT_FLOAT, TCBKEY);
    void* pvTcb = MakeKeys<FloatKeyTcb>(KEYCONTENT_FLOAT, TCBKEY, {{0, 0, 0.5f, 0.5f, 0.5f, 0, 0}, {2, 4, 0.5f, 0.5f, 0.5f, 0, 0}});
    uiCount = 2;
    ASSERT_TRUE(KeyOps::InsertKey[uiTcb](1.0f, pvTcb, uiCount));
    // Taken only after the insertion, which receives the array pointer by reference and may
    // replace it.
    const FloatKeyTcb* pkTcb = static_cast<const FloatKeyTcb*>(pvTcb);
    EXPECT_EQ(pkTcb[1].fTension, 0.0f);
    EXPECT_EQ(pkTcb[1].fBias, 0.0f);
    // Middle key: T = C = B = 0 and equal gaps: (n - p) / 2 = 2.
    EXPECT_FLOAT_EQ(pkTcb[1].fInTangent, 2.0f);
    DeleteKeyArray(KEYCONTENT_FLOAT, TCBKEY, pvTcb);

    // Into an empty array: one key holding the empty value.
    void* pvEmpty = nullptr;
    uiCount = 0;
    // Unlike the empty Euler array, an ordinary empty array reports true, since a real key was
    // added. There is no curve to sample at time 4, so the key gets the value that evaluating no
    // keys gives.
    ASSERT_TRUE(KeyOps::InsertKey[KeyOps::Cell(KEYCONTENT_COLOR, LINKEY)](4.0f, pvEmpty, uiCount));
    EXPECT_EQ(uiCount, 1u);
    EXPECT_FALSE(Float4Differs(static_cast<ColorKey*>(pvEmpty)->kValue, NiColorRGBA(0, 0, 0, 1)));
    DeleteKeyArray(KEYCONTENT_COLOR, LINKEY, pvEmpty);
}

// Position curves keep their shape through an insertion: the split tangents and the recomputed
// segment coefficients of every key (Bezier), zero tension, continuity and bias (TCB).
TEST(AnimationKeysTest, PositionInsertionKeepsTheCurveAndRecomputesCoefficients)
{
    const uint32_t uiBez = KeyOps::Cell(KEYCONTENT_POS, BEZKEY);
    void* pvKeys = MakeKeys<PosKeyBez>(KEYCONTENT_POS, BEZKEY,
                                       {{0, {0, 0, 0}, {0, 0, 0}, {2, 1, 0}, {}, {}},
                                        {2, {3, -1, 4}, {-1, 2, 1}, {0, 0, 3}, {}, {}},
                                        {3, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {}, {}}});
    uint32_t uiCount = 3;
    NiPoint3 akBefore[13];
    for (int i = 0; i <= 12; ++i)
        akBefore[i] = EvalPosKeys(i * 0.25f, pvKeys, BEZKEY, uiCount, sizeof(PosKeyBez));
    ASSERT_TRUE(KeyOps::InsertKey[uiBez](0.7f, pvKeys, uiCount));
    ASSERT_EQ(uiCount, 4u);
    for (int i = 0; i <= 12; ++i)
    {
        const NiPoint3 kAfter = EvalPosKeys(i * 0.25f, pvKeys, BEZKEY, uiCount, sizeof(PosKeyBez));
        EXPECT_NEAR(kAfter.x, akBefore[i].x, 1e-5f) << i * 0.25f;
        EXPECT_NEAR(kAfter.y, akBefore[i].y, 1e-5f) << i * 0.25f;
        EXPECT_NEAR(kAfter.z, akBefore[i].z, 1e-5f) << i * 0.25f;
    }
    const PosKeyBez* pkKeys = static_cast<const PosKeyBez*>(pvKeys);
    // The last key starts no segment and is left out; writing the bound as i + 1 avoids the
    // unsigned wrap that uiCount - 1 would have at 0. For the first segment A.x was 3 x 3 - 2 x 2
    // + 1 = 6, and after the split at 0.35 it must be 6 x 0.35 x 0.35 = 0.735.
    for (uint32_t i = 0; i + 1 < uiCount; ++i)
    {
        const NiPoint3 d = pkKeys[i + 1].kValue.Subtract(pkKeys[i].kValue);
        const NiPoint3 kA = d.Scale(3).Subtract(pkKeys[i].kOutTangent.Scale(2)).Subtract(pkKeys[i + 1].kInTangent);
        EXPECT_NEAR(pkKeys[i].kA.x, kA.x, 1e-5f) << i;
        EXPECT_NEAR(pkKeys[i].kA.z, kA.z, 1e-5f) << i;
    }
    DeleteKeyArray(KEYCONTENT_POS, BEZKEY, pvKeys);

    const uint32_t uiTcb = KeyOps::Cell(KEYCONTENT_POS, TCBKEY);
    void* pvTcb = MakeKeys<PosKeyTcb>(KEYCONTENT_POS, TCBKEY,
                                      {{0, {0, 0, 0}, 0.5f, 0.5f, 0.5f, {}, {}, {}, {}},
                                       {2, {4, 2, 0}, 0.5f, 0.5f, 0.5f, {}, {}, {}, {}}});
    uiCount = 2;
    ASSERT_TRUE(KeyOps::InsertKey[uiTcb](1.0f, pvTcb, uiCount));
    ASSERT_EQ(uiCount, 3u);
    const PosKeyTcb* pkTcb = static_cast<const PosKeyTcb*>(pvTcb);
    EXPECT_EQ(pkTcb[1].fTension, 0.0f);
    EXPECT_EQ(pkTcb[1].fContinuity, 0.0f);
    EXPECT_EQ(pkTcb[1].fBias, 0.0f);
    // Middle key, T = C = B = 0, equal gaps: tangent (n - p) / 2 per component.
    EXPECT_FLOAT_EQ(pkTcb[1].kInTangent.x, 2.0f);
    // The neighbours are (0, 0, 0) and (4, 2, 0), so the tangent is (2, 1, 0). With tension,
    // continuity and bias at 0 the in and out tangents are equal, so one component of each is
    // enough.
    EXPECT_FLOAT_EQ(pkTcb[1].kOutTangent.y, 1.0f);
    // The segment from the new key: A = 3d - 2 out - in of the next key.
    const NiPoint3 d = pkTcb[2].kValue.Subtract(pkTcb[1].kValue);
    EXPECT_NEAR(pkTcb[1].kA.x, 3 * d.x - 2 * pkTcb[1].kOutTangent.x - pkTcb[2].kInTangent.x, 1e-5f);
    DeleteKeyArray(KEYCONTENT_POS, TCBKEY, pvTcb);
}

// Writing a rotation key flushes its near-zero components to exactly 0 in the key itself.
TEST(AnimationKeysTest, RotationSaveFlushesTinyComponentsInTheKey)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiRotData> spData = new NiRotData;
    // The values lie on both sides of the threshold: components of 1e-9 in size are flushed, while
    // 2e-8 has to survive unchanged.
    void* pvKeys = MakeKeys<RotKey>(KEYCONTENT_ROT, LINKEY, {{0, {1, 1e-9f, 0, -1e-9f}}, {1, {1, 2e-8f, 0, 0}}});
    // The data object holds the array from here on, so the test does not free it.
    spData->ReplaceKeys(pvKeys, 2, LINKEY);
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spData.get());
    ASSERT_TRUE(spLoaded);
    // Reads the object that was saved, not the loaded one: saving writes into its keys, so a
    // caller cannot expect them to be untouched afterwards.
    const RotKey* pkKeys = static_cast<const RotKey*>(spData->GetKeyArray());
    EXPECT_EQ(pkKeys[0].kValue.x, 0.0f);
    EXPECT_EQ(pkKeys[0].kValue.z, 0.0f);
    EXPECT_EQ(pkKeys[1].kValue.x, 2e-8f);
    const RotKey* pkRead = static_cast<const RotKey*>(static_cast<NiRotData*>(spLoaded.get())->GetKeyArray());
    ASSERT_NE(pkRead, nullptr);
    EXPECT_EQ(pkRead[0].kValue.x, 0.0f);
    EXPECT_EQ(pkRead[1].kValue.x, 2e-8f);
}

TEST(AnimationKeysTest, RangeCopyAndRangeEndKeys)
{
    void* pvKeys = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0}, {1, 1}, {1.5f, 2}, {3, 3}});
    void* pvCopy = nullptr;
    uint32_t uiCopy = 0;
    // The keys at 1 and 1.5 fall in the range. Their times are counted from its start, so they
    // become 0 and 0.5, while the values stay as they are.
    CopyKeysInRange(KEYCONTENT_FLOAT, LINKEY, pvKeys, 4, 1.0f, 2.0f, pvCopy, uiCopy);
    ASSERT_EQ(uiCopy, 2u);
    EXPECT_EQ(static_cast<FloatKey*>(pvCopy)[0].fTime, 0.0f);
    EXPECT_EQ(static_cast<FloatKey*>(pvCopy)[1].fTime, 0.5f);
    EXPECT_EQ(static_cast<FloatKey*>(pvCopy)[1].fValue, 2.0f);
    DeleteKeyArray(KEYCONTENT_FLOAT, LINKEY, pvCopy);
    // No key lies between 3.5 and 4. The pointer still held the address of the array just freed,
    // so the null found below was written by the call.
    CopyKeysInRange(KEYCONTENT_FLOAT, LINKEY, pvKeys, 4, 3.5f, 4.0f, pvCopy, uiCopy);
    EXPECT_EQ(pvCopy, nullptr);
    EXPECT_EQ(uiCopy, 0u);

    uint32_t uiCount = 4;
    // Adds a key at each end of the range that has none, giving the times 0, 0.5, 1, 1.5, 2 and 3.
    // The new keys are therefore at indices 1 and 4, and the first takes its value from the curve,
    // 0.5.
    AddRangeEndKeys(KEYCONTENT_FLOAT, LINKEY, pvKeys, uiCount, 0.5f, 2.0f);
    ASSERT_EQ(uiCount, 6u);
    EXPECT_EQ(static_cast<FloatKey*>(pvKeys)[1].fTime, 0.5f);
    EXPECT_FLOAT_EQ(static_cast<FloatKey*>(pvKeys)[1].fValue, 0.5f);
    EXPECT_EQ(static_cast<FloatKey*>(pvKeys)[4].fTime, 2.0f);
    DeleteKeyArray(KEYCONTENT_FLOAT, LINKEY, pvKeys);

    // A single key at the start: nothing added, not even at the end.
    void* pvOne = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{1, 5}});
    uiCount = 1;
    AddRangeEndKeys(KEYCONTENT_FLOAT, LINKEY, pvOne, uiCount, 1.0f, 4.0f);
    EXPECT_EQ(uiCount, 1u);
    DeleteKeyArray(KEYCONTENT_FLOAT, LINKEY, pvOne);
}

// ---- Key arrays from scene files ----------------------------------------------------------------

std::vector<unsigned char> FloatDataFile(uint32_t uiVersion, const SceneFileBytes& kKeys)
{
    SceneFileBuilder kFile(uiVersion);
    SceneFileBytes kBody = kFile.ObjectPart();
    // The key block goes in byte for byte after the base object's part, with no check of its count
    // or kind, which lets the callers write blocks that contradict themselves.
    kBody.Raw(kKeys.Get());
    kFile.Top(kFile.Add("NiFloatData", kBody));
    return kFile.Build();
}

TEST(AnimationKeysTest, MalformedKeyDataIsRefused)
{
    AnimationLoaderScope kScope;
    const uint32_t uiVersion = NiObjectStream::kHighestVersion;
    // Each block is a count, a kind and then the keys. In the overflow row 0x40000000 keys of 28
    // bytes make 7 x 2^32 bytes, which is 0 in 32-bit arithmetic, so a size check done in 32 bits
    // would let it pass. In the last row two Bezier keys need 32 bytes and only 20 follow.
    const struct
    {
        const char* pcName;
        SceneFileBytes kBytes;
    } akCases[] = {
        {"unknown kind", SceneFileBytes().U32(1).U32(9).Floats({0, 1})},
        {"Euler kind for floats", SceneFileBytes().U32(1).U32(EULERKEY).Floats({0, 1})},
        {"count beyond the file", SceneFileBytes().U32(1000).U32(LINKEY).Floats({0, 1, 2, 3})},
        {"count overflowing the key size", SceneFileBytes().U32(0x40000000).U32(TCBKEY).Floats({0, 1})},
        {"keys cut short", SceneFileBytes().U32(2).U32(BEZKEY).Floats({0, 1, 2, 3, 4})},
    };
    for (const auto& c : akCases)
    {
        NiObjectStream kStream;
        EXPECT_FALSE(SceneFileLoad(kStream, FloatDataFile(uiVersion, c.kBytes))) << c.pcName;
        // A failed load alone could have many causes; the code shows that the key data was refused
        // as malformed.
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << c.pcName;
    }

    // Euler axes: an unregistered axis kind and an axis count beyond the file.
    const struct
    {
        const char* pcName;
        // After the outer count and the Euler kind come the three axes. The first has a count, a
        // kind and keys, and the two closing zeros are the counts of empty y and z axes, which
        // have nothing after them.
        SceneFileBytes kBytes;
    } akEuler[] = {
        {"axis kind none", SceneFileBytes().U32(1).U32(EULERKEY).U32(1).U32(NOINTERPKEY).Floats({0, 1}).U32(0).U32(0)},
        {"axis kind Euler", SceneFileBytes().U32(1).U32(EULERKEY).U32(1).U32(EULERKEY).Floats({0, 1}).U32(0).U32(0)},
        {"axis count beyond the file", SceneFileBytes().U32(1).U32(EULERKEY).U32(500).U32(LINKEY).Floats({0, 1}).U32(0).U32(0)},
    };
    for (const auto& c : akEuler)
    {
        SceneFileBuilder kFile(uiVersion);
        SceneFileBytes kBody = kFile.ObjectPart();
        kBody.Raw(c.kBytes.Get());
        kFile.Top(kFile.Add("NiRotData", kBody));
        NiObjectStream kStream;
        EXPECT_FALSE(SceneFileLoad(kStream, kFile.Build())) << c.pcName;
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << c.pcName;
    }
}

TEST(AnimationKeysTest, KindNoneReadsNoKeys)
{
    AnimationLoaderScope kScope;
    NiObjectStream kStream;
    // Three keys are announced, but with this kind no key bytes follow, and the load must succeed
    // without looking for them.
    ASSERT_TRUE(SceneFileLoad(kStream, FloatDataFile(NiObjectStream::kHighestVersion,
                                                     SceneFileBytes().U32(3).U32(NOINTERPKEY))));
    NiFloatData* pkData = static_cast<NiFloatData*>(kStream.GetObjectAt(0));
    ASSERT_NE(pkData, nullptr);
    // The count becomes 0 instead of keeping the 3 from the file, so it agrees with the null array
    // and nobody walks over keys that do not exist.
    EXPECT_EQ(pkData->GetNumKeys(), 0u);
    EXPECT_EQ(pkData->GetKeyArray(), nullptr);
}
} // namespace
