#pragma once
// Small effect scenes of the sample data set for the interface's 3-D layers (the window manager's
// model view and the windows' model anchors), built from flat shapes lit by their own colour and
// animated by keyframes, so that a scene's length is the end of its controllers. Units are
// pixels of the interface (y down); the shapes are drawn from both sides.
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class NiNode;
class NiObject;
class NiTransformInterpolator;
class NiTriShape;

namespace sample_effects
{
// Linear position, rotation and scale keys in one interpolator (an empty list keeps the node's
// own value).
NiRefPtr<NiTransformInterpolator> TransformKeys(const std::vector<PosKey>& kPositions,
                                                const std::vector<RotKey>& kRotations,
                                                const std::vector<FloatKey>& kScales);
// A rectangle (x0, y0)-(x1, y1) in the z = 0 plane, of the colour (0xRRGGBB).
NiRefPtr<NiTriShape> FlatQuad(const char* pcName, float fX0, float fY0, float fX1, float fY1, uint32_t uiColour);
// A node of the name moved through the position keys and scaled through the scale keys over the
// length (linear, held at the end), starting from the first keys' pose.
NiRefPtr<NiNode> Moving(const char* pcName, const std::vector<PosKey>& kPositions, const std::vector<FloatKey>& kScales,
                        float fLength);
// A turn about the screen's z axis of the angle (radians) at the time.
RotKey ZTurn(float fTime, float fAngle);
// Turn keys from the angle at 0 to the angle at the length, a key at least every quarter turn
// (so that the turn goes the long way round when asked).
std::vector<RotKey> ZTurns(float fFrom, float fTo, float fLength);
// Moving with turn keys too; bLoop runs the keys again from the start after the length (held
// scenes that must keep moving) instead of holding their end.
NiRefPtr<NiNode> Animated(const char* pcName, const std::vector<PosKey>& kPositions, const std::vector<RotKey>& kTurns,
                          const std::vector<FloatKey>& kScales, float fLength, bool bLoop = false);
// Gives the shape blending by its material's alpha and an alpha controller through the keys over
// the length (linear; looping with bLoop).
void AddAlphaKeys(NiTriShape* pkShape, const std::vector<FloatKey>& kAlphas, float fLength, bool bLoop = false);
// A burst: eight rays of the colour (fRay long) and a core growing out of the centre.
NiRefPtr<NiNode> Burst(const char* pcName, uint32_t uiColour, float fRay, float fLength);
// A banner of the size centred on the origin, growing from a third of its size in 0.4 s and held
// to the length.
NiRefPtr<NiNode> Banner(const char* pcName, uint32_t uiColour, float fWidth, float fHeight, float fLength);
// The object written alone into a scene file (host path).
bool SaveScene(NiObject* pkObject, const std::string& kPath);
}  // namespace sample_effects
