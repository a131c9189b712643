#pragma once
// Bounding-volume pair routines and their dispatch tables.
//
// A test routine answers whether two volumes, each moving with a constant velocity, meet within
// the interval [0, t]; a find routine also gives the first contact time, a contact point and each
// side's normal. Four tables (test and find 6 x 6 by the two kinds, test and find against a
// triangle by the volume's kind) are filled by the library start-up. A pair whose cell is empty
// is dispatched through the swapped cell with the shapes, velocities and normals exchanged, so
// each normal still lands in its own side's output. Touching counts as contact.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>

class NiBoundVolume;
class NiBoxVolume;
class NiTransform3D;
struct NiOrientedBox;

using VolumeTestFunction = bool (*)(float fTime, const NiBoundVolume& kA, const NiPoint3& kVA,
                                    const NiBoundVolume& kB, const NiPoint3& kVB);
using VolumeFindFunction = bool (*)(float fTime, const NiBoundVolume& kA, const NiPoint3& kVA,
                                    const NiBoundVolume& kB, const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint,
                                    bool bNormals, NiPoint3& rkNormalA, NiPoint3& rkNormalB);
using TriangleTestFunction = bool (*)(float fTime, const NiBoundVolume& kVolume, const NiPoint3& kVV,
                                      const NiPoint3& kP0, const NiPoint3& kP1, const NiPoint3& kP2,
                                      const NiPoint3& kVT);
using TriangleFindFunction = bool (*)(float fTime, const NiBoundVolume& kVolume, const NiPoint3& kVV,
                                      const NiPoint3& kP0, const NiPoint3& kP1, const NiPoint3& kP2,
                                      const NiPoint3& kVT, float& rfTime, NiPoint3& rkPoint, bool bNormals,
                                      NiPoint3& rkNormalVolume, NiPoint3& rkNormalTriangle);

// Allocates and fills the four tables (start-up) and frees them (shut-down).
void CreateCollisionPairTables();
void DestroyCollisionPairTables();
bool AreCollisionPairTablesCreated();

// Dispatch. False when the tables do not exist or no routine covers the pair.
bool TestVolumes(float fTime, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                 const NiPoint3& kVB);
bool FindVolumes(float fTime, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                 const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormalA,
                 NiPoint3& rkNormalB);
bool TestVolumeTriangle(float fTime, const NiBoundVolume& kVolume, const NiPoint3& kVV, const NiPoint3& kP0,
                        const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT);
bool FindVolumeTriangle(float fTime, const NiBoundVolume& kVolume, const NiPoint3& kVV, const NiPoint3& kP0,
                        const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT, float& rfTime,
                        NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormalVolume, NiPoint3& rkNormalTriangle);

// Box-box and box-triangle routines (separating axes under linear motion).
bool TestBoxBox(float fTime, const NiBoxVolume& kBox0, const NiPoint3& kV0, const NiBoxVolume& kBox1,
                const NiPoint3& kV1);
bool FindBoxBox(float fTime, const NiBoxVolume& kBox0, const NiPoint3& kV0, const NiBoxVolume& kBox1,
                const NiPoint3& kV1, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormal0,
                NiPoint3& rkNormal1);
bool TestBoxTriangle(float fTime, const NiBoxVolume& kBox, const NiPoint3& kVB, const NiPoint3& kQ0,
                     const NiPoint3& kQ1, const NiPoint3& kQ2, const NiPoint3& kVT);
bool FindBoxTriangle(float fTime, const NiBoxVolume& kBox, const NiPoint3& kVB, const NiPoint3& kQ0,
                     const NiPoint3& kQ1, const NiPoint3& kQ2, const NiPoint3& kVT, float& rfTime,
                     NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormal0, NiPoint3& rkNormal1);

// Sum of sign_i axis_i over the axes with a non-zero sign (and, with a non-zero direction, a
// component along it above 2^-23); normalised unless exactly one axis contributes.
NiPoint3 BoxContactNormal(const NiBoxVolume& kBox, int iSign0, int iSign1, int iSign2, const NiPoint3& kDirection);
// Puts a box-box contact point onto the boxes' surfaces at the contact time.
void SnapContactToBoxes(float fTime, const NiBoxVolume& kBoxA, const NiPoint3& kVA, const NiBoxVolume& kBoxB,
                        const NiPoint3& kVB, float fContactTime, NiPoint3& rkPoint);

// ---- Moving oriented boxes of the triangle trees ------------------------------------------------

// World box from a model box: centre = s (R c) + t, axes rotated (not renormalised), extents
// scaled.
void PlaceOrientedBox(const NiOrientedBox& kModel, const NiTransform3D& kTransform, NiOrientedBox& rkWorld);
// The separating-axis overlap of two boxes moving with their velocities over dt (the test of
// TestBoxBox).
bool MovingBoxesOverlap(float fTime, const NiOrientedBox& kBox0, const NiPoint3& kV0, const NiOrientedBox& kBox1,
                        const NiPoint3& kV1);
// First contact over dt: true with the largest entry time; the point is built from the contact
// feature when an axis recorded the time, and left unwritten when the boxes already overlap at
// the start (time 0).
bool MovingBoxesFirstContact(float fTime, const NiOrientedBox& kBox0, const NiPoint3& kV0,
                             const NiOrientedBox& kBox1, const NiPoint3& kV1, float& rfTime, NiPoint3& rkPoint,
                             bool& rbPointWritten);
// Normal of a box at a point: the axis of a flat box, else the unit vector of box-axis
// components (P - C) . A_k / e_k^2.
NiPoint3 OrientedBoxNormalAt(const NiOrientedBox& kBox, const NiPoint3& kPoint);
// Slab test of a half-line against the box.
bool RayHitsOrientedBox(const NiOrientedBox& kBox, const NiPoint3& kOrigin, const NiPoint3& kDirection);
