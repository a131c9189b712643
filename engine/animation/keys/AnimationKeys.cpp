/*
 * Looks up animation keys by time and blends the pair around it, for arrays whose content and kind
 * select a cell in the KeyOps tables. Those tables are the shared state: static initialisation
 * fills them, and key size, loading, freeing, copying, inserting and blending then dispatch
 * through them. A cached lookup checks the array, brackets the time from the caller's remembered
 * index, then hands the normalised time and both keys to the cell's blend function. Euler
 * rotations leave this path, because their single key holds three separate float curves. The range
 * routines therefore recurse once per axis, and the searches rely on keys sorted by ascending
 * time.
 */
#include "engine/animation/keys/AnimationKeys.h"

#include "engine/animation/keys/AnimationKeyCells.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstring>

namespace KeyOps
{
// Each table is indexed by content * 6 + kind, so a Bezier rotation is 2 * 6 + 2 = 14. The tables
// start zeroed before any initialiser runs, so an unregistered cell reads as size 0 and null
// functions, and a non-zero KeySize marks a registered one.
uint8_t KeySize[kCellCount];
LoadFn LoadKeys[kCellCount];
SaveFn SaveKeys[kCellCount];
CopyFn CopyKey[kCellCount];
CreateFn CreateKeys[kCellCount];
DeleteFn DeleteKeys[kCellCount];
InsertFn InsertKey[kCellCount];
DerivedFn ComputeDerived[kCellCount];
EqualFn KeyEqual[kCellCount];
InterpFn Interpolate[kCellCount];
InterpFn InterpolateD1[kCellCount];
InterpFn InterpolateD2[kCellCount];
CurvatureFn MaxCurvature[kCellCount];
} // namespace KeyOps

// The initial pair multiplies out to 20 * 0.05 = 1, the full range of t across one segment.
uint32_t g_uiCurvatureSamples = 20;
float g_fCurvatureStep = 0.05f;

namespace
{
// Registers the whole grid during static initialisation, so the tables are complete before any
// scene file is read; and keeps the library's static object (its class registration) in every
// program that uses keys.
uint32_t RegisterCellsAtStart()
{
    NiAnimationLibraryLink();
    return KeyOps::RegisterAllCells();
}
// The variable exists only for the side effect of its initialiser. Initialisation order between
// translation units is not fixed, so static initialisers elsewhere cannot count on filled tables.
[[maybe_unused]] const uint32_t g_uiStaticRegistrations = RegisterCellsAtStart();

// Must pass before Cell() is used, since the flat index hides a bad kind: content 0 with kind 7
// gives 7, which is also the linear position cell (1 * 6 + 1).
bool IsCellInGrid(uint32_t eContent, uint32_t eType)
{
    return eContent < KEYCONTENT_COUNT && eType < KEYTYPE_COUNT;
}

// Interpolation bracket of a time: either one key alone (at or beyond an end) or the pair
// (ruiPrev, ruiPrev + 1) with the normalised time rfT. The remembered index is updated.
struct KeyBracket
{
    // With bSingle set, this is the index of the lone key and fT carries no meaning.
    uint32_t uiPrev;
    float fT;
    bool bSingle;
};

// Copying the bytes avoids any alignment demand on the stride; the time is the first field of
// every key record.
inline float TimeAt(const unsigned char* pucKeys, uint32_t uiIndex, uint8_t ucStride)
{
    float fTime;
    std::memcpy(&fTime, pucKeys + size_t(uiIndex) * ucStride, sizeof(float));
    return fTime;
}

// uiCount >= 2.
KeyBracket FindBracket(float fTime, const void* pvKeys, uint32_t uiCount, uint32_t& ruiLast, uint8_t ucStride)
{
    // The 64-bit sum below keeps a remembered index near the 32-bit limit from wrapping and
    // passing the test.
    const unsigned char* pucKeys = static_cast<const unsigned char*>(pvKeys);
    // Forward play mostly stays in the remembered segment (one that does not end at the last key).
    if (uint64_t(ruiLast) + 2 < uiCount)
    {
        const float fPrevTime = TimeAt(pucKeys, ruiLast, ucStride);
        const float fNextTime = TimeAt(pucKeys, ruiLast + 1, ucStride);
        // The strict lower bound means the two times differ whenever this passes, so the division
        // cannot be by zero.
        if (fPrevTime < fTime && fTime <= fNextTime)
            return {ruiLast, (fTime - fPrevTime) / (fNextTime - fPrevTime), false};
    }
    // Written as a negation so that a NaN time also ends here and answers the first key.
    if (!(fTime > TimeAt(pucKeys, 0, ucStride)))
    {
        ruiLast = 0;
        return {0, 0.0f, true};
    }
    // A time on the last key is inside the keys: the pair (last - 1, last) at t = 1, found by the
    // scan below. Only a time past it answers the last key alone (a later search restarts).
    if (fTime > TimeAt(pucKeys, uiCount - 1, ucStride))
    {
        ruiLast = uiCount - 1;
        return {uiCount - 1, 0.0f, true};
    }
    // The remembered index is still a valid start if it has a successor and the time has not moved
    // back before it; otherwise the scan starts over at key 0. A time equal to the remembered
    // key's own stays on that key's pair, normally at t = 0.
    uint32_t uiPrev = ruiLast;
    if (uiPrev >= uiCount - 1 || fTime < TimeAt(pucKeys, uiPrev, ucStride))
        uiPrev = 0;
    uint32_t uiNext = uiPrev + 1;
    // Four keys per pass while four remain unchecked, then one at a time.
    bool bFound = false;
    // With 6 keys and uiNext = 1, one pass checks keys 1 to 4 and leaves uiNext = 5. That is the
    // last key, which needs no check because later times have already returned.
    while (uiNext + 3 <= uiCount - 1)
    {
        if (TimeAt(pucKeys, uiNext, ucStride) >= fTime)
        {
            bFound = true;
            break;
        }
        if (TimeAt(pucKeys, uiNext + 1, ucStride) >= fTime)
        {
            uiNext += 1;
            bFound = true;
            break;
        }
        if (TimeAt(pucKeys, uiNext + 2, ucStride) >= fTime)
        {
            uiNext += 2;
            bFound = true;
            break;
        }
        if (TimeAt(pucKeys, uiNext + 3, ucStride) >= fTime)
        {
            uiNext += 3;
            bFound = true;
            break;
        }
        uiNext += 4;
    }
    if (!bFound)
    {
        // Stops at the last key even without a match, so uiNext always indexes a real key and
        // uiPrev its neighbour.
        while (uiNext < uiCount - 1 && TimeAt(pucKeys, uiNext, ucStride) < fTime)
            ++uiNext;
    }
    uiPrev = uiNext - 1;
    ruiLast = uiPrev;
    // Times 2 and 4 with a request for 3 give a span of 2 and t = 0.5. A zero span can arise when
    // the remembered key and its successor share the requested time.
    const float fPrevTime = TimeAt(pucKeys, uiPrev, ucStride);
    const float fSpan = TimeAt(pucKeys, uiNext, ucStride) - fPrevTime;
    // Keys of equal (or, in a bad file, falling) times: the later key, as at a key's own time.
    const float fT = fSpan > 0.0f ? (fTime - fPrevTime) / fSpan : 1.0f;
    return {uiPrev, fT, false};
}

// Relies on the value lying directly behind the time, without padding, in each record it is used
// on.
template <class TValue>
TValue ValueAt(const void* pvKeys, uint32_t uiIndex, uint8_t ucStride)
{
    TValue kValue;
    std::memcpy(&kValue, static_cast<const unsigned char*>(KeyAt(pvKeys, uiIndex, ucStride)) + sizeof(float),
                sizeof(TValue));
    return kValue;
}

// The cached search shared by the float, position, colour and bool contents.
template <class TValue>
void InterpKeys(uint32_t eContent, float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount,
                uint32_t& ruiLast, uint8_t ucStride, TValue& rkOut)
{
    // A lone key has no pair to bracket, and FindBracket needs at least two. It holds its value at
    // every time.
    if (uiCount == 1)
    {
        rkOut = ValueAt<TValue>(pvKeys, 0, ucStride);
        ruiLast = 0;
        return;
    }
    const KeyBracket kBracket = FindBracket(fTime, pvKeys, uiCount, ruiLast, ucStride);
    if (kBracket.bSingle)
    {
        rkOut = ValueAt<TValue>(pvKeys, kBracket.uiPrev, ucStride);
        return;
    }
    // The kind is checked here because callers pass it unfiltered. Without a blend function the
    // output is not written, so the zero preset by the float and bool callers stands.
    const KeyOps::InterpFn pfnInterp = eType < KEYTYPE_COUNT ? KeyOps::Interpolate[KeyOps::Cell(eContent, eType)] : nullptr;
    if (pfnInterp == nullptr)
        return;
    pfnInterp(kBracket.fT, KeyAt(pvKeys, kBracket.uiPrev, ucStride), KeyAt(pvKeys, kBracket.uiPrev + 1, ucStride),
              &rkOut);
}

// An empty cell has stride 0 and fails here, so passing GetKeySize of an unregistered cell yields
// the content's empty value instead of a read.
bool ValidArray(const void* pvKeys, uint32_t uiCount, uint8_t ucStride)
{
    return pvKeys != nullptr && uiCount > 0 && ucStride >= sizeof(float);
}
} // namespace

uint8_t GetKeySize(uint32_t eContent, uint32_t eType)
{
    return IsCellInGrid(eContent, eType) ? KeyOps::KeySize[KeyOps::Cell(eContent, eType)] : 0;
}

bool IsKeyCellRegistered(uint32_t eContent, uint32_t eType)
{
    return GetKeySize(eContent, eType) != 0;
}

// The content and kind must be those the array was created with, as they alone choose the function
// that frees it.
void DeleteKeyArray(uint32_t eContent, uint32_t eType, void* pvKeys)
{
    if (pvKeys == nullptr || !IsCellInGrid(eContent, eType))
        return;
    if (KeyOps::DeleteFn pfnDelete = KeyOps::DeleteKeys[KeyOps::Cell(eContent, eType)])
        pfnDelete(pvKeys);
}

float KeyTime(const void* pvKey)
{
    float fTime;
    std::memcpy(&fTime, pvKey, sizeof(float));
    return fTime;
}

// Does not re-sort the array; the caller must keep the times ascending for the searches to work.
void SetKeyTime(void* pvKey, float fTime)
{
    std::memcpy(pvKey, &fTime, sizeof(float));
}

void* LoadKeyArray(NiObjectStream& kStream, uint32_t eContent, uint32_t eType, uint32_t uiCount)
{
    // The registration test comes first because it also rejects values outside the grid, which
    // must not index LoadKeys.
    if (!IsKeyCellRegistered(eContent, eType) || KeyOps::LoadKeys[KeyOps::Cell(eContent, eType)] == nullptr)
    {
        if (eType != NOINTERPKEY || !IsCellInGrid(eContent, eType) || eContent == KEYCONTENT_TEXT)
        {
            kStream.SetMalformed("unknown animation key type");
            return nullptr;
        }
    }
    // An unregistered NOINTERPKEY cell that passed the test above leaves here, before its null
    // table entry could be called. A zero count is valid and leaves the stream unmarked.
    if (eType == NOINTERPKEY || uiCount == 0)
        return nullptr;
    // Checked before the loader runs, so a corrupt count is refused before any block is allocated
    // for it.
    if (!kStream.CheckReadCount(uiCount, KeyCells::FileKeySize(eContent, eType)))
        return nullptr;
    void* pvKeys = KeyOps::LoadKeys[KeyOps::Cell(eContent, eType)](kStream, uiCount);
    // A read can fail midway through the array, so the block is freed here and the caller never
    // receives partly read keys.
    if (kStream.IsMalformed())
    {
        DeleteKeyArray(eContent, eType, pvKeys);
        return nullptr;
    }
    return pvKeys;
}

bool LoadKeyTime(NiObjectStream& kStream, float& rfTime)
{
    return kStream.ReadFloat(rfTime);
}

void SaveKeyTime(NiObjectStream& kStream, float fTime)
{
    kStream.WriteFloat(fTime);
}

bool KeyTimesEqual(const void* pvA, const void* pvB)
{
    return KeyTime(pvA) == KeyTime(pvB);
}

// ---- Search and interpolate ---------------------------------------------------------------------

float InterpFloatKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                      uint8_t ucStride)
{
    float fValue = 0.0f;
    if (ValidArray(pvKeys, uiCount, ucStride))
        InterpKeys(KEYCONTENT_FLOAT, fTime, pvKeys, eType, uiCount, ruiLast, ucStride, fValue);
    return fValue;
}

void InterpPosKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                   uint8_t ucStride, NiPoint3& rkOut)
{
    if (!ValidArray(pvKeys, uiCount, ucStride))
    {
        rkOut = NiPoint3(0.0f, 0.0f, 0.0f);
        return;
    }
    InterpKeys(KEYCONTENT_POS, fTime, pvKeys, eType, uiCount, ruiLast, ucStride, rkOut);
}

void InterpRotKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                   uint8_t ucStride, NiQuaternion& rkOut)
{
    if (!ValidArray(pvKeys, uiCount, ucStride))
    {
        rkOut = NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    if (eType == EULERKEY)
    {
        // This cell takes the absolute time and the key itself, not a normalised time and a pair.
        // The caller's ruiLast stays untouched, since each axis has its own remembered index in
        // the key.
        KeyOps::Interpolate[KeyOps::Cell(KEYCONTENT_ROT, EULERKEY)](fTime, pvKeys, nullptr, &rkOut);
        return;
    }
    InterpKeys(KEYCONTENT_ROT, fTime, pvKeys, eType, uiCount, ruiLast, ucStride, rkOut);
}

void InterpColorKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                     uint8_t ucStride, NiColorRGBA& rkOut)
{
    if (!ValidArray(pvKeys, uiCount, ucStride))
    {
        rkOut = NiColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    InterpKeys(KEYCONTENT_COLOR, fTime, pvKeys, eType, uiCount, ruiLast, ucStride, rkOut);
}

bool InterpBoolKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                    uint8_t ucStride)
{
    if (!ValidArray(pvKeys, uiCount, ucStride))
        return false;
    // Held as a byte because the stored value is copied raw, and any non-zero byte counts as true.
    uint8_t ucValue = 0;
    InterpKeys(KEYCONTENT_BOOL, fTime, pvKeys, eType, uiCount, ruiLast, ucStride, ucValue);
    return ucValue != 0;
}

float EvalFloatKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride)
{
    // A throwaway index keeps one-off sampling from disturbing a playback cache, at the cost of
    // scanning from the first key each time.
    uint32_t uiLast = 0;
    return InterpFloatKeys(fTime, pvKeys, eType, uiCount, uiLast, ucStride);
}

NiPoint3 EvalPosKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride)
{
    uint32_t uiLast = 0;
    NiPoint3 kValue;
    InterpPosKeys(fTime, pvKeys, eType, uiCount, uiLast, ucStride, kValue);
    return kValue;
}

NiQuaternion EvalRotKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride)
{
    uint32_t uiLast = 0;
    NiQuaternion kValue;
    InterpRotKeys(fTime, pvKeys, eType, uiCount, uiLast, ucStride, kValue);
    return kValue;
}

NiColorRGBA EvalColorKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride)
{
    uint32_t uiLast = 0;
    NiColorRGBA kValue;
    InterpColorKeys(fTime, pvKeys, eType, uiCount, uiLast, ucStride, kValue);
    return kValue;
}

bool EvalBoolKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride)
{
    uint32_t uiLast = 0;
    return InterpBoolKeys(fTime, pvKeys, eType, uiCount, uiLast, ucStride);
}

// ---- Insertion, range copy, range guarantee -----------------------------------------------------

bool FindKeyInsertIndex(float fTime, const void* pvKeys, uint32_t uiCount, uint32_t& ruiIndex, uint8_t ucStride)
{
    // For times 0, 1, 2 a request for 1.5 gives 2, and one for 5 gives 3, meaning append. On a
    // duplicate time ruiIndex is left as it was.
    uint32_t i = 0;
    for (; i < uiCount; ++i)
    {
        const float fKeyTime = KeyTime(KeyAt(pvKeys, i, ucStride));
        if (fKeyTime == fTime)
            return false;
        if (fKeyTime > fTime)
            break;
    }
    ruiIndex = i;
    return true;
}

void CopyKeysInRange(uint32_t eContent, uint32_t eType, const void* pvKeys, uint32_t uiCount, float fStart,
                     float fEnd, void*& rpvNewKeys, uint32_t& ruiNewCount)
{
    // Cleared first so that every early return reports null and 0.
    rpvNewKeys = nullptr;
    ruiNewCount = 0;
    if (!IsKeyCellRegistered(eContent, eType) || pvKeys == nullptr || uiCount == 0)
        return;
    const uint32_t uiCell = KeyOps::Cell(eContent, eType);
    if (eContent == KEYCONTENT_ROT && eType == EULERKEY)
    {
        const RotKeyEuler& kSource = *static_cast<const RotKeyEuler*>(pvKeys);
        void* apvAxes[3] = {};
        uint32_t auiCounts[3] = {};
        // An axis with no keys in the range comes back as null with count 0, while its kind is
        // still passed on. The new key takes ownership of the three copies.
        for (int a = 0; a < 3; ++a)
            CopyKeysInRange(KEYCONTENT_FLOAT, kSource.auiKeyType[a], kSource.apvKeys[a], kSource.auiNumKeys[a], fStart,
                            fEnd, apvAxes[a], auiCounts[a]);
        RotKeyEuler* pkNew = static_cast<RotKeyEuler*>(KeyOps::CreateKeys[uiCell](1));
        SetEulerAxes(*pkNew, apvAxes[0], auiCounts[0], kSource.auiKeyType[0], apvAxes[1], auiCounts[1],
                     kSource.auiKeyType[1], apvAxes[2], auiCounts[2], kSource.auiKeyType[2]);
        rpvNewKeys = pkNew;
        ruiNewCount = 1;
        return;
    }
    const uint8_t ucStride = KeyOps::KeySize[uiCell];
    // For times 0, 1, 2, 3 and the range 1 to 2, uiFirst stops at 1 and uiEnd at 3, so two keys
    // are copied and get times 0 and 1. An end before the start selects nothing.
    uint32_t uiFirst = 0;
    while (uiFirst < uiCount && KeyTime(KeyAt(pvKeys, uiFirst, ucStride)) < fStart)
        ++uiFirst;
    uint32_t uiEnd = uiFirst;
    while (uiEnd < uiCount && !(KeyTime(KeyAt(pvKeys, uiEnd, ucStride)) > fEnd))
        ++uiEnd;
    const uint32_t uiSelected = uiEnd - uiFirst;
    if (uiSelected == 0)
        return;
    void* pvNew = KeyOps::CreateKeys[uiCell](uiSelected);
    if (pvNew == nullptr)
        return;
    for (uint32_t i = 0; i < uiSelected; ++i)
    {
        void* pvDest = KeyAt(pvNew, i, ucStride);
        // The copy has to come before the shift, which reads the time back from the new key. The
        // source array keeps its times.
        KeyOps::CopyKey[uiCell](pvDest, KeyAt(pvKeys, uiFirst + i, ucStride));
        SetKeyTime(pvDest, KeyTime(pvDest) - fStart);
    }
    rpvNewKeys = pvNew;
    ruiNewCount = uiSelected;
}

void AddRangeEndKeys(uint32_t eContent, uint32_t eType, void*& rpvKeys, uint32_t& ruiCount, float fStart, float fEnd)
{
    if (!IsKeyCellRegistered(eContent, eType))
        return;
    const uint32_t uiCell = KeyOps::Cell(eContent, eType);
    if (eContent == KEYCONTENT_ROT && eType == EULERKEY)
    {
        if (rpvKeys == nullptr || ruiCount == 0)
            return;
        RotKeyEuler& kKey = *static_cast<RotKeyEuler*>(rpvKeys);
        for (int a = 0; a < 3; ++a)
        {
            // An axis without keys stays empty rather than gaining keys at the range ends.
            if (kKey.auiNumKeys[a] == 0)
                continue;
            AddRangeEndKeys(KEYCONTENT_FLOAT, kKey.auiKeyType[a], kKey.apvKeys[a], kKey.auiNumKeys[a], fStart, fEnd);
            // Insertion changes the axis array, so the remembered index goes back to the start.
            kKey.auiLastIdx[a] = 0;
            kKey.aucKeySize[a] = GetKeySize(KEYCONTENT_FLOAT, kKey.auiKeyType[a]);
        }
        return;
    }
    // A single key already gives the same value over the whole range, so end keys would add
    // nothing.
    if (ruiCount == 1 && rpvKeys != nullptr && KeyTime(rpvKeys) == fStart)
        return;
    const KeyOps::InsertFn pfnInsert = KeyOps::InsertKey[uiCell];
    if (pfnInsert == nullptr)
        return;
    // Array and count go by reference, so the second insertion works on the result of the first.
    pfnInsert(fStart, rpvKeys, ruiCount);
    pfnInsert(fEnd, rpvKeys, ruiCount);
}

// ---- Float helpers -------------------------------------------------------------------------------

float HermiteFloat(float fT, float fY0, float fOut0, float fY1, float fIn1)
{
    // Cubic in nested form: it gives fY0 at t = 0 and fY1 at t = 1, with slopes fOut0 and fIn1
    // there. Tangents are value change per whole segment, not per second. From 0 to 10 with zero
    // tangents, t = 0.25 gives 0.0625 * (30 - 5) = 1.5625.
    const float fD = fY1 - fY0;
    return fY0 + fT * (fOut0 + fT * ((3.0f * fD - 2.0f * fOut0 - fIn1) + fT * (fOut0 + fIn1 - 2.0f * fD)));
}

void SplitHermiteTangents(float fT0, float fY0, float& rfOut0, float fT1, float fY1, float& rfIn1, float fSplit,
                          float& rfNewIn, float& rfNewOut)
{
    // Needs fT1 later than fT0. A straight line from 0 to 8 over times 0 to 4, tangents 8, split
    // at 1, has slope 2 per second: the new key gets in 2 and out 6, and the neighbours become out
    // 2 and in 6.
    const float fF = 1.0f / (fT1 - fT0);
    const float fU = (fSplit - fT0) * fF;
    const float fD = fY1 - fY0;
    // The curve's slope at the split, taken from the old tangents, so it must be computed before
    // they are rescaled below.
    float fG = rfOut0 + fU * (3.0f * fU * (rfIn1 - 2.0f * fD + rfOut0) + 2.0f * (3.0f * fD - 2.0f * rfOut0 - rfIn1));
    fG *= fF;
    // Tangents scale with segment length, so the one slope is multiplied by the length of each
    // side. This keeps the curve's shape on both halves.
    rfNewIn = fG * (fSplit - fT0);
    rfNewOut = fG * (fT1 - fSplit);
    rfOut0 = rfOut0 * fU;
    rfIn1 = rfIn1 * (fT1 - fSplit) * fF;
}
