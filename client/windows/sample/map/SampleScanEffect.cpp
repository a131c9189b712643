/*
 * Builds a looping radar scene in memory and saves it below the program folder. Scan hangs a
 * turning arm, a growing ring of ticks and a fixed dot under one middle node, so moving that node
 * moves the whole sweep. The arm and the ring share kScanLength as their period, which keeps them
 * in step from loop to loop.
 */
#include "client/windows/sample/map/SampleScanEffect.h"

#include "client/windows/sample/SampleEffectScenes.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

namespace sample_map
{
namespace
{
using namespace sample_effects;

constexpr float kPi = 3.14159265f;
constexpr int kTicks = 16;

NiRefPtr<NiNode> Scan()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("Sta_GTI_Scan_UI");
    NiRefPtr<NiNode> spMiddle(new NiNode());
    spMiddle->SetName("ScanMiddle");
    spMiddle->SetTranslate(kScanMiddleX, kScanMiddleY, 0.0f);
    spRoot->AttachChild(spMiddle.get());

    // The arm: a bright line from the middle to the rim with a fainter trail behind it.
    NiRefPtr<NiNode> spArm = Animated("ScanArm", {}, ZTurns(0.0f, kPi * 2.0f, kScanLength), {}, kScanLength, true);
    // The quad starts at x = 0, the arm's own origin, so turning the arm swings the line about the
    // middle instead of about its centre.
    spArm->AttachChild(FlatQuad("ArmLine", 0.0f, -1.5f, kScanRadius, 1.5f, kScanGreen).get());
    for (int i = 1; i <= 3; ++i)
    {
        NiRefPtr<NiNode> spTrail(new NiNode());
        NiMatrix3x3 kBack;
        // The three trails are turned by -0.12, -0.24 and -0.36 radians relative to the arm and,
        // as its children, keep that lag through the whole turn.
        kBack.FromZAngle(-0.12f * static_cast<float>(i));
        spTrail->SetRotate(kBack);
        NiRefPtr<NiTriShape> spLine = FlatQuad("ArmTrail", 0.0f, -1.0f, kScanRadius, 1.0f, kScanGreen);
        // Both keys hold the same value, so each trail stays at a constant alpha: 0.6, 0.3 and 0.2
        // for i = 1, 2, 3.
        AddAlphaKeys(spLine.get(), {{0.0f, 0.6f / static_cast<float>(i)}, {kScanLength, 0.6f / static_cast<float>(i)}},
                     kScanLength, true);
        spTrail->AttachChild(spLine.get());
        spArm->AttachChild(spTrail.get());
    }
    spMiddle->AttachChild(spArm.get());

    // The ring: ticks on a circle growing from the middle to the rim and fading as they go.
    NiRefPtr<NiNode> spRing =
        Animated("ScanRing", {}, {}, {{0.0f, 0.1f}, {kScanLength, 1.0f}}, kScanLength, true);
    for (int i = 0; i < kTicks; ++i)
    {
        NiRefPtr<NiNode> spTick(new NiNode());
        NiMatrix3x3 kTurn;
        // Sixteen ticks give steps of 22.5 degrees; i = 4 stands at 90 degrees.
        kTurn.FromZAngle(static_cast<float>(i) * 2.0f * kPi / kTicks);
        spTick->SetRotate(kTurn);
        // The tick is drawn out at the rim and its parent node does the turning. The ring's scale
        // of 0.1 to 1.0 then carries it from radius 4.6 to 46.
        NiRefPtr<NiTriShape> spShape = FlatQuad("RingTick", kScanRadius - 2.0f, -4.0f, kScanRadius + 2.0f, 4.0f, kScanGreen);
        AddAlphaKeys(spShape.get(), {{0.0f, 1.0f}, {kScanLength, 0.1f}}, kScanLength, true);
        spTick->AttachChild(spShape.get());
        spRing->AttachChild(spTick.get());
    }
    spMiddle->AttachChild(spRing.get());
    spMiddle->AttachChild(FlatQuad("ScanDot", -2.5f, -2.5f, 2.5f, 2.5f, kScanGreen).get());
    return spRoot;
}
}  // namespace

bool WriteSampleScanEffect(const std::string& kProgramFolder)
{
    const std::string kEffects = os::WithTrailingSeparator(kProgramFolder) + "ResEffect/";
    return os::CreateDirectories(kEffects.c_str()) && SaveScene(Scan().get(), kEffects + "Sta_GTI_Scan_UI.nif");
}
}  // namespace sample_map
