/*
 * Builds four short effect scenes from flat coloured pieces and saves them as .nif files under
 * ResEffect/. The right and wrong answer pictures are put together here from rotated bars, while
 * the success and failure scenes come ready from the sample_effects helpers. All four share
 * kLength, and the colours are plain 0xRRGGBB values.
 */
#include "client/windows/sample/SampleKingdomQuestEffects.h"

#include "client/windows/sample/SampleEffectScenes.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"


namespace sample_kingdom_quest
{
namespace
{
constexpr uint32_t kSuccessColour = 0xFFC020;
constexpr uint32_t kFailureColour = 0x707070;
constexpr uint32_t kRightColour = 0x30C040;
constexpr uint32_t kWrongColour = 0xE03030;
constexpr float kLength = 2.0f;
constexpr float kPi = 3.14159265f;

// A ring of twelve bars around the origin (the quiz's right answer), growing like a banner.
NiRefPtr<NiNode> Ring(const char* pcName, uint32_t uiColour)
{
    // The pairs are time and scale: 0.3 at the start, full size at 0.4, and a last key at kLength
    // that holds the size to the end.
    NiRefPtr<NiNode> spRoot = sample_effects::Moving(pcName, {}, {{0.0f, 0.3f}, {0.4f, 1.0f}, {kLength, 1.0f}}, kLength);
    for (int i = 0; i < 12; ++i)
    {
        NiRefPtr<NiNode> spArm(new NiNode());
        NiMatrix3x3 kTurn;
        kTurn.FromZAngle(static_cast<float>(i) * kPi / 6.0f);
        spArm->SetRotate(kTurn);
        // The bar starts 70 units out from the arm's origin, so turning the arm in 30 degree steps
        // carries it round the circle; i = 3 stands at 90 degrees.
        spArm->AttachChild(sample_effects::FlatQuad("RingBar", 70.0f, -12.0f, 100.0f, 12.0f, uiColour).get());
        spRoot->AttachChild(spArm.get());
    }
    return spRoot;
}

// Two crossed bars (the quiz's wrong answer).
NiRefPtr<NiNode> Cross(const char* pcName, uint32_t uiColour)
{
    NiRefPtr<NiNode> spRoot = sample_effects::Moving(pcName, {}, {{0.0f, 0.3f}, {0.4f, 1.0f}, {kLength, 1.0f}}, kLength);
    for (float fAngle : {kPi / 4.0f, -kPi / 4.0f})
    {
        NiRefPtr<NiNode> spBar(new NiNode());
        NiMatrix3x3 kTurn;
        kTurn.FromZAngle(fAngle);
        spBar->SetRotate(kTurn);
        spBar->AttachChild(sample_effects::FlatQuad("CrossBar", -100.0f, -14.0f, 100.0f, 14.0f, uiColour).get());
        spRoot->AttachChild(spBar.get());
    }
    return spRoot;
}
}  // namespace

bool WriteSampleKingdomQuestEffects(const std::string& kProgramFolder)
{
    const std::string kEffects = os::WithTrailingSeparator(kProgramFolder) + "ResEffect/";
    if (!os::CreateDirectories(kEffects.c_str()))
        return false;
    using namespace sample_effects;
    bool bOk = SaveScene(Burst("KQuestSucc", kSuccessColour, 60.0f, kLength).get(), kEffects + "KQuestSucc.nif");
    // The save stands left of &&, so a scene is still written after an earlier one failed, and bOk
    // keeps the failure.
    bOk = SaveScene(Banner("KQuestFail", kFailureColour, 360.0f, 60.0f, kLength).get(), kEffects + "KQuestFail.nif") && bOk;
    bOk = SaveScene(Ring("OX_O", kRightColour).get(), kEffects + "OX_O.nif") && bOk;
    bOk = SaveScene(Cross("OX_X", kWrongColour).get(), kEffects + "OX_X.nif") && bOk;
    return bOk;
}
}  // namespace sample_kingdom_quest
