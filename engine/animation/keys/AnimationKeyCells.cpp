// The key families: records, stream forms, interpolation, derived values and insertion of the
// float, position, rotation, colour and bool cells, and their registration in the tables.
#include "engine/animation/keys/AnimationKeyCells.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

namespace KeyCells
{
namespace
{
// Room in front of each key array for its count. The count fills 4 of the 8 bytes; the rest keeps
// the records on an 8-byte boundary, which the pointers in Euler keys need on 64-bit platforms.
constexpr size_t kHeaderSize = 8;
}

// Lays out the count header and then raw room for the records, and returns the address of the
// first record: 10 keys of 16 bytes take 168 bytes, and the result lies 8 bytes in. Gives null
// when memory runs out, since the nothrow form does not throw. The records are not constructed
// yet; CreateTyped does that. The block must go back through FreeBlock, because its real start
// lies in front of the returned pointer.
void* AllocBlock(uint32_t uiCount, size_t uiStride)
{
    unsigned char* pucBlock =
        static_cast<unsigned char*>(::operator new(kHeaderSize + size_t(uiCount) * uiStride, std::nothrow));
    if (pucBlock == nullptr)
        return nullptr;
    std::memcpy(pucBlock, &uiCount, sizeof(uiCount));
    return pucBlock + kHeaderSize;
}

// Steps back over the header to the address that operator new gave; null is accepted. No
// destructors run, so keys that own memory must release it first, as DeleteEuler does.
void FreeBlock(void* pvKeys)
{
    if (pvKeys != nullptr)
        ::operator delete(static_cast<unsigned char*>(pvKeys) - kHeaderSize);
}

// Needs a non-null pointer that came from AllocBlock; in front of any other address there is no
// count. This lets a delete function that gets only the pointer learn the length.
uint32_t BlockCount(const void* pvKeys)
{
    uint32_t uiCount = 0;
    std::memcpy(&uiCount, static_cast<const unsigned char*>(pvKeys) - kHeaderSize, sizeof(uiCount));
    return uiCount;
}

// Bytes of one key in the stream, not in memory, as derived members are not stored. A TCB position
// is time, three coordinates and three parameters, 7 floats or 28 bytes. Whether content and type
// form a supported pair is not checked.
uint32_t FileKeySize(uint32_t eContent, uint32_t eType)
{
    if (eType == NOINTERPKEY)
        return 0;
    switch (eContent)
    {
    case KEYCONTENT_FLOAT:
        return eType == BEZKEY ? 16 : eType == TCBKEY ? 20 : 8;
    case KEYCONTENT_POS:
        return eType == BEZKEY ? 40 : eType == TCBKEY ? 28 : 16;
    case KEYCONTENT_ROT:
        // A Bezier rotation takes 20 bytes like a linear one, because its control is computed
        // after loading. An Euler key has no fixed length: 12 covers just its three axis counts,
        // the size when all axes are empty.
        return eType == TCBKEY ? 32 : eType == EULERKEY ? 12 : 20;
    case KEYCONTENT_COLOR:
        return 20;
    case KEYCONTENT_BOOL:
        // Four bytes of time and one of value.
        return 5;
    default:
        return 0;
    }
}
} // namespace KeyCells

namespace
{
// These let the curve formulas read the same for points as for floats; TcbNeighbours is used with
// both.
NiPoint3 operator*(const NiPoint3& p, float f) { return p.Scale(f); }
NiPoint3 operator*(float f, const NiPoint3& p) { return p.Scale(f); }
NiPoint3 operator+(const NiPoint3& a, const NiPoint3& b) { return a.Add(b); }
NiPoint3 operator-(const NiPoint3& a, const NiPoint3& b) { return a.Subtract(b); }

// ---- Generic cell operations -----------------------------------------------------------------

template <class K>
void* CreateTyped(uint32_t uiCount)
{
    // An empty array is null, so a caller that sees null must look at the count to tell it from a
    // failed allocation.
    if (uiCount == 0)
        return nullptr;
    void* pvKeys = KeyCells::AllocBlock(uiCount, sizeof(K));
    if (pvKeys == nullptr)
        return nullptr;
    K* pkKeys = static_cast<K*>(pvKeys);
    // The block is raw memory, so each record is constructed in place. Members that the stream
    // does not deliver keep what the constructor gave them.
    for (uint32_t i = 0; i < uiCount; ++i)
        new (&pkKeys[i]) K();
    return pvKeys;
}

// Enough for records that own nothing; Euler keys need DeleteEuler, or their axis arrays would
// leak.
void DeletePlain(void* pvKeys)
{
    KeyCells::FreeBlock(pvKeys);
}

template <class K>
void CopyTyped(void* pvDest, const void* pvSrc)
{
    // Copies the derived members along with the stored ones. Not for Euler keys: two keys would
    // then hold, and later free, the same axis arrays.
    std::memcpy(pvDest, pvSrc, sizeof(K));
}

bool ReadFloats(NiObjectStream& kStream, float* pfValues, int iCount)
{
    bool bOk = true;
    // The read stands to the left of && so that a failed float does not skip the ones after it.
    for (int i = 0; i < iCount; ++i)
        bOk = kStream.ReadFloat(pfValues[i]) && bOk;
    return bOk;
}

void WriteFloats(NiObjectStream& kStream, const float* pfValues, int iCount)
{
    for (int i = 0; i < iCount; ++i)
        kStream.WriteFloat(pfValues[i]);
}

// Keys whose stream form is a run of floats read into fixed places of the record.
template <class K, int N>
struct FloatLayout
{
    // Where each streamed float goes.
    static float* Slot(K& rkKey, int i);
};

// Reads N floats for each key and lets Slot put them in place. A malformed stream ends the loop,
// but the array still comes back, with the remaining keys as constructed, and the caller has to
// free it. Members without a slot wait for the derive function of the cell.
template <class K, int N>
void* LoadFloatForm(NiObjectStream& kStream, uint32_t uiCount)
{
    K* pkKeys = static_cast<K*>(CreateTyped<K>(uiCount));
    if (pkKeys == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < uiCount && !kStream.IsMalformed(); ++i)
    {
        float afValues[N];
        ReadFloats(kStream, afValues, N);
        for (int j = 0; j < N; ++j)
            *FloatLayout<K, N>::Slot(pkKeys[i], j) = afValues[j];
    }
    return pkKeys;
}

// Goes through the same Slot tables as the loader, so the order written and the order read stay
// the same.
template <class K, int N>
void SaveFloatForm(NiObjectStream& kStream, void* pvKeys, uint32_t uiCount)
{
    K* pkKeys = static_cast<K*>(pvKeys);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        float afValues[N];
        for (int j = 0; j < N; ++j)
            afValues[j] = *FloatLayout<K, N>::Slot(pkKeys[i], j);
        WriteFloats(kStream, afValues, N);
    }
}

// The order of the pointers is the order in the file, so changing it changes the format. The index
// is not checked and must stay below N.
template <>
float* FloatLayout<FloatKey, 2>::Slot(FloatKey& k, int i)
{
    float* apf[] = {&k.fTime, &k.fValue};
    return apf[i];
}
template <>
float* FloatLayout<FloatKeyBez, 4>::Slot(FloatKeyBez& k, int i)
{
    float* apf[] = {&k.fTime, &k.fValue, &k.fInTangent, &k.fOutTangent};
    return apf[i];
}
// Only five of the members have a slot: the tangents are worked out by DerivedFloatTcb.
template <>
float* FloatLayout<FloatKeyTcb, 5>::Slot(FloatKeyTcb& k, int i)
{
    float* apf[] = {&k.fTime, &k.fValue, &k.fTension, &k.fContinuity, &k.fBias};
    return apf[i];
}
template <>
float* FloatLayout<PosKey, 4>::Slot(PosKey& k, int i)
{
    float* apf[] = {&k.fTime, &k.kValue.x, &k.kValue.y, &k.kValue.z};
    return apf[i];
}
// The coefficients kA and kB have no slot, because DerivedPosBez computes them from these values.
template <>
float* FloatLayout<PosKeyBez, 10>::Slot(PosKeyBez& k, int i)
{
    float* apf[] = {&k.fTime, &k.kValue.x, &k.kValue.y, &k.kValue.z, &k.kInTangent.x, &k.kInTangent.y,
                    &k.kInTangent.z, &k.kOutTangent.x, &k.kOutTangent.y, &k.kOutTangent.z};
    return apf[i];
}
// Tangents and coefficients are both missing here; DerivedPosTcb builds them from the value, the
// times and the three parameters.
template <>
float* FloatLayout<PosKeyTcb, 7>::Slot(PosKeyTcb& k, int i)
{
    float* apf[] = {&k.fTime, &k.kValue.x, &k.kValue.y, &k.kValue.z, &k.fTension, &k.fContinuity, &k.fBias};
    return apf[i];
}
// The file holds w before x, y and z, whatever the order of the members in memory.
template <>
float* FloatLayout<RotKey, 5>::Slot(RotKey& k, int i)
{
    float* apf[] = {&k.fTime, &k.kValue.w, &k.kValue.x, &k.kValue.y, &k.kValue.z};
    return apf[i];
}
// Same five floats as a linear rotation: kControl is rebuilt by DerivedRotBez.
template <>
float* FloatLayout<RotKeyBez, 5>::Slot(RotKeyBez& k, int i)
{
    float* apf[] = {&k.fTime, &k.kValue.w, &k.kValue.x, &k.kValue.y, &k.kValue.z};
    return apf[i];
}
template <>
float* FloatLayout<RotKeyTcb, 8>::Slot(RotKeyTcb& k, int i)
{
    float* apf[] = {&k.fTime,    &k.kValue.w,    &k.kValue.x, &k.kValue.y,
                    &k.kValue.z, &k.fTension, &k.fContinuity, &k.fBias};
    return apf[i];
}
template <>
float* FloatLayout<ColorKey, 5>::Slot(ColorKey& k, int i)
{
    float* apf[] = {&k.fTime, &k.kValue.r, &k.kValue.g, &k.kValue.b, &k.kValue.a};
    return apf[i];
}

// Rotations are written with their near-zero components flushed to 0 in the key itself.
template <class K, int N>
void SaveRotForm(NiObjectStream& kStream, void* pvKeys, uint32_t uiCount)
{
    // The flush runs over the whole array first, so that the shared float writer below needs no
    // special case for rotations.
    K* pkKeys = static_cast<K*>(pvKeys);
    for (uint32_t i = 0; i < uiCount; ++i)
        pkKeys[i].kValue.ZeroTinyElements();
    SaveFloatForm<K, N>(kStream, pvKeys, uiCount);
}

bool Eq(const NiPoint3& a, const NiPoint3& b) { return a.Equals(b); }
bool Eq(const NiQuaternion& a, const NiQuaternion& b) { return !Float4Differs(a, b); }
bool Eq(const NiColorRGBA& a, const NiColorRGBA& b) { return !Float4Differs(a, b); }

// ---- Float cells -------------------------------------------------------------------------------

bool EqualFloatKey(const void* a, const void* b)
{
    const FloatKey& ka = *static_cast<const FloatKey*>(a);
    const FloatKey& kb = *static_cast<const FloatKey*>(b);
    return KeyTimesEqual(a, b) && ka.fValue == kb.fValue;
}
bool EqualFloatBez(const void* a, const void* b)
{
    const FloatKeyBez& ka = *static_cast<const FloatKeyBez*>(a);
    const FloatKeyBez& kb = *static_cast<const FloatKeyBez*>(b);
    return KeyTimesEqual(a, b) && ka.fValue == kb.fValue && ka.fInTangent == kb.fInTangent &&
           ka.fOutTangent == kb.fOutTangent;
}
// Takes in the derived tangents, so both keys must be in the same state: one fresh from the stream
// and one after DerivedFloatTcb can differ although their stored values agree.
bool EqualFloatTcb(const void* a, const void* b)
{
    const FloatKeyTcb& ka = *static_cast<const FloatKeyTcb*>(a);
    const FloatKeyTcb& kb = *static_cast<const FloatKeyTcb*>(b);
    return KeyTimesEqual(a, b) && ka.fValue == kb.fValue && ka.fTension == kb.fTension &&
           ka.fContinuity == kb.fContinuity && ka.fBias == kb.fBias && ka.fInTangent == kb.fInTangent &&
           ka.fOutTangent == kb.fOutTangent;
}

// Leaves the output untouched, so the caller's value survives. The NOINTERPKEY cells of the other
// contents write a neutral value instead.
void InterpFloatNone(float, const void*, const void*, void*) {}
// t is the fraction of the way from key a to key b, 0 at a and 1 at b, not a time; this holds for
// the interpolators here except InterpEuler.
void InterpFloatLin(float t, const void* a, const void* b, void* out)
{
    *static_cast<float*>(out) =
        LerpFloat(t, static_cast<const FloatKey*>(a)->fValue, static_cast<const FloatKey*>(b)->fValue);
}
// Holds the value of a over the whole segment and takes b only at t = 1, so the jump falls exactly
// on the time of b.
void InterpFloatStep(float t, const void* a, const void* b, void* out)
{
    *static_cast<float*>(out) = t < 1.0f ? static_cast<const FloatKey*>(a)->fValue : static_cast<const FloatKey*>(b)->fValue;
}
// Uses the tangent that leaves a and the one that arrives at b. The other two tangents belong to
// the neighbouring segments.
void InterpFloatBez(float t, const void* a, const void* b, void* out)
{
    const FloatKeyBez& k0 = *static_cast<const FloatKeyBez*>(a);
    const FloatKeyBez& k1 = *static_cast<const FloatKeyBez*>(b);
    *static_cast<float*>(out) = HermiteFloat(t, k0.fValue, k0.fOutTangent, k1.fValue, k1.fInTangent);
}
// The same curve as for Bezier keys, but the tangents come from DerivedFloatTcb, which must have
// run since the last change to the keys.
void InterpFloatTcb(float t, const void* a, const void* b, void* out)
{
    const FloatKeyTcb& k0 = *static_cast<const FloatKeyTcb*>(a);
    const FloatKeyTcb& k1 = *static_cast<const FloatKeyTcb*>(b);
    *static_cast<float*>(out) = HermiteFloat(t, k0.fValue, k0.fOutTangent, k1.fValue, k1.fInTangent);
}

// TCB tangents of one value with its neighbours p and n at distances a and b.
void TcbTangents(float v, float p, float n, float a, float b, float T, float C, float B, float& rfIn, float& rfOut)
{
    // T shrinks both tangents, down to 0 at T = 1. C weights the two differences in opposite ways
    // for the in and the out tangent, which makes a corner at the key. B shifts the weight between
    // them: at B = 1 only v - p counts.
    const float m1 = (1.0f - T) * 0.5f * (1.0f + C);
    const float m2 = (1.0f - T) * 0.5f * (1.0f - C);
    // Scales each tangent by its segment length over the mean length. For p = 0, v = 2, n = 6, a =
    // 1, b = 3 and T = C = B = 0, s is 0.5, the in tangent 1.5 and the out tangent 4.5. Divided by
    // their lengths both are 1.5 per unit of time, so the speed does not jump at the key.
    const float s = 2.0f / (a + b);
    rfIn = a * s * ((1.0f - B) * m1 * (n - v) + (1.0f + B) * m2 * (v - p));
    rfOut = b * s * ((1.0f - B) * m2 * (n - v) + (1.0f + B) * m1 * (v - p));
}

// Neighbour values and segment lengths of key i (mirrored neighbours and unit lengths at the ends).
template <class K, class V, class Get>
void TcbNeighbours(const K* pkKeys, uint32_t uiCount, uint32_t i, Get fnValue, V& rkPrev, V& rkNext, float& rfA,
                   float& rfB)
{
    // An end key reads its one neighbour without a test, so the array must hold at least two keys.
    const V kValue = fnValue(pkKeys[i]);
    if (i == 0)
    {
        rkNext = fnValue(pkKeys[1]);
        // Mirrors the next value across this key: values 1 and 4 give a previous value of -2. Both
        // differences are then 3, and with neutral parameters the tangent follows the first
        // segment.
        rkPrev = kValue * 2.0f - rkNext;
        rfA = rfB = 1.0f;
    }
    else if (i == uiCount - 1)
    {
        rkPrev = fnValue(pkKeys[i - 1]);
        rkNext = kValue * 2.0f - rkPrev;
        // With both lengths 1 the scale factor in TcbTangents becomes 1, so the tangents of an end
        // key are not rescaled.
        rfA = rfB = 1.0f;
    }
    else
    {
        rkPrev = fnValue(pkKeys[i - 1]);
        rkNext = fnValue(pkKeys[i + 1]);
        rfA = pkKeys[i].fTime - pkKeys[i - 1].fTime;
        rfB = pkKeys[i + 1].fTime - pkKeys[i].fTime;
    }
}

void DerivedFloatTcb(void* pvKeys, uint32_t uiCount, uint8_t)
{
    // A single key has no segment and no neighbour, and TcbNeighbours would read past it.
    if (pvKeys == nullptr || uiCount < 2)
        return;
    FloatKeyTcb* pkKeys = static_cast<FloatKeyTcb*>(pvKeys);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        float p, n, a, b;
        // Only tangents are written while values and times are read, so one pass in place does not
        // disturb the keys that follow.
        TcbNeighbours(pkKeys, uiCount, i, [](const FloatKeyTcb& k) { return k.fValue; }, p, n, a, b);
        TcbTangents(pkKeys[i].fValue, p, n, a, b, pkKeys[i].fTension, pkKeys[i].fContinuity, pkKeys[i].fBias,
                    pkKeys[i].fInTangent, pkKeys[i].fOutTangent);
    }
}

// ---- Position cells ----------------------------------------------------------------------------


bool EqualPosKey(const void* a, const void* b)
{
    return KeyTimesEqual(a, b) && Eq(static_cast<const PosKey*>(a)->kValue, static_cast<const PosKey*>(b)->kValue);
}
// The coefficients kA and kB are left out, since they follow from the values and tangents compared
// here.
bool EqualPosBez(const void* a, const void* b)
{
    const PosKeyBez& ka = *static_cast<const PosKeyBez*>(a);
    const PosKeyBez& kb = *static_cast<const PosKeyBez*>(b);
    return KeyTimesEqual(a, b) && Eq(ka.kValue, kb.kValue) && Eq(ka.kInTangent, kb.kInTangent) &&
           Eq(ka.kOutTangent, kb.kOutTangent);
}
bool EqualPosTcb(const void* a, const void* b)
{
    const PosKeyTcb& ka = *static_cast<const PosKeyTcb*>(a);
    const PosKeyTcb& kb = *static_cast<const PosKeyTcb*>(b);
    return KeyTimesEqual(a, b) && Eq(ka.kValue, kb.kValue) && ka.fTension == kb.fTension &&
           ka.fContinuity == kb.fContinuity && ka.fBias == kb.fBias && Eq(ka.kInTangent, kb.kInTangent) &&
           Eq(ka.kOutTangent, kb.kOutTangent) && Eq(ka.kA, kb.kA) && Eq(ka.kB, kb.kB);
}

// Serves as value and as derivative alike: for empty cells, and as the second derivative of linear
// and step cells.
void PosZero(float, const void*, const void*, void* out) { *static_cast<NiPoint3*>(out) = NiPoint3(0.0f, 0.0f, 0.0f); }
void InterpPosLin(float t, const void* a, const void* b, void* out)
{
    const NiPoint3& p0 = static_cast<const PosKey*>(a)->kValue;
    const NiPoint3& p1 = static_cast<const PosKey*>(b)->kValue;
    *static_cast<NiPoint3*>(out) = p0 * (1.0f - t) + p1 * t;
}
void InterpPosStep(float t, const void* a, const void* b, void* out)
{
    *static_cast<NiPoint3*>(out) = t < 1.0f ? static_cast<const PosKey*>(a)->kValue : static_cast<const PosKey*>(b)->kValue;
}
// The derivative is taken by t, the fraction of the segment, not by time. For a speed it must
// still be divided by the length of the segment.
void D1PosLin(float, const void* a, const void* b, void* out)
{
    *static_cast<NiPoint3*>(out) = static_cast<const PosKey*>(b)->kValue - static_cast<const PosKey*>(a)->kValue;
}
void D1PosStep(float, const void* a, const void* b, void* out)
{
    *static_cast<NiPoint3*>(out) = static_cast<const PosKey*>(a)->kValue - static_cast<const PosKey*>(b)->kValue;
}
// Evaluates value + out * t + kA * t^2 + kB * t^3 in nested form. The second key is ignored
// because its share is already in kA and kB of the first. The derive function must therefore run
// after each change to values or tangents, or the curve misses the next key.
template <class K>
void InterpPosCubic(float t, const void* a, const void*, void* out)
{
    const K& k0 = *static_cast<const K*>(a);
    *static_cast<NiPoint3*>(out) = k0.kValue + t * (k0.kOutTangent + t * (k0.kA + t * k0.kB));
}
// The cubic differentiated term by term, out + 2 kA t + 3 kB t^2, again by the fraction t.
template <class K>
void D1PosCubic(float t, const void* a, const void*, void* out)
{
    const K& k0 = *static_cast<const K*>(a);
    *static_cast<NiPoint3*>(out) = k0.kOutTangent + t * (2.0f * k0.kA + (3.0f * t) * k0.kB);
}
// One derivative further: 2 kA + 6 kB t, which changes linearly over the segment.
template <class K>
void D2PosCubic(float t, const void* a, const void*, void* out)
{
    const K& k0 = *static_cast<const K*>(a);
    *static_cast<NiPoint3*>(out) = 2.0f * k0.kA + (6.0f * t) * k0.kB;
}

template <class K>
void PosCoefficients(K* pkKeys, uint32_t uiCount)
{
    // Written as i + 1 < uiCount because uiCount - 1 would wrap for an empty array. The last key
    // starts no segment and gets no coefficients.
    for (uint32_t i = 0; i + 1 < uiCount; ++i)
    {
        const NiPoint3 d = pkKeys[i + 1].kValue - pkKeys[i].kValue;
        // Chosen so that the curve arrives at the next value with its in tangent at t = 1. For d =
        // 10 and both tangents 10, kA and kB are 0, a straight line. With both tangents 0 they are
        // 30 and -20: the curve still covers 30 - 20 = 10, but starts and stops at rest.
        pkKeys[i].kA = 3.0f * d - 2.0f * pkKeys[i].kOutTangent - pkKeys[i + 1].kInTangent;
        pkKeys[i].kB = pkKeys[i].kOutTangent + pkKeys[i + 1].kInTangent - 2.0f * d;
    }
}
void DerivedPosBez(void* pvKeys, uint32_t uiCount, uint8_t)
{
    if (pvKeys != nullptr)
        PosCoefficients(static_cast<PosKeyBez*>(pvKeys), uiCount);
}
void DerivedPosTcb(void* pvKeys, uint32_t uiCount, uint8_t)
{
    if (pvKeys == nullptr || uiCount < 2)
        return;
    PosKeyTcb* pkKeys = static_cast<PosKeyTcb*>(pvKeys);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiPoint3 p, n;
        float a, b;
        TcbNeighbours(pkKeys, uiCount, i, [](const PosKeyTcb& k) { return k.kValue; }, p, n, a, b);
        const PosKeyTcb& k = pkKeys[i];
        // TcbTangents works on single floats, so x, y and z run in turn with the same lengths and
        // parameters.
        TcbTangents(k.kValue.x, p.x, n.x, a, b, k.fTension, k.fContinuity, k.fBias, pkKeys[i].kInTangent.x,
                    pkKeys[i].kOutTangent.x);
        TcbTangents(k.kValue.y, p.y, n.y, a, b, k.fTension, k.fContinuity, k.fBias, pkKeys[i].kInTangent.y,
                    pkKeys[i].kOutTangent.y);
        TcbTangents(k.kValue.z, p.z, n.z, a, b, k.fTension, k.fContinuity, k.fBias, pkKeys[i].kInTangent.z,
                    pkKeys[i].kOutTangent.z);
    }
    // Has to wait for the loop to end: the coefficients of key i need the in tangent of key i + 1.
    PosCoefficients(pkKeys, uiCount);
}

float CurvatureZero(const void*, uint32_t) { return 0.0f; }
template <class K>
float CurvatureSampled(const void* pvKeys, uint32_t uiCount)
{
    if (pvKeys == nullptr || uiCount < 2)
        return 0.0f;
    const K* pkKeys = static_cast<const K*>(pvKeys);
    float fMax = 0.0f;
    for (uint32_t i = 0; i + 1 < uiCount; ++i)
    {
        // The <= takes in both ends of the segment, so each one gets g_uiCurvatureSamples + 1
        // points.
        for (uint32_t s = 0; s <= g_uiCurvatureSamples; ++s)
        {
            const float t = float(s) * g_fCurvatureStep;
            NiPoint3 d1, d2;
            D1PosCubic<K>(t, &pkKeys[i], &pkKeys[i + 1], &d1);
            D2PosCubic<K>(t, &pkKeys[i], &pkKeys[i + 1], &d2);
            const float fSq = d1.SqrLength();
            // Where the first derivative vanishes the curve has no direction, and the division
            // below would be by 0.
            if (fSq <= 0.0f)
                continue;
            const float fCurvature = d1.Cross(d2).Length() / fSq;
            if (fCurvature > fMax)
                fMax = fCurvature;
        }
    }
    return fMax;
}

// ---- Rotation cells ----------------------------------------------------------------------------

bool EqualRotKey(const void* a, const void* b)
{
    return KeyTimesEqual(a, b) && Eq(static_cast<const RotKey*>(a)->kValue, static_cast<const RotKey*>(b)->kValue);
}
bool EqualRotBez(const void* a, const void* b)
{
    const RotKeyBez& ka = *static_cast<const RotKeyBez*>(a);
    const RotKeyBez& kb = *static_cast<const RotKeyBez*>(b);
    return KeyTimesEqual(a, b) && Eq(ka.kValue, kb.kValue) && Eq(ka.kControl, kb.kControl);
}
// Both derived controls are compared as well, so DerivedRotTcb should have run for both keys or
// for neither.
bool EqualRotTcb(const void* a, const void* b)
{
    const RotKeyTcb& ka = *static_cast<const RotKeyTcb*>(a);
    const RotKeyTcb& kb = *static_cast<const RotKeyTcb*>(b);
    return KeyTimesEqual(a, b) && Eq(ka.kValue, kb.kValue) && ka.fTension == kb.fTension &&
           ka.fContinuity == kb.fContinuity && ka.fBias == kb.fBias && Eq(ka.kOutControl, kb.kOutControl) &&
           Eq(ka.kInControl, kb.kInControl);
}

void RotIdentity(float, const void*, const void*, void* out)
{
    *static_cast<NiQuaternion*>(out) = NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
}
// DerivedRotKey has to have run before: it gives neighbouring keys matching signs, so that the
// blend takes the short way.
void InterpRotLin(float t, const void* a, const void* b, void* out)
{
    *static_cast<NiQuaternion*>(out) =
        NiQuaternion::FastSlerp(t, static_cast<const RotKey*>(a)->kValue, static_cast<const RotKey*>(b)->kValue);
}
void InterpRotStep(float t, const void* a, const void* b, void* out)
{
    *static_cast<NiQuaternion*>(out) =
        t < 1.0f ? static_cast<const RotKey*>(a)->kValue : static_cast<const RotKey*>(b)->kValue;
}
// One control serves both sides of a Bezier key. TCB keys hold an in and an out control, since
// their parameters can treat the two sides differently.
void InterpRotBez(float t, const void* a, const void* b, void* out)
{
    const RotKeyBez& k0 = *static_cast<const RotKeyBez*>(a);
    const RotKeyBez& k1 = *static_cast<const RotKeyBez*>(b);
    *static_cast<NiQuaternion*>(out) = NiQuaternion::Squad(t, k0.kValue, k0.kControl, k1.kControl, k1.kValue);
}
void InterpRotTcb(float t, const void* a, const void* b, void* out)
{
    const RotKeyTcb& k0 = *static_cast<const RotKeyTcb*>(a);
    const RotKeyTcb& k1 = *static_cast<const RotKeyTcb*>(b);
    *static_cast<NiQuaternion*>(out) = NiQuaternion::Squad(t, k0.kValue, k0.kOutControl, k1.kInControl, k1.kValue);
}

template <class K>
void AlignAndClamp(K* pkKeys, uint32_t uiCount)
{
    // q and -q are the same rotation, but a blend between keys of opposite sign goes the long way
    // round. Each key is compared with its predecessor after that one was corrected, so a single
    // pass from front to back settles the whole chain. A dot product of -0.9 flips the key and
    // makes it 0.9.
    for (uint32_t i = 1; i < uiCount; ++i)
    {
        if (pkKeys[i - 1].kValue.Dot(pkKeys[i].kValue) < 0.0f)
            pkKeys[i].kValue = pkKeys[i].kValue.Negate();
    }
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // Rounding can push w slightly beyond 1, for instance to 1.0000001, where an arc cosine is
        // no longer defined.
        float& w = pkKeys[i].kValue.w;
        w = w > 1.0f ? 1.0f : (w < -1.0f ? -1.0f : w);
    }
}
void DerivedRotKey(void* pvKeys, uint32_t uiCount, uint8_t)
{
    if (pvKeys != nullptr)
        AlignAndClamp(static_cast<RotKey*>(pvKeys), uiCount);
}
void DerivedRotBez(void* pvKeys, uint32_t uiCount, uint8_t)
{
    if (pvKeys == nullptr || uiCount < 2)
        return;
    RotKeyBez* pkKeys = static_cast<RotKeyBez*>(pvKeys);
    // Signs come first, because the controls are built from neighbouring values and would no
    // longer fit a key flipped afterwards.
    AlignAndClamp(pkKeys, uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // An end key stands in as its own neighbour on the side where the array stops, so no index
        // leaves the array.
        const NiQuaternion& kPrev = pkKeys[i == 0 ? 0 : i - 1].kValue;
        const NiQuaternion& kNext = pkKeys[i == uiCount - 1 ? i : i + 1].kValue;
        pkKeys[i].kControl = NiQuaternion::Intermediate(kPrev, pkKeys[i].kValue, kNext);
    }
}
void DerivedRotTcb(void* pvKeys, uint32_t uiCount, uint8_t)
{
    if (pvKeys == nullptr || uiCount < 2)
        return;
    RotKeyTcb* pkKeys = static_cast<RotKeyTcb*>(pvKeys);
    AlignAndClamp(pkKeys, uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // Just the two controls are written below; the values and times that the next round reads
        // stay as they are.
        RotKeyTcb& k = pkKeys[i];
        const RotKeyTcb& kP = pkKeys[i == 0 ? 0 : i - 1];
        const RotKeyTcb& kN = pkKeys[i == uiCount - 1 ? i : i + 1];
        // The turns from the previous key to this one and from this one to the next, as
        // logarithms, so that they can be scaled and added. At an end key the neighbour is the key
        // itself, and that logarithm is zero.
        const NiQuaternion kLp = kP.kValue.Conjugate().Multiply(k.kValue).Log();
        const NiQuaternion kLn = k.kValue.Conjugate().Multiply(kN.kValue).Log();
        const float fSpan = kN.fTime - kP.fTime;
        // The share of the span that lies before the key, and below it the share after it. Times
        // 0, 1 and 4 give the middle key 0.25 and 0.75. A span of 0 gives 0 for both instead of a
        // division by 0.
        const float fIn = fSpan != 0.0f ? (k.fTime - kP.fTime) / fSpan : 0.0f;
        const float fOut = fSpan != 0.0f ? (kN.fTime - k.fTime) / fSpan : 0.0f;
        const float T = k.fTension, C = k.fContinuity, B = k.fBias;
        // With T = C = B = 0 and even spacing, kSout and kSin are both half the sum of the two
        // logarithms, and both controls become k.kValue * exp((kLp - kLn) / 4), the usual Squad
        // control. A C other than 0 pulls the two apart.
        const NiQuaternion kSout = kLp.ScaledBy((1.0f + B) * (1.0f + C))
                                       .Add(kLn.ScaledBy((1.0f - B) * (1.0f - C)))
                                       .ScaledBy(fIn * (1.0f - T));
        k.kOutControl = k.kValue.Multiply(NiQuaternion::ExpOfPure(kSout.Subtract(kLn).ScaledBy(0.5f)));
        const NiQuaternion kSin = kLp.ScaledBy((1.0f + B) * (1.0f - C))
                                      .Add(kLn.ScaledBy((1.0f - B) * (1.0f + C)))
                                      .ScaledBy(fOut * (1.0f - T));
        k.kInControl = k.kValue.Multiply(NiQuaternion::ExpOfPure(kLp.Subtract(kSin).ScaledBy(0.5f)));
    }
}

// Euler keys.
bool IsFloatCurveKind(uint32_t eType)
{
    // The types an Euler axis can have: those with stored float keys. The functions below skip an
    // axis of another type, and the loader refuses it.
    return eType == LINKEY || eType == BEZKEY || eType == TCBKEY || eType == STEPKEY;
}

void* CreateEuler(uint32_t uiCount)
{
    return CreateTyped<RotKeyEuler>(uiCount);
}
void DeleteEuler(void* pvKeys)
{
    if (pvKeys == nullptr)
        return;
    RotKeyEuler* pkKeys = static_cast<RotKeyEuler*>(pvKeys);
    // The caller passes no count, so it comes from the block header. Each key gives up its axis
    // arrays before the block itself is released.
    const uint32_t uiCount = KeyCells::BlockCount(pvKeys);
    for (uint32_t i = 0; i < uiCount; ++i)
        ClearEulerAxes(pkKeys[i]);
    KeyCells::FreeBlock(pvKeys);
}
void CopyEuler(void* pvDest, const void* pvSrc)
{
    RotKeyEuler& kDest = *static_cast<RotKeyEuler*>(pvDest);
    const RotKeyEuler& kSrc = *static_cast<const RotKeyEuler*>(pvSrc);
    // The destination can already own axis arrays, which would leak if they were overwritten. It
    // must therefore be a constructed key, and it must not be the source itself, whose arrays
    // would be freed here.
    ClearEulerAxes(kDest);
    kDest.fTime = kSrc.fTime;
    kDest.kValue = kSrc.kValue;
    for (int a = 0; a < 3; ++a)
    {
        kDest.auiNumKeys[a] = kSrc.auiNumKeys[a];
        kDest.auiKeyType[a] = kSrc.auiKeyType[a];
        kDest.aucKeySize[a] = kSrc.aucKeySize[a];
        // The remembered search index is a matter of playback, not of the curve, so the copy
        // starts over.
        kDest.auiLastIdx[a] = 0;
        if (kSrc.auiNumKeys[a] == 0 || !IsFloatCurveKind(kSrc.auiKeyType[a]))
            continue;
        const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_FLOAT, kSrc.auiKeyType[a]);
        void* pvAxis = KeyOps::CreateKeys[uiCell](kSrc.auiNumKeys[a]);
        if (pvAxis == nullptr)
        {
            // Keeps count and array in step: an axis without memory becomes empty instead of
            // claiming keys it does not have. The function returns nothing, so a caller is not
            // told.
            kDest.auiNumKeys[a] = 0;
            continue;
        }
        // Copies the axis key by key, since each Euler key owns its arrays and frees them on its
        // own.
        for (uint32_t i = 0; i < kSrc.auiNumKeys[a]; ++i)
            KeyOps::CopyKey[uiCell](KeyAt(pvAxis, i, KeyOps::KeySize[uiCell]), KeyAt(kSrc.apvKeys[a], i, KeyOps::KeySize[uiCell]));
        kDest.apvKeys[a] = pvAxis;
    }
}
void* LoadEuler(NiObjectStream& kStream, uint32_t uiCount)
{
    RotKeyEuler* pkKeys = static_cast<RotKeyEuler*>(CreateEuler(uiCount));
    if (pkKeys == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < uiCount && !kStream.IsMalformed(); ++i)
    {
        if (kStream.GetFileVersion() < NiObjectStream::PackVersion(10, 1, 0, 104))
        {
            uint32_t uiIgnored = 0;
            kStream.ReadUInt32(uiIgnored);
        }
        for (int a = 0; a < 3 && !kStream.IsMalformed(); ++a)
        {
            uint32_t uiAxisCount = 0;
            kStream.ReadUInt32(uiAxisCount);
            // An empty axis is its count alone; reading a type here would eat the count of the
            // next axis.
            if (uiAxisCount == 0)
                continue;
            uint32_t eAxisType = 0;
            kStream.ReadUInt32(eAxisType);
            if (!IsFloatCurveKind(eAxisType))
            {
                // The type decides how many floats each key has, so with an unknown one the start
                // of the next axis cannot be found.
                kStream.SetMalformed("unknown Euler axis key type");
                break;
            }
            void* pvAxis = LoadKeyArray(kStream, KEYCONTENT_FLOAT, eAxisType, uiAxisCount);
            if (pvAxis == nullptr)
                break;
            // The fields are set together once the array exists, so an axis that failed to load
            // stays as constructed.
            pkKeys[i].apvKeys[a] = pvAxis;
            pkKeys[i].auiNumKeys[a] = uiAxisCount;
            pkKeys[i].auiKeyType[a] = eAxisType;
            pkKeys[i].aucKeySize[a] = GetKeySize(KEYCONTENT_FLOAT, eAxisType);
        }
    }
    return pkKeys;
}
void SaveEuler(NiObjectStream& kStream, void* pvKeys, uint32_t uiCount)
{
    RotKeyEuler* pkKeys = static_cast<RotKeyEuler*>(pvKeys);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            // A null array is written as count 0 whatever auiNumKeys says, so the count in the
            // stream matches the keys that follow it. The form written is the newer one, without
            // the extra uint32.
            const uint32_t uiAxisCount = pkKeys[i].apvKeys[a] ? pkKeys[i].auiNumKeys[a] : 0;
            kStream.WriteUInt32(uiAxisCount);
            if (uiAxisCount == 0)
                continue;
            kStream.WriteUInt32(pkKeys[i].auiKeyType[a]);
            KeyOps::SaveKeys[KeyOps::Cell(KEYCONTENT_FLOAT, pkKeys[i].auiKeyType[a])](kStream, pkKeys[i].apvKeys[a], uiAxisCount);
        }
    }
}
bool EqualEuler(const void* a, const void* b)
{
    const RotKeyEuler& ka = *static_cast<const RotKeyEuler*>(a);
    const RotKeyEuler& kb = *static_cast<const RotKeyEuler*>(b);
    for (int x = 0; x < 3; ++x)
    {
        // Counts, types and sizes must agree before keys are compared in pairs. The time and
        // kValue of the Euler key itself take no part; the axis curves decide.
        if (ka.auiNumKeys[x] != kb.auiNumKeys[x] || ka.auiKeyType[x] != kb.auiKeyType[x] ||
            ka.aucKeySize[x] != kb.aucKeySize[x])
            return false;
        if (ka.auiNumKeys[x] == 0)
            continue;
        const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_FLOAT, ka.auiKeyType[x]);
        if (KeyOps::KeyEqual[uiCell] == nullptr || ka.apvKeys[x] == nullptr || kb.apvKeys[x] == nullptr)
            return ka.apvKeys[x] == kb.apvKeys[x];
        for (uint32_t i = 0; i < ka.auiNumKeys[x]; ++i)
        {
            if (!KeyOps::KeyEqual[uiCell](KeyAt(ka.apvKeys[x], i, ka.aucKeySize[x]), KeyAt(kb.apvKeys[x], i, kb.aucKeySize[x])))
                return false;
        }
    }
    return true;
}
void DerivedEuler(void* pvKeys, uint32_t uiCount, uint8_t)
{
    if (pvKeys == nullptr)
        return;
    RotKeyEuler* pkKeys = static_cast<RotKeyEuler*>(pvKeys);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            if (pkKeys[i].auiNumKeys[a] == 0 || !IsFloatCurveKind(pkKeys[i].auiKeyType[a]))
                continue;
            // Each axis is an ordinary float array, so its own cell does the work. Of the float
            // types only TCBKEY has something to derive.
            if (KeyOps::DerivedFn pfn = KeyOps::ComputeDerived[KeyOps::Cell(KEYCONTENT_FLOAT, pkKeys[i].auiKeyType[a])])
                pfn(pkKeys[i].apvKeys[a], pkKeys[i].auiNumKeys[a], pkKeys[i].aucKeySize[a]);
        }
    }
}
// (absolute time, the key array, unused, out): only the first key is evaluated.
void InterpEuler(float fTime, const void* pvKeys, const void*, void* out)
{
    const RotKeyEuler& k = *static_cast<const RotKeyEuler*>(pvKeys);
    float afHalf[3];
    for (int a = 0; a < 3; ++a)
    {
        // Each axis is a float curve of its own over absolute time, with its own remembered index.
        // An axis without usable keys contributes an angle of 0.
        const float fAngle = k.auiNumKeys[a] > 0 && IsFloatCurveKind(k.auiKeyType[a])
                                 ? InterpFloatKeys(fTime, k.apvKeys[a], k.auiKeyType[a], k.auiNumKeys[a],
                                                   k.auiLastIdx[a], k.aucKeySize[a])
                                 : 0.0f;
        // A quaternion is built from the sine and cosine of half the angle.
        afHalf[a] = 0.5f * fAngle;
    }
    const float cx = std::cos(afHalf[0]), sx = std::sin(afHalf[0]);
    const float cy = std::cos(afHalf[1]), sy = std::sin(afHalf[1]);
    // The products below are qz * qy * qx multiplied out, so the turn about x comes first, then y,
    // then z. A z angle of 90 degrees on its own gives w = z = 0.7071 and x = y = 0.
    const float cz = std::cos(afHalf[2]), sz = std::sin(afHalf[2]);
    *static_cast<NiQuaternion*>(out) = NiQuaternion(cz * cy * cx + sz * sy * sx, cz * cy * sx - cx * sz * sy,
                                                    cx * cz * sy + sz * cy * sx, cx * sz * cy - cz * sy * sx);
}
bool InsertEuler(float fTime, void*& rpvKeys, uint32_t& ruiCount)
{
    // An Euler channel is one key that holds three curves, so insertion extends the curves and not
    // this array. A missing key is created first. Its axes are empty, so no key is added and the
    // answer is false, although rpvKeys and ruiCount have changed.
    if (rpvKeys == nullptr || ruiCount == 0)
    {
        void* pvNew = CreateEuler(1);
        if (pvNew == nullptr)
            return false;
        DeleteEuler(rpvKeys);
        rpvKeys = pvNew;
        ruiCount = 1;
    }
    RotKeyEuler& k = *static_cast<RotKeyEuler*>(rpvKeys);
    bool bAdded = false;
    for (int a = 0; a < 3; ++a)
    {
        if (k.auiNumKeys[a] == 0 || !IsFloatCurveKind(k.auiKeyType[a]))
            continue;
        // The call stands to the left of || so that the later axes get their key even after an
        // earlier one succeeded. The answer is true when at least one axis gained a key.
        if (KeyOps::InsertFn pfn = KeyOps::InsertKey[KeyOps::Cell(KEYCONTENT_FLOAT, k.auiKeyType[a])])
            bAdded = pfn(fTime, k.apvKeys[a], k.auiNumKeys[a]) || bAdded;
        // Insertion can replace the axis array and shift its keys, so the remembered index starts
        // over.
        k.auiLastIdx[a] = 0;
    }
    return bAdded;
}

// ---- Colour and bool cells ---------------------------------------------------------------------

bool EqualColorKey(const void* a, const void* b)
{
    return KeyTimesEqual(a, b) &&
           Eq(static_cast<const ColorKey*>(a)->kValue, static_cast<const ColorKey*>(b)->kValue);
}
// The neutral colour is opaque, with alpha 1, and not all zeros.
void ColorBlack(float, const void*, const void*, void* out)
{
    *static_cast<NiColorRGBA*>(out) = NiColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}
void InterpColorLin(float t, const void* a, const void* b, void* out)
{
    const NiColorRGBA& c0 = static_cast<const ColorKey*>(a)->kValue;
    const NiColorRGBA& c1 = static_cast<const ColorKey*>(b)->kValue;
    const float u = 1.0f - t;
    *static_cast<NiColorRGBA*>(out) =
        NiColorRGBA(c0.r * u + c1.r * t, c0.g * u + c1.g * t, c0.b * u + c1.b * t, c0.a * u + c1.a * t);
}
void InterpColorStep(float t, const void* a, const void* b, void* out)
{
    *static_cast<NiColorRGBA*>(out) =
        t < 1.0f ? static_cast<const ColorKey*>(a)->kValue : static_cast<const ColorKey*>(b)->kValue;
}

void* LoadBoolKeys(NiObjectStream& kStream, uint32_t uiCount)
{
    BoolKey* pkKeys = static_cast<BoolKey*>(CreateTyped<BoolKey>(uiCount));
    if (pkKeys == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < uiCount && !kStream.IsMalformed(); ++i)
    {
        uint8_t ucValue = 0;
        LoadKeyTime(kStream, pkKeys[i].fTime);
        kStream.ReadUInt8(ucValue);
        // Any non-zero byte becomes 1, so loaded keys with the same meaning also compare equal in
        // EqualBoolKey.
        pkKeys[i].ucValue = ucValue != 0 ? 1 : 0;
    }
    return pkKeys;
}
void SaveBoolKeys(NiObjectStream& kStream, void* pvKeys, uint32_t uiCount)
{
    const BoolKey* pkKeys = static_cast<const BoolKey*>(pvKeys);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        SaveKeyTime(kStream, pkKeys[i].fTime);
        kStream.WriteUInt8(pkKeys[i].ucValue != 0 ? 1 : 0);
    }
}
bool EqualBoolKey(const void* a, const void* b)
{
    return KeyTimesEqual(a, b) && static_cast<const BoolKey*>(a)->ucValue == static_cast<const BoolKey*>(b)->ucValue;
}
void BoolFalse(float, const void*, const void*, void* out) { *static_cast<uint8_t*>(out) = 0; }
void InterpBoolStep(float t, const void* a, const void* b, void* out)
{
    *static_cast<uint8_t*>(out) = t < 1.0f ? static_cast<const BoolKey*>(a)->ucValue : static_cast<const BoolKey*>(b)->ucValue;
}

// ---- Insertion (every registered cell but EULERKEY) ----------------------------------------

void SetInsertedValue(uint32_t eContent, uint32_t eType, void* pvKey, float fTime, const void* pvOld,
                      uint32_t uiOldCount, uint8_t ucStride)
{
    // The value starts right after the float time, and the cases below write it there. pvOld must
    // be the array from before the insertion: the new key takes the value that the old curve has
    // at fTime. Tangents, TCB parameters and controls are not set here.
    unsigned char* pucValue = static_cast<unsigned char*>(pvKey) + sizeof(float);
    switch (eContent)
    {
    case KEYCONTENT_FLOAT: {
        const float f = EvalFloatKeys(fTime, pvOld, eType, uiOldCount, ucStride);
        std::memcpy(pucValue, &f, sizeof(f));
        break;
    }
    case KEYCONTENT_POS: {
        const NiPoint3 p = EvalPosKeys(fTime, pvOld, eType, uiOldCount, ucStride);
        std::memcpy(pucValue, &p, sizeof(p));
        break;
    }
    case KEYCONTENT_ROT: {
        const NiQuaternion q = EvalRotKeys(fTime, pvOld, eType, uiOldCount, ucStride);
        std::memcpy(pucValue, &q, sizeof(q));
        break;
    }
    case KEYCONTENT_COLOR: {
        const NiColorRGBA c = EvalColorKeys(fTime, pvOld, eType, uiOldCount, ucStride);
        std::memcpy(pucValue, &c, sizeof(c));
        break;
    }
    case KEYCONTENT_BOOL:
        *pucValue = EvalBoolKeys(fTime, pvOld, eType, uiOldCount, ucStride) ? 1 : 0;
        break;
    default:
        break;
    }
}

template <uint32_t C, uint32_t T>
bool InsertKeyCell(float fTime, void*& rpvKeys, uint32_t& ruiCount)
{
    constexpr uint32_t uiCell = KeyOps::Cell(C, T);
    const uint8_t ucStride = KeyOps::KeySize[uiCell];
    // A null array counts as empty, whatever the count says.
    const uint32_t uiOldCount = rpvKeys != nullptr ? ruiCount : 0;
    uint32_t uiIndex = 0;
    // When the search refuses the time, the array and its count stay as they were.
    if (uiOldCount > 0 && !FindKeyInsertIndex(fTime, rpvKeys, uiOldCount, uiIndex, ucStride))
        return false;
    void* pvNew = KeyOps::CreateKeys[uiCell](uiOldCount + 1);
    if (pvNew == nullptr)
        return false;
    // Keys in front of the index keep their place and the others move up by one: for index 2 in an
    // array of three, keys 0 and 1 stay and key 2 goes to 3. That leaves slot 2 free for the new
    // key.
    for (uint32_t i = 0; i < uiOldCount; ++i)
        KeyOps::CopyKey[uiCell](KeyAt(pvNew, i < uiIndex ? i : i + 1, ucStride), KeyAt(rpvKeys, i, ucStride));
    void* pvKey = KeyAt(pvNew, uiIndex, ucStride);
    SetKeyTime(pvKey, fTime);
    // Has to run while the old array still exists, because the value is evaluated from it.
    SetInsertedValue(C, T, pvKey, fTime, rpvKeys, uiOldCount, ucStride);
    // Float and position Bezier keys store their tangents, so the split has to provide them. TCB
    // tangents and rotation controls come from the derive function at the end instead.
    if constexpr (T == BEZKEY && (C == KEYCONTENT_FLOAT || C == KEYCONTENT_POS))
    {
        // Only a key between two others splits a segment; at either end the new key keeps its
        // constructed tangents.
        if (uiIndex > 0 && uiIndex < uiOldCount)
        {
            using K = std::conditional_t<C == KEYCONTENT_FLOAT, FloatKeyBez, PosKeyBez>;
            K* pkKeys = static_cast<K*>(pvNew);
            K& kP = pkKeys[uiIndex - 1];
            K& kNew = pkKeys[uiIndex];
            K& kN = pkKeys[uiIndex + 1];
            if constexpr (C == KEYCONTENT_FLOAT)
            {
                SplitHermiteTangents(kP.fTime, kP.fValue, kP.fOutTangent, kN.fTime, kN.fValue, kN.fInTangent, fTime,
                                     kNew.fInTangent, kNew.fOutTangent);
            }
            else
            {
                // One row for each coordinate: value and out tangent of the previous key, value
                // and in tangent of the next, then the in tangent of the new key. Its out tangent
                // is in apfOut.
                float* apfP[3][5] = {{&kP.kValue.x, &kP.kOutTangent.x, &kN.kValue.x, &kN.kInTangent.x, &kNew.kInTangent.x},
                                     {&kP.kValue.y, &kP.kOutTangent.y, &kN.kValue.y, &kN.kInTangent.y, &kNew.kInTangent.y},
                                     {&kP.kValue.z, &kP.kOutTangent.z, &kN.kValue.z, &kN.kInTangent.z, &kNew.kInTangent.z}};
                float* apfOut[3] = {&kNew.kOutTangent.x, &kNew.kOutTangent.y, &kNew.kOutTangent.z};
                for (int c = 0; c < 3; ++c)
                    SplitHermiteTangents(kP.fTime, *apfP[c][0], *apfP[c][1], kN.fTime, *apfP[c][2], *apfP[c][3], fTime,
                                         *apfP[c][4], *apfOut[c]);
            }
        }
    }
    // The old array goes only now that nothing below can fail, so a failed allocation above leaves
    // the caller's keys intact.
    if (rpvKeys != nullptr)
        KeyOps::DeleteKeys[uiCell](rpvKeys);
    rpvKeys = pvNew;
    ruiCount = uiOldCount + 1;
    // Runs over the whole array, because the new key also changes the tangents, controls or
    // coefficients of its neighbours.
    if (KeyOps::DerivedFn pfn = KeyOps::ComputeDerived[uiCell])
        pfn(pvNew, ruiCount, ucStride);
    return true;
}

// For cells with nothing to do or to store: the call is valid and has no effect, so the caller
// needs no special case.
void DerivedNothing(void*, uint32_t, uint8_t) {}
void NothingSave(NiObjectStream&, void*, uint32_t) {}
void NothingCopy(void*, const void*) {}
void* NullLoad(NiObjectStream&, uint32_t) { return nullptr; }
void* NullCreate(uint32_t) { return nullptr; }
void NothingDelete(void*) {}

// The table entries of one cell, gathered before RegisterCell spreads them over the KeyOps tables.
// A null entry means that the cell lacks the operation, so a caller has to test it, as
// InsertKeyCell does with the derive function.
struct CellEntries
{
    // A single byte, so a key record cannot be larger than 255 bytes.
    uint8_t ucSize;
    KeyOps::LoadFn pfnLoad;
    KeyOps::SaveFn pfnSave;
    KeyOps::CopyFn pfnCopy;
    KeyOps::CreateFn pfnCreate;
    KeyOps::DeleteFn pfnDelete;
    KeyOps::InsertFn pfnInsert;
    KeyOps::DerivedFn pfnDerived;
    KeyOps::EqualFn pfnEqual;
    KeyOps::InterpFn pfnInterp;
    KeyOps::InterpFn pfnD1;
    KeyOps::InterpFn pfnD2;
    KeyOps::CurvatureFn pfnCurvature;
};

// Remembers which cells are filled in, so that registering a cell again changes nothing.
bool g_abRegistered[KeyOps::kCellCount] = {};

// Chooses the functions for one content and type. False means that the pair is not supported, and
// e must then not be used.
bool CellEntriesOf(uint32_t eContent, uint32_t eType, CellEntries& e)
{
    e = CellEntries{};
    // Empty (NOINTERPKEY) cells: no keys stored, neutral interpolation.
    const bool bNone = eType == NOINTERPKEY;
    if (bNone)
    {
        e.pfnLoad = &NullLoad;
        e.pfnSave = &NothingSave;
        e.pfnCopy = &NothingCopy;
        e.pfnCreate = &NullCreate;
        e.pfnDelete = &NothingDelete;
    }
    switch (eContent)
    {
    case KEYCONTENT_FLOAT:
        switch (eType)
        {
        case NOINTERPKEY:
            // The right side is built before the assignment, so the pointers read from e here are
            // the empty functions set above.
            e = {sizeof(FloatKey), e.pfnLoad, e.pfnSave, e.pfnCopy, e.pfnCreate, e.pfnDelete, nullptr, &DerivedNothing,
                 &EqualFloatKey, &InterpFloatNone, nullptr, nullptr, nullptr};
            return true;
        // Linear and step keys share the record and the stream form; only insertion and
        // interpolation differ.
        case LINKEY:
        case STEPKEY:
            e = {sizeof(FloatKey), &LoadFloatForm<FloatKey, 2>, &SaveFloatForm<FloatKey, 2>, &CopyTyped<FloatKey>,
                 &CreateTyped<FloatKey>, &DeletePlain,
                 eType == LINKEY ? &InsertKeyCell<KEYCONTENT_FLOAT, LINKEY> : &InsertKeyCell<KEYCONTENT_FLOAT, STEPKEY>,
                 &DerivedNothing, &EqualFloatKey, eType == LINKEY ? &InterpFloatLin : &InterpFloatStep, nullptr,
                 nullptr, nullptr};
            return true;
        case BEZKEY:
            // The tangents come from the stream and HermiteFloat uses them directly, so there is
            // nothing to derive.
            e = {sizeof(FloatKeyBez), &LoadFloatForm<FloatKeyBez, 4>, &SaveFloatForm<FloatKeyBez, 4>,
                 &CopyTyped<FloatKeyBez>, &CreateTyped<FloatKeyBez>, &DeletePlain,
                 &InsertKeyCell<KEYCONTENT_FLOAT, BEZKEY>, &DerivedNothing, &EqualFloatBez, &InterpFloatBez, nullptr,
                 nullptr, nullptr};
            return true;
        case TCBKEY:
            // Here the derive function is essential: the stream holds five floats and no tangents,
            // which the interpolation needs.
            e = {sizeof(FloatKeyTcb), &LoadFloatForm<FloatKeyTcb, 5>, &SaveFloatForm<FloatKeyTcb, 5>,
                 &CopyTyped<FloatKeyTcb>, &CreateTyped<FloatKeyTcb>, &DeletePlain,
                 &InsertKeyCell<KEYCONTENT_FLOAT, TCBKEY>, &DerivedFloatTcb, &EqualFloatTcb, &InterpFloatTcb, nullptr,
                 nullptr, nullptr};
            return true;
        default:
            return false;
        }
    case KEYCONTENT_POS:
        switch (eType)
        {
        case NOINTERPKEY:
            e = {sizeof(PosKey), e.pfnLoad, e.pfnSave, e.pfnCopy, e.pfnCreate, e.pfnDelete, nullptr, &DerivedNothing,
                 &EqualPosKey, &PosZero, &PosZero, &PosZero, &CurvatureZero};
            return true;
        case LINKEY:
        case STEPKEY:
            // A linear or step segment has a second derivative of 0, which is why PosZero and
            // CurvatureZero do here.
            e = {sizeof(PosKey), &LoadFloatForm<PosKey, 4>, &SaveFloatForm<PosKey, 4>, &CopyTyped<PosKey>,
                 &CreateTyped<PosKey>, &DeletePlain,
                 eType == LINKEY ? &InsertKeyCell<KEYCONTENT_POS, LINKEY> : &InsertKeyCell<KEYCONTENT_POS, STEPKEY>,
                 &DerivedNothing, &EqualPosKey, eType == LINKEY ? &InterpPosLin : &InterpPosStep,
                 eType == LINKEY ? &D1PosLin : &D1PosStep, &PosZero, &CurvatureZero};
            return true;
        case BEZKEY:
            // Unlike the float cell, this one needs its derive function: the cubic is evaluated
            // from kA and kB, which are not in the stream.
            e = {sizeof(PosKeyBez), &LoadFloatForm<PosKeyBez, 10>, &SaveFloatForm<PosKeyBez, 10>,
                 &CopyTyped<PosKeyBez>, &CreateTyped<PosKeyBez>, &DeletePlain, &InsertKeyCell<KEYCONTENT_POS, BEZKEY>,
                 &DerivedPosBez, &EqualPosBez, &InterpPosCubic<PosKeyBez>, &D1PosCubic<PosKeyBez>,
                 &D2PosCubic<PosKeyBez>, &CurvatureSampled<PosKeyBez>};
            return true;
        case TCBKEY:
            e = {sizeof(PosKeyTcb), &LoadFloatForm<PosKeyTcb, 7>, &SaveFloatForm<PosKeyTcb, 7>,
                 &CopyTyped<PosKeyTcb>, &CreateTyped<PosKeyTcb>, &DeletePlain, &InsertKeyCell<KEYCONTENT_POS, TCBKEY>,
                 &DerivedPosTcb, &EqualPosTcb, &InterpPosCubic<PosKeyTcb>, &D1PosCubic<PosKeyTcb>,
                 &D2PosCubic<PosKeyTcb>, &CurvatureSampled<PosKeyTcb>};
            return true;
        default:
            return false;
        }
    case KEYCONTENT_ROT:
        switch (eType)
        {
        case NOINTERPKEY:
            e = {sizeof(RotKey), e.pfnLoad, e.pfnSave, e.pfnCopy, e.pfnCreate, e.pfnDelete, nullptr, &DerivedRotKey,
                 &EqualRotKey, &RotIdentity, nullptr, nullptr, nullptr};
            return true;
        case LINKEY:
        case STEPKEY:
            // Rotations are saved through SaveRotForm, and they need DerivedRotKey even for linear
            // keys, to give neighbours matching signs.
            e = {sizeof(RotKey), &LoadFloatForm<RotKey, 5>, &SaveRotForm<RotKey, 5>, &CopyTyped<RotKey>,
                 &CreateTyped<RotKey>, &DeletePlain,
                 eType == LINKEY ? &InsertKeyCell<KEYCONTENT_ROT, LINKEY> : &InsertKeyCell<KEYCONTENT_ROT, STEPKEY>,
                 &DerivedRotKey, &EqualRotKey, eType == LINKEY ? &InterpRotLin : &InterpRotStep, nullptr, nullptr,
                 nullptr};
            return true;
        case BEZKEY:
            e = {sizeof(RotKeyBez), &LoadFloatForm<RotKeyBez, 5>, &SaveRotForm<RotKeyBez, 5>, &CopyTyped<RotKeyBez>,
                 &CreateTyped<RotKeyBez>, &DeletePlain, &InsertKeyCell<KEYCONTENT_ROT, BEZKEY>, &DerivedRotBez,
                 &EqualRotBez, &InterpRotBez, nullptr, nullptr, nullptr};
            return true;
        case TCBKEY:
            e = {sizeof(RotKeyTcb), &LoadFloatForm<RotKeyTcb, 8>, &SaveRotForm<RotKeyTcb, 8>, &CopyTyped<RotKeyTcb>,
                 &CreateTyped<RotKeyTcb>, &DeletePlain, &InsertKeyCell<KEYCONTENT_ROT, TCBKEY>, &DerivedRotTcb,
                 &EqualRotTcb, &InterpRotTcb, nullptr, nullptr, nullptr};
            return true;
        case EULERKEY:
            // The one cell whose keys own memory, hence its own create, copy and delete functions.
            // InterpEuler also takes an absolute time and the key array instead of a fraction and
            // two keys, so code that calls through the table must treat this type apart.
            e = {sizeof(RotKeyEuler), &LoadEuler, &SaveEuler, &CopyEuler, &CreateEuler, &DeleteEuler, &InsertEuler,
                 &DerivedEuler, &EqualEuler, &InterpEuler, nullptr, nullptr, nullptr};
            return true;
        default:
            return false;
        }
    case KEYCONTENT_COLOR:
        switch (eType)
        {
        case NOINTERPKEY:
            // The derive entry is null in the colour cells, not a function that does nothing as in
            // the float cells.
            e = {sizeof(ColorKey), e.pfnLoad, e.pfnSave, e.pfnCopy, e.pfnCreate, e.pfnDelete, nullptr, nullptr,
                 &EqualColorKey, &ColorBlack, nullptr, nullptr, nullptr};
            return true;
        case LINKEY:
        case STEPKEY:
            e = {sizeof(ColorKey), &LoadFloatForm<ColorKey, 5>, &SaveFloatForm<ColorKey, 5>, &CopyTyped<ColorKey>,
                 &CreateTyped<ColorKey>, &DeletePlain,
                 eType == LINKEY ? &InsertKeyCell<KEYCONTENT_COLOR, LINKEY> : &InsertKeyCell<KEYCONTENT_COLOR, STEPKEY>,
                 nullptr, &EqualColorKey, eType == LINKEY ? &InterpColorLin : &InterpColorStep, nullptr, nullptr,
                 nullptr};
            return true;
        // There are no Bezier or TCB colours; RegisterCell leaves the tables unwritten for them.
        default:
            return false;
        }
    case KEYCONTENT_BOOL:
        switch (eType)
        {
        case NOINTERPKEY:
            e = {sizeof(BoolKey), e.pfnLoad, e.pfnSave, e.pfnCopy, e.pfnCreate, e.pfnDelete, nullptr, &DerivedNothing,
                 &EqualBoolKey, &BoolFalse, &BoolFalse, &BoolFalse, &CurvatureZero};
            return true;
        // A bool cannot be blended, so stepping is the one type with stored keys.
        case STEPKEY:
            e = {sizeof(BoolKey), &LoadBoolKeys, &SaveBoolKeys, &CopyTyped<BoolKey>, &CreateTyped<BoolKey>,
                 &DeletePlain, &InsertKeyCell<KEYCONTENT_BOOL, STEPKEY>, &DerivedNothing, &EqualBoolKey,
                 &InterpBoolStep, nullptr, nullptr, nullptr};
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}
} // namespace

bool KeyOps::RegisterCell(uint32_t eContent, uint32_t eType)
{
    // Comes first, because the pair is turned into an index for the tables. False covers three
    // cases: out of range, already registered and not supported.
    if (eContent >= KEYCONTENT_COUNT || eType >= KEYTYPE_COUNT)
        return false;
    const uint32_t uiCell = KeyOps::Cell(eContent, eType);
    if (g_abRegistered[uiCell])
        return false;
    CellEntries e;
    if (!CellEntriesOf(eContent, eType, e))
        return false;
    // Set only once the cell is known to be supported, so a refused pair is never marked as
    // registered.
    g_abRegistered[uiCell] = true;
    KeyOps::KeySize[uiCell] = e.ucSize;
    KeyOps::LoadKeys[uiCell] = e.pfnLoad;
    KeyOps::SaveKeys[uiCell] = e.pfnSave;
    KeyOps::CopyKey[uiCell] = e.pfnCopy;
    KeyOps::CreateKeys[uiCell] = e.pfnCreate;
    KeyOps::DeleteKeys[uiCell] = e.pfnDelete;
    KeyOps::InsertKey[uiCell] = e.pfnInsert;
    KeyOps::ComputeDerived[uiCell] = e.pfnDerived;
    KeyOps::KeyEqual[uiCell] = e.pfnEqual;
    KeyOps::Interpolate[uiCell] = e.pfnInterp;
    KeyOps::InterpolateD1[uiCell] = e.pfnD1;
    KeyOps::InterpolateD2[uiCell] = e.pfnD2;
    KeyOps::MaxCurvature[uiCell] = e.pfnCurvature;
    return true;
}

// Tries each pair and counts the cells that were new. From empty tables that makes 21: 5 float, 5
// position, 6 rotation, 3 colour and 2 bool. A second call gives 0.
uint32_t KeyOps::RegisterAllCells()
{
    uint32_t uiNew = 0;
    for (uint32_t c = 0; c < KEYCONTENT_COUNT; ++c)
        for (uint32_t t = 0; t < KEYTYPE_COUNT; ++t)
            uiNew += RegisterCell(c, t) ? 1 : 0;
    return uiNew;
}

void ClearEulerAxes(RotKeyEuler& kKey)
{
    for (int a = 0; a < 3; ++a)
    {
        // The type selects how the array is freed, so it must still be the one the array was made
        // with; it is reset only afterwards. auiLastIdx and aucKeySize keep their values, as a
        // count of 0 already marks the axis as empty.
        if (kKey.apvKeys[a] != nullptr)
            DeleteKeyArray(KEYCONTENT_FLOAT, kKey.auiKeyType[a], kKey.apvKeys[a]);
        kKey.apvKeys[a] = nullptr;
        kKey.auiNumKeys[a] = 0;
        kKey.auiKeyType[a] = 0;
    }
}

void SetEulerAxes(RotKeyEuler& kKey, void* pvX, uint32_t uiX, uint32_t eX, void* pvY, uint32_t uiY, uint32_t eY,
                  void* pvZ, uint32_t uiZ, uint32_t eZ)
{
    // The key takes over the three arrays and frees them later through ClearEulerAxes, so the
    // caller must not. They must not be the arrays the key already holds, because those are freed
    // here first.
    ClearEulerAxes(kKey);
    void* apv[3] = {pvX, pvY, pvZ};
    const uint32_t aui[3] = {uiX, uiY, uiZ};
    const uint32_t ae[3] = {eX, eY, eZ};
    for (int a = 0; a < 3; ++a)
    {
        kKey.apvKeys[a] = apv[a];
        // A null array forces the count to 0, whatever the caller passed.
        kKey.auiNumKeys[a] = apv[a] != nullptr ? aui[a] : 0;
        kKey.auiKeyType[a] = ae[a];
        kKey.auiLastIdx[a] = 0;
        kKey.aucKeySize[a] = kKey.auiNumKeys[a] > 0 ? GetKeySize(KEYCONTENT_FLOAT, ae[a]) : 0;
    }
}

void PosCurveFrame(float fT, const void* pvKey0, const void* pvKey1, uint32_t eType, NiPoint3& rkTangent,
                   NiPoint3& rkNormal, NiPoint3& rkBinormal, float& rfCurvature)
{
    // Both derivatives start at zero, so a type out of range, or a cell without derivative
    // functions, gives a zero tangent instead of leftovers.
    NiPoint3 d1(0.0f, 0.0f, 0.0f), d2(0.0f, 0.0f, 0.0f);
    if (eType < KEYTYPE_COUNT)
    {
        const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_POS, eType);
        if (KeyOps::InterpolateD1[uiCell])
            KeyOps::InterpolateD1[uiCell](fT, pvKey0, pvKey1, &d1);
        if (KeyOps::InterpolateD2[uiCell])
            KeyOps::InterpolateD2[uiCell](fT, pvKey0, pvKey1, &d2);
    }
    const float fLength = d1.Length();
    // Guards the division when the curve stands still; the tangent is then the zero vector.
    rkTangent = fLength > 0.0f ? d1.Scale(1.0f / fLength) : NiPoint3(0.0f, 0.0f, 0.0f);
    const float fSq = d1.SqrLength();
    rfCurvature = fSq > 0.0f ? d1.Cross(d2).Length() / fSq : 0.0f;
    if (std::fabs(rfCurvature) > 1e-6f)
    {
        // The part of d2 at right angles to d1, times the squared length of d1, which Unitize
        // removes below. For d1 = (2, 0, 0) and d2 = (1, 3, 0) this is (4, 12, 0) - (4, 0, 0) =
        // (0, 12, 0).
        rkNormal = d2.Scale(fSq).Subtract(d1.Scale(d1.Dot(d2)));
    }
    else
    {
        rfCurvature = 0.0f;
        // A straight stretch has no bend to point the normal, so some direction at right angles to
        // the tangent is taken. (y, -x, 0) works unless the tangent runs along z, where it would
        // shrink to nothing; (0, -z, y) covers that case.
        if (std::fabs(rkTangent.x) > 1e-6f || std::fabs(rkTangent.y) > 1e-6f)
            rkNormal = NiPoint3(rkTangent.y, -rkTangent.x, 0.0f);
        else
            rkNormal = NiPoint3(0.0f, -rkTangent.z, rkTangent.y);
    }
    rkNormal.Unitize();
    // Taken after the normal has unit length. Tangent and normal are at right angles, so the cross
    // product needs no scaling of its own.
    rkBinormal = rkTangent.Cross(rkNormal);
}
