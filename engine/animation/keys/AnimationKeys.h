#pragma once
// Animation keys: the grid of key contents (float, position, rotation, colour, text, bool) and
// key kinds (none, linear, Bezier, TCB, Euler, step), the per-cell operation tables, key arrays
// and the search-and-interpolate routines every interpolator uses.
//
// Key array: one heap block holding the allocation count followed by the keys packed at the
// cell's stride; the array pointer handed around points at the first key. The owning data object
// keeps the authoritative key count and frees the array through its cell's DeleteKeys.
//
// Tables: written once by the per-cell registration routines (run from static initialisation
// and again from the animation library's start-up, which then finds them registered) and only
// read afterwards. Main thread.
//
// Error policy: key arrays read from scene files go through LoadKeyArray, which refuses an
// unknown kind and a count that cannot be in the rest of the file (the stream is marked
// malformed). The cached routines answer the first key's value at and before the first key, the
// last key's value at and after the last key, the content's empty value for no keys, and never
// read outside the keys; a remembered last index beyond the keys restarts the search.
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/math/NiQuaternion.h"

#include <cstddef>
#include <cstdint>

class NiObjectStream;

enum KeyContent : uint32_t
{
    KEYCONTENT_FLOAT = 0,
    KEYCONTENT_POS = 1,
    KEYCONTENT_ROT = 2,
    KEYCONTENT_COLOR = 3,
    KEYCONTENT_TEXT = 4,
    KEYCONTENT_BOOL = 5,
    KEYCONTENT_COUNT = 6,
};

enum KeyType : uint32_t
{
    NOINTERPKEY = 0,
    LINKEY = 1,
    BEZKEY = 2,
    TCBKEY = 3,
    EULERKEY = 4,
    STEPKEY = 5,
    KEYTYPE_COUNT = 6,
};

// ---- Key records (every key begins with its time in seconds) ---------------------------------

struct FloatKey
{
    float fTime;
    float fValue;
};
struct FloatKeyBez
{
    float fTime;
    float fValue;
    float fInTangent;
    float fOutTangent;
};
struct FloatKeyTcb
{
    float fTime;
    float fValue;
    float fTension;
    float fContinuity;
    float fBias;
    float fInTangent;  // derived
    float fOutTangent; // derived
};
struct PosKey
{
    float fTime;
    NiPoint3 kValue;
};
struct PosKeyBez
{
    float fTime;
    NiPoint3 kValue;
    NiPoint3 kInTangent;
    NiPoint3 kOutTangent;
    NiPoint3 kA; // derived: segment coefficients from this key to the next
    NiPoint3 kB;
};
struct PosKeyTcb
{
    float fTime;
    NiPoint3 kValue;
    float fTension;
    float fContinuity;
    float fBias;
    NiPoint3 kInTangent; // derived
    NiPoint3 kOutTangent;
    NiPoint3 kA;
    NiPoint3 kB;
};
struct RotKey
{
    float fTime;
    NiQuaternion kValue;
};
struct RotKeyBez
{
    float fTime;
    NiQuaternion kValue;
    NiQuaternion kControl; // derived squad control point
};
struct RotKeyTcb
{
    float fTime;
    NiQuaternion kValue;
    float fTension;
    float fContinuity;
    float fBias;
    NiQuaternion kOutControl; // derived
    NiQuaternion kInControl;  // derived
};
// Three float curves of angles (radians) about x, y and z; each axis array is owned. The time
// and rotation are neither read nor written. The last indices are search caches.
struct RotKeyEuler
{
    float fTime = 0.0f;
    NiQuaternion kValue{0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t auiNumKeys[3] = {};
    uint32_t auiKeyType[3] = {};
    uint8_t aucKeySize[3] = {};
    void* apvKeys[3] = {};
    mutable uint32_t auiLastIdx[3] = {};
};
struct ColorKey
{
    float fTime;
    NiColorRGBA kValue;
};
struct BoolKey
{
    float fTime;
    uint8_t ucValue;
};

// Frees each axis array through the float DeleteKeys of its kind and zeroes array, count, kind.
void ClearEulerAxes(RotKeyEuler& kKey);
// Clears, then stores the three axes with last indices 0 and strides from KeySize (0 for an
// axis without keys). Takes ownership of the arrays.
void SetEulerAxes(RotKeyEuler& kKey, void* pvX, uint32_t uiX, uint32_t eX, void* pvY, uint32_t uiY, uint32_t eY,
                  void* pvZ, uint32_t uiZ, uint32_t eZ);

// ---- Operation tables -------------------------------------------------------------------------

namespace KeyOps
{
using LoadFn = void* (*)(NiObjectStream& kStream, uint32_t uiCount);
using SaveFn = void (*)(NiObjectStream& kStream, void* pvKeys, uint32_t uiCount);
using CopyFn = void (*)(void* pvDest, const void* pvSrc);
using CreateFn = void* (*)(uint32_t uiCount);
using DeleteFn = void (*)(void* pvKeys);
using InsertFn = bool (*)(float fTime, void*& rpvKeys, uint32_t& ruiCount);
using DerivedFn = void (*)(void* pvKeys, uint32_t uiCount, uint8_t ucStride);
using EqualFn = bool (*)(const void* pvA, const void* pvB);
// (t, key 0, key 1, out). For EULERKEY: (absolute time, the key array, unused, out).
using InterpFn = void (*)(float fT, const void* pvKey0, const void* pvKey1, void* pvOut);
using CurvatureFn = float (*)(const void* pvKeys, uint32_t uiCount);

constexpr uint32_t kCellCount = uint32_t(KEYCONTENT_COUNT) * uint32_t(KEYTYPE_COUNT);
constexpr uint32_t Cell(uint32_t eContent, uint32_t eType) { return eContent * uint32_t(KEYTYPE_COUNT) + eType; }

extern uint8_t KeySize[kCellCount];
extern LoadFn LoadKeys[kCellCount];
extern SaveFn SaveKeys[kCellCount];
extern CopyFn CopyKey[kCellCount];
extern CreateFn CreateKeys[kCellCount];
extern DeleteFn DeleteKeys[kCellCount];
extern InsertFn InsertKey[kCellCount];
extern DerivedFn ComputeDerived[kCellCount];
extern EqualFn KeyEqual[kCellCount];
extern InterpFn Interpolate[kCellCount];
extern InterpFn InterpolateD1[kCellCount];
extern InterpFn InterpolateD2[kCellCount];
extern CurvatureFn MaxCurvature[kCellCount];

// Fills the cell's entries in all thirteen tables; false (writing nothing) when the cell was
// already registered or is not a cell of the grid that holds keys.
bool RegisterCell(uint32_t eContent, uint32_t eType);
// Registers every cell of the grid; answers how many were newly registered.
uint32_t RegisterAllCells();
} // namespace KeyOps

// The stride of a cell; 0 for an empty cell or values outside the grid.
uint8_t GetKeySize(uint32_t eContent, uint32_t eType);
// Whether the cell is registered (has a stride).
bool IsKeyCellRegistered(uint32_t eContent, uint32_t eType);
// Frees an array through its cell's DeleteKeys (nothing for null or an empty cell).
void DeleteKeyArray(uint32_t eContent, uint32_t eType, void* pvKeys);
// The key at an index of an array walked by stride.
inline void* KeyAt(void* pvKeys, uint32_t uiIndex, uint8_t ucStride)
{
    return static_cast<unsigned char*>(pvKeys) + size_t(uiIndex) * ucStride;
}
inline const void* KeyAt(const void* pvKeys, uint32_t uiIndex, uint8_t ucStride)
{
    return static_cast<const unsigned char*>(pvKeys) + size_t(uiIndex) * ucStride;
}
// The time of the key at pvKey.
float KeyTime(const void* pvKey);
void SetKeyTime(void* pvKey, float fTime);

// Reads uiCount keys of the cell from a scene file. An unregistered cell marks the stream
// malformed; a count that cannot be in the rest of the file (at the cell's file size per key)
// marks it malformed too; both answer null. NOINTERPKEY cells read nothing and answer null.
void* LoadKeyArray(NiObjectStream& kStream, uint32_t eContent, uint32_t eType, uint32_t uiCount);

// ---- Key time I/O and comparison --------------------------------------------------------------
bool LoadKeyTime(NiObjectStream& kStream, float& rfTime);
void SaveKeyTime(NiObjectStream& kStream, float fTime);
bool KeyTimesEqual(const void* pvA, const void* pvB);

// ---- Search and interpolate ---------------------------------------------------------------------
// The cached routines: the pair of keys around the time starting from the remembered last
// index, then the cell's interpolation (see the file comment for the ends).
float InterpFloatKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                      uint8_t ucStride);
void InterpPosKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                   uint8_t ucStride, NiPoint3& rkOut);
void InterpRotKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                   uint8_t ucStride, NiQuaternion& rkOut);
void InterpColorKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                     uint8_t ucStride, NiColorRGBA& rkOut);
bool InterpBoolKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint32_t& ruiLast,
                    uint8_t ucStride);

// The bounded routines: empty value for no keys, first value before the first key, last value
// after the last key, else the cached routine from index 0.
float EvalFloatKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride);
NiPoint3 EvalPosKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride);
NiQuaternion EvalRotKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride);
NiColorRGBA EvalColorKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride);
bool EvalBoolKeys(float fTime, const void* pvKeys, uint32_t eType, uint32_t uiCount, uint8_t ucStride);

// ---- Insertion, range copy, range guarantee -----------------------------------------------------
// False when a key has exactly this time; else true with the index of the first later key.
bool FindKeyInsertIndex(float fTime, const void* pvKeys, uint32_t uiCount, uint32_t& ruiIndex, uint8_t ucStride);
// The keys with times in [start, end], shifted by -start, as a new array (null and 0 for none).
void CopyKeysInRange(uint32_t eContent, uint32_t eType, const void* pvKeys, uint32_t uiCount, float fStart,
                     float fEnd, void*& rpvNewKeys, uint32_t& ruiNewCount);
// Keys at both ends of the range (nothing when a single key sits at start).
void AddRangeEndKeys(uint32_t eContent, uint32_t eType, void*& rpvKeys, uint32_t& ruiCount, float fStart, float fEnd);

// ---- Position curve helpers ---------------------------------------------------------------------
// The moving frame of a position curve at t between two keys of the kind.
void PosCurveFrame(float fT, const void* pvKey0, const void* pvKey1, uint32_t eType, NiPoint3& rkTangent,
                   NiPoint3& rkNormal, NiPoint3& rkBinormal, float& rfCurvature);
// Samples per segment and step of MaxCurvature (20 and 0.05 initially).
extern uint32_t g_uiCurvatureSamples;
extern float g_fCurvatureStep;

// ---- Float helpers shared by the float and position families -----------------------------------
inline float LerpFloat(float fT, float fA, float fB) { return (1.0f - fT) * fA + fT * fB; }
float HermiteFloat(float fT, float fY0, float fOut0, float fY1, float fIn1);
// Splits the Hermite segment (t0, y0, out o0) - (t1, y1, in i1) at time fSplit: the new key's
// tangents and the neighbours' rescaled tangents.
void SplitHermiteTangents(float fT0, float fY0, float& rfOut0, float fT1, float fY1, float& rfIn1, float fSplit,
                          float& rfNewIn, float& rfNewOut);
