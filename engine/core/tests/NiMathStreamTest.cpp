// Scene-file layouts of the math value types, written and read through memory streams.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/math/NiTransform3D.h"

// A scene stream whose input and output files the test chooses, as a load or save sequence
// sets them around each object's LoadBinary or SaveBinary.
class MathStreamFixtureStream : public NiObjectStream
{
public:
    // Clears the malformed flag along with setting the files, so a failed load cannot affect the
    // next case. The byte count is passed separately because the stream keeps its own tally of
    // what is left. Both pointers stay owned by the caller, and null means no file on that side.
    void UseFiles(EngineStreamBase* pkInput, uint32_t uiInputBytes, EngineStreamBase* pkOutput)
    {
        m_pkInputFile = pkInput;
        m_ulBytesLeft = uiInputBytes;
        m_bMalformed = false;
        m_pkOutputFile = pkOutput;
    }
};

// The fixture owns the memory files, while m_kStream holds only raw pointers to them. A test calls
// BeginSave, saves values, reads the result through SavedFloats or copies the bytes, then calls
// BeginLoad. Each Begin call attaches one direction and detaches the other.
class NiMathStream : public ::testing::Test
{
protected:
    // Starts a save into a fresh memory file.
    void BeginSave()
    {
        // Assigning here destroys any earlier output file, so UseFiles has to follow at once to
        // replace the old address held by m_kStream.
        m_spOutput = std::make_unique<EngineMemoryStream>();
        m_kStream.UseFiles(nullptr, 0, m_spOutput.get());
    }

    // The bytes saved so far, as floats in file order (this machine is little endian).
    std::vector<float> SavedFloats() const
    {
        // Needs an earlier BeginSave, since m_spOutput is null until then. The division drops a
        // trailing partial float, and memcpy avoids reading the byte buffer through a float
        // pointer.
        std::vector<float> kFloats(m_spOutput->GetSize() / 4);
        std::memcpy(kFloats.data(), m_spOutput->GetData(), kFloats.size() * 4);
        return kFloats;
    }

    // Starts a load from the given bytes.
    void BeginLoad(const void* pvBytes, uint32_t uiSize, bool bSwap = false)
    {
        m_spInput = std::make_unique<EngineMemoryStream>(pvBytes, uiSize);
        // The swap setting belongs to the memory file, not to m_kStream, so each BeginLoad chooses
        // it afresh and it is in place before the first read.
        m_spInput->SetEndianSwap(bSwap);
        m_kStream.UseFiles(m_spInput.get(), uiSize, nullptr);
    }

    // Members are destroyed in reverse order, so both memory files die before m_kStream. Detaching
    // them first means the stream never holds dangling pointers while it is being destroyed.
    void TearDown() override { m_kStream.UseFiles(nullptr, 0, nullptr); }

    MathStreamFixtureStream m_kStream;
    std::unique_ptr<EngineMemoryStream> m_spOutput;
    std::unique_ptr<EngineMemoryStream> m_spInput;
};

// The values count up from 1 to 21 across the types, apart from the repeated matrix and the
// colours, so a swapped, missing or extra field shows up as a wrong number at a known place.
TEST_F(NiMathStream, LayoutsInFileOrder)
{
    BeginSave();
    NiMatrix3x3 kMatrix;
    // The arguments are columns but the file holds rows, so 1, 2, 3 end up at positions 0, 3 and 6
    // of the nine floats.
    kMatrix.FromColumns(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(7, 8, 9));
    NiTransform3D kTransform;
    kTransform.m_kRotate = kMatrix;
    kTransform.m_kTranslate = NiPoint3(10, 11, 12);
    kTransform.m_fScale = 13;
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(14, 15, 16);
    kBound.m_fRadius = 17;

    EXPECT_TRUE(NiPoint3(1, 2, 3).SaveBinary(m_kStream));
    EXPECT_TRUE(NiFloatPair(4, 5).SaveBinary(m_kStream));
    EXPECT_TRUE(kMatrix.SaveBinary(m_kStream));
    EXPECT_TRUE(kTransform.SaveBinary(m_kStream));
    EXPECT_TRUE(kBound.SaveBinary(m_kStream));
    EXPECT_TRUE(NiQuaternion(18, 19, 20, 21).SaveBinary(m_kStream));
    EXPECT_TRUE(NiColorRGB(0.25f, 0.5f, 0.75f).SaveBinary(m_kStream));
    EXPECT_TRUE(NiColorRGBA(0.1f, 0.2f, 0.3f, 0.4f).SaveBinary(m_kStream));

    const std::vector<float> kExpected = {
        1, 2, 3,                                     // point
        4, 5,                                        // pair
        1, 4, 7, 2, 5, 8, 3, 6, 9,                   // matrix, row-major
        1, 4, 7, 2, 5, 8, 3, 6, 9, 10, 11, 12, 13,   // transform: 52 bytes
        14, 15, 16, 17,                              // bound: centre, radius
        18, 19, 20, 21,                              // quaternion: w, x, y, z
        0.25f, 0.5f, 0.75f,                          // colour
        0.1f, 0.2f, 0.3f, 0.4f,                      // colour with alpha
    };
    // Comparing whole vectors also checks the total length of 42 floats, so padding or a type tag
    // written by one of the types would fail here.
    EXPECT_EQ(SavedFloats(), kExpected);
}

TEST_F(NiMathStream, RoundTripReadsBackEveryType)
{
    BeginSave();
    NiMatrix3x3 kMatrix;
    // A rotation about a slanted unit axis gives entries with no short decimal form, so the exact
    // comparisons below would notice a lost bit.
    kMatrix.FromAngleAxis(0.7f, 0, 0.6f, 0.8f);
    NiTransform3D kTransform;
    kTransform.m_kRotate = kMatrix;
    kTransform.m_kTranslate = NiPoint3(-1, 2.5f, 1e6f);
    kTransform.m_fScale = 0.125f;
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(3, -4, 5);
    kBound.m_fRadius = 6.5f;
    ASSERT_TRUE(NiPoint3(1.5f, -2, 3e-5f).SaveBinary(m_kStream));
    ASSERT_TRUE(kMatrix.SaveBinary(m_kStream));
    ASSERT_TRUE(kTransform.SaveBinary(m_kStream));
    ASSERT_TRUE(kBound.SaveBinary(m_kStream));
    ASSERT_TRUE(NiQuaternion(0.5f, -0.5f, 0.5f, 0.5f).SaveBinary(m_kStream));
    ASSERT_TRUE(NiColorRGBA(1, 0.5f, 0, 1).SaveBinary(m_kStream));
    ASSERT_TRUE(NiFloatPair(-7, 8).SaveBinary(m_kStream));

    const std::vector<unsigned char> kBytes(m_spOutput->GetData(), m_spOutput->GetData() + m_spOutput->GetSize());
    BeginLoad(kBytes.data(), static_cast<uint32_t>(kBytes.size()));
    NiPoint3 kPoint;
    NiMatrix3x3 kMatrixBack;
    NiTransform3D kTransformBack;
    NiSphereBound kBoundBack;
    NiQuaternion kQuat;
    NiColorRGBA kColor;
    NiFloatPair kPair;
    // Loads must follow the order of the saves. The data holds bare floats with nothing to mark
    // the type, so a changed order would read plausible but wrong values. The seven values take 39
    // floats, 156 bytes.
    ASSERT_TRUE(kPoint.LoadBinary(m_kStream));
    ASSERT_TRUE(kMatrixBack.LoadBinary(m_kStream));
    ASSERT_TRUE(kTransformBack.LoadBinary(m_kStream));
    ASSERT_TRUE(kBoundBack.LoadBinary(m_kStream));
    ASSERT_TRUE(kQuat.LoadBinary(m_kStream));
    ASSERT_TRUE(kColor.LoadBinary(m_kStream));
    ASSERT_TRUE(kPair.LoadBinary(m_kStream));
    EXPECT_TRUE(kPoint.Equals(NiPoint3(1.5f, -2, 3e-5f)));
    EXPECT_TRUE(kMatrixBack.Equals(kMatrix));
    EXPECT_FALSE(kTransformBack.Differs(kTransform));
    EXPECT_TRUE(kBoundBack.Equals(kBound));
    EXPECT_FALSE(Float4Differs(kQuat, NiQuaternion(0.5f, -0.5f, 0.5f, 0.5f)));
    EXPECT_FALSE(Float4Differs(kColor, NiColorRGBA(1, 0.5f, 0, 1)));
    EXPECT_FALSE(PointPairDiffers(kPair, NiFloatPair(-7, 8)));
    // Everything was consumed.
    NiPoint3 kBeyond(9, 9, 9);
    // With no bytes left, even a correct reader must fail. A success here would mean that one of
    // the loads above took fewer bytes than its save wrote.
    EXPECT_FALSE(kBeyond.LoadBinary(m_kStream));
}

TEST_F(NiMathStream, WritersSnapTinyValuesWhereTheyShould)
{
    BeginSave();
    // The matrix writer snaps in memory too.
    NiMatrix3x3 kMatrix;
    kMatrix.MakeIdentity();
    // 1e-9 lies below the size at which ZeroTinyElements clears an entry, while the ones on the
    // diagonal stay as they are.
    kMatrix.m_afEntry[0][1] = 1e-9f;
    ASSERT_TRUE(kMatrix.SaveBinary(m_kStream));
    EXPECT_EQ(kMatrix.m_afEntry[0][1], 0.0f);
    // The transform writer snaps its rotation.
    NiTransform3D kTransform;
    kTransform.m_kRotate.m_afEntry[2][0] = -1e-9f;
    kTransform.m_kTranslate = NiPoint3(1e-9f, 0, 0);
    ASSERT_TRUE(kTransform.SaveBinary(m_kStream));
    EXPECT_EQ(kTransform.m_kRotate.m_afEntry[2][0], 0.0f);
    // Only the rotation is snapped. The translation keeps the same tiny value, both in memory and
    // in the file.
    EXPECT_EQ(kTransform.m_kTranslate.x, 1e-9f);
    // Quaternions: the flushed writer snaps, the plain one does not.
    NiQuaternion kQuat(1, 1e-9f, 0, 0);
    // The plain writer has to run first, because the flushed one changes kQuat itself and would
    // leave no tiny value for the plain one to keep.
    ASSERT_TRUE(kQuat.SaveBinary(m_kStream));
    EXPECT_EQ(kQuat.x, 1e-9f);
    ASSERT_TRUE(kQuat.SaveBinaryFlushed(m_kStream));
    EXPECT_EQ(kQuat.x, 0.0f);
    // Colours are written without any snapping.
    ASSERT_TRUE(NiColorRGBA(1e-9f, 0, 0, 1).SaveBinary(m_kStream));

    const std::vector<float> kFloats = SavedFloats();
    // The matrix fills floats 0 to 8, the transform 9 to 21, the two quaternions 22 to 25 and 26
    // to 29, and the colour 30 to 33. Inside the transform, row 2 column 0 is offset 6 and the x
    // translation is offset 9.
    ASSERT_EQ(kFloats.size(), 9u + 13u + 4u + 4u + 4u);
    EXPECT_EQ(kFloats[1], 0.0f);
    EXPECT_EQ(kFloats[9 + 6], 0.0f);
    EXPECT_EQ(kFloats[9 + 9], 1e-9f);
    EXPECT_EQ(kFloats[22 + 1], 1e-9f);
    EXPECT_EQ(kFloats[26 + 1], 0.0f);
    EXPECT_EQ(kFloats[30], 1e-9f);
}

TEST_F(NiMathStream, ShortOrMissingFilesLeaveValuesUnchanged)
{
    // No files open.
    NiPoint3 kPoint(1, 2, 3);
    // Neither Begin function has run, so m_kStream has no file in either direction. Both calls
    // must report failure and leave the point alone.
    EXPECT_FALSE(kPoint.LoadBinary(m_kStream));
    EXPECT_FALSE(kPoint.SaveBinary(m_kStream));
    EXPECT_TRUE(kPoint.Equals(NiPoint3(1, 2, 3)));

    // Eight bytes where a point needs twelve, a bound sixteen, a transform fifty-two.
    const float afShort[2] = {7, 8};
    BeginLoad(afShort, sizeof(afShort));
    EXPECT_FALSE(kPoint.LoadBinary(m_kStream));
    EXPECT_TRUE(kPoint.Equals(NiPoint3(1, 2, 3)));
    // Running out of data marks the stream as well as failing the call. The next BeginLoad clears
    // the mark through UseFiles.
    EXPECT_TRUE(m_kStream.IsMalformed());

    NiSphereBound kBound;
    kBound.m_fRadius = 5;
    BeginLoad(afShort, sizeof(afShort));
    EXPECT_FALSE(kBound.LoadBinary(m_kStream));
    EXPECT_EQ(kBound.m_fRadius, 5.0f);

    // Twelve floats are 48 bytes, exactly enough for the rotation and translation but not the
    // scale. The transform must still equal a default one, so a load may not keep the parts that
    // did fit.
    std::vector<float> kAlmostTransform(12, 2.0f);
    NiTransform3D kTransform;
    BeginLoad(kAlmostTransform.data(), static_cast<uint32_t>(kAlmostTransform.size() * 4));
    EXPECT_FALSE(kTransform.LoadBinary(m_kStream));
    EXPECT_FALSE(kTransform.Differs(NiTransform3D()));

    // A pair fits in the eight bytes.
    NiFloatPair kPair;
    // A new BeginLoad starts again at the first byte with a full count, so the failed loads above
    // have no effect on this one.
    BeginLoad(afShort, sizeof(afShort));
    EXPECT_TRUE(kPair.LoadBinary(m_kStream));
    EXPECT_FALSE(PointPairDiffers(kPair, NiFloatPair(7, 8)));
}

// The swap must reverse bytes inside each four-byte float and keep the floats in order. Reversing
// the whole 16-byte block would instead put 4.0 into w.
TEST_F(NiMathStream, SwappedFilesAreReadPerFloat)
{
    // Big-endian bytes of 1.0f, 2.0f, -0.5f, 4.0f.
    const unsigned char aucBigEndian[] = {0x3F, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,
                                          0xBF, 0x00, 0x00, 0x00, 0x40, 0x80, 0x00, 0x00};
    NiQuaternion kQuat;
    BeginLoad(aucBigEndian, sizeof(aucBigEndian), true);
    ASSERT_TRUE(kQuat.LoadBinary(m_kStream));
    EXPECT_EQ(kQuat.w, 1.0f);
    EXPECT_EQ(kQuat.x, 2.0f);
    EXPECT_EQ(kQuat.y, -0.5f);
    EXPECT_EQ(kQuat.z, 4.0f);

    NiColorRGB kColor;
    // The colour takes only the first 12 of the 16 bytes, so b is the third float, -0.5, and the
    // 4.0 is left unread.
    BeginLoad(aucBigEndian, sizeof(aucBigEndian), true);
    ASSERT_TRUE(kColor.LoadBinary(m_kStream));
    EXPECT_EQ(kColor.r, 1.0f);
    EXPECT_EQ(kColor.b, -0.5f);
}
