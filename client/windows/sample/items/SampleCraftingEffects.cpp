#include "client/windows/sample/items/SampleCraftingEffects.h"

#include "client/windows/sample/SampleEffectScenes.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cmath>

namespace sample_crafting
{
namespace
{
using namespace sample_effects;

constexpr float kPi = 3.14159265f;
// The middle of the upgrade ring's item image (34 x 34) from its corner.
constexpr float kItemMiddle = 17.0f;
// The karis slot's middle (32 x 32 from the slot's corner) in the scene, which the window moves
// by (-130, -135).
constexpr float kKarisMiddleX = 146.0f;
constexpr float kKarisMiddleY = 151.0f;
constexpr uint32_t kSparkWhite = 0xFFFFF0;
constexpr uint32_t kSmokeGrey = 0x9A9A9A;
constexpr uint32_t kSmokeDark = 0x4C4A52;
constexpr uint32_t kFailureRed = 0xD02020;
constexpr uint32_t kShardOrange = 0xFF7A20;
constexpr uint32_t kFlashDarkRed = 0x801010;

NiPoint3 At(float fX, float fY) { return NiPoint3(fX, fY, 0.0f); }

// A four-pointed sparkle of the size: two crossed thin bars and a small turned square.
NiRefPtr<NiNode> Sparkle(const char* pcName, uint32_t uiColour, float fSize)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    const float fHalf = fSize * 0.5f;
    const float fThin = fSize * 0.09f;
    spRoot->AttachChild(FlatQuad("SparkBarX", -fHalf, -fThin, fHalf, fThin, uiColour).get());
    spRoot->AttachChild(FlatQuad("SparkBarY", -fThin, -fHalf, fThin, fHalf, uiColour).get());
    NiRefPtr<NiNode> spCore(new NiNode());
    NiMatrix3x3 kTurn;
    kTurn.FromZAngle(kPi * 0.25f);
    spCore->SetRotate(kTurn);
    spCore->AttachChild(FlatQuad("SparkCore", -fSize * 0.16f, -fSize * 0.16f, fSize * 0.16f, fSize * 0.16f, uiColour).get());
    spRoot->AttachChild(spCore.get());
    return spRoot;
}

// The node hidden (scale near 0) until fFrom, popping up to full size by fPeak and gone again by
// fTo, held at the place.
std::vector<FloatKey> PopScales(float fFrom, float fPeak, float fTo, float fLength)
{
    return {{0.0f, 0.01f}, {fFrom, 0.01f}, {fPeak, 1.0f}, {fTo, 0.01f}, {fLength, 0.01f}};
}

// A smoke puff: a soft square that appears at fFrom, rises from the start to the end place while
// it grows, and fades out by the length.
NiRefPtr<NiNode> Puff(const char* pcName, uint32_t uiColour, float fSize, const NiPoint3& kFrom, const NiPoint3& kTo,
                      float fFrom, float fLength)
{
    NiRefPtr<NiNode> spPuff = Animated(pcName, {{0.0f, kFrom}, {fFrom, kFrom}, {fLength, kTo}},
                                       ZTurns(0.0f, kPi * 0.5f, fLength),
                                       {{0.0f, 0.01f}, {fFrom, 0.5f}, {fLength, 1.6f}}, fLength);
    const float fHalf = fSize * 0.5f;
    NiRefPtr<NiTriShape> spShape = FlatQuad("PuffShape", -fHalf, -fHalf, fHalf, fHalf, uiColour);
    AddAlphaKeys(spShape.get(), {{0.0f, 0.0f}, {fFrom, 0.0f}, {fFrom + 0.2f, 0.85f}, {fLength, 0.0f}}, fLength);
    spPuff->AttachChild(spShape.get());
    return spPuff;
}

// The success: a golden burst turning an eighth as it grows, a white core sparkle and four
// sparkles popping at the corners one after the other.
NiRefPtr<NiNode> Success()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("SUCC_1");
    NiRefPtr<NiNode> spTurn = Animated("Turn", {{0.0f, At(kItemMiddle, kItemMiddle)}}, ZTurns(0.0f, kPi * 0.25f, kSuccessLength),
                                       {}, kSuccessLength);
    spTurn->AttachChild(Burst("GoldBurst", kSuccessGold, 26.0f, kSuccessLength).get());
    spRoot->AttachChild(spTurn.get());
    NiRefPtr<NiNode> spCore =
        Animated("CoreSparkle", {{0.0f, At(kItemMiddle, kItemMiddle)}}, {}, PopScales(0.0f, 0.5f, kSuccessLength, kSuccessLength),
                 kSuccessLength);
    spCore->AttachChild(Sparkle("Sparkle", kSparkWhite, 22.0f).get());
    spRoot->AttachChild(spCore.get());
    const float afCorner[4][2] = {{-16, -14}, {18, -16}, {16, 18}, {-18, 14}};
    for (int i = 0; i < 4; ++i)
    {
        const float fFrom = 0.2f + 0.3f * static_cast<float>(i);
        NiRefPtr<NiNode> spCorner = Animated("CornerSparkle", {{0.0f, At(kItemMiddle + afCorner[i][0], kItemMiddle + afCorner[i][1])}},
                                             {}, PopScales(fFrom, fFrom + 0.3f, fFrom + 0.8f, kSuccessLength), kSuccessLength);
        spCorner->AttachChild(Sparkle("Sparkle", i % 2 == 0 ? kSparkWhite : kSuccessGold, 14.0f).get());
        spRoot->AttachChild(spCorner.get());
    }
    return spRoot;
}

// The greater success: the golden burst with a white burst turning the other way inside it and
// twelve sparks flying out in a ring.
NiRefPtr<NiNode> GreatSuccess()
{
    constexpr float fLength = kGreatSuccessLength;
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("SUCC_2");
    NiRefPtr<NiNode> spOuter =
        Animated("TurnOut", {{0.0f, At(kItemMiddle, kItemMiddle)}}, ZTurns(0.0f, kPi * 0.5f, fLength), {}, fLength);
    spOuter->AttachChild(Burst("GoldBurst", kSuccessGold, 32.0f, fLength).get());
    spRoot->AttachChild(spOuter.get());
    NiRefPtr<NiNode> spInner =
        Animated("TurnIn", {{0.0f, At(kItemMiddle, kItemMiddle)}}, ZTurns(0.0f, -kPi * 0.5f, fLength), {}, fLength);
    spInner->AttachChild(Burst("WhiteBurst", kSparkWhite, 16.0f, fLength).get());
    spRoot->AttachChild(spInner.get());
    for (int i = 0; i < 12; ++i)
    {
        const float fAngle = static_cast<float>(i) * kPi / 6.0f;
        const NiPoint3 kOut = At(kItemMiddle + 40.0f * std::cos(fAngle), kItemMiddle + 40.0f * std::sin(fAngle));
        NiRefPtr<NiNode> spSpark = Animated("RingSpark", {{0.0f, At(kItemMiddle, kItemMiddle)}, {0.3f, At(kItemMiddle, kItemMiddle)}, {fLength, kOut}},
                                            {}, PopScales(0.3f, 0.8f, fLength, fLength), fLength);
        spSpark->AttachChild(Sparkle("Sparkle", i % 2 == 0 ? kSuccessGold : kSparkWhite, 10.0f).get());
        spRoot->AttachChild(spSpark.get());
    }
    return spRoot;
}

// A failure: five puffs of smoke rising from the item one after the other; the worse failure's
// smoke is darker and rises over a red cross that flashes and shrinks away.
NiRefPtr<NiNode> Failure(const char* pcName, uint32_t uiSmoke, bool bCross)
{
    constexpr float fLength = kFailureLength;
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    if (bCross)
    {
        NiRefPtr<NiNode> spCross = Animated("Cross", {{0.0f, At(kItemMiddle, kItemMiddle)}}, {},
                                            {{0.0f, 0.6f}, {0.25f, 1.1f}, {1.2f, 0.9f}, {fLength, 0.01f}}, fLength);
        for (float fAngle : {kPi * 0.25f, -kPi * 0.25f})
        {
            NiRefPtr<NiNode> spBar(new NiNode());
            NiMatrix3x3 kTurn;
            kTurn.FromZAngle(fAngle);
            spBar->SetRotate(kTurn);
            spBar->AttachChild(FlatQuad("CrossBar", -18.0f, -3.5f, 18.0f, 3.5f, kFailureRed).get());
            spCross->AttachChild(spBar.get());
        }
        spRoot->AttachChild(spCross.get());
    }
    const float afDrift[5] = {-6.0f, 5.0f, -2.0f, 8.0f, -9.0f};
    for (int i = 0; i < 5; ++i)
    {
        const float fFrom = 0.15f * static_cast<float>(i);
        const NiPoint3 kStart = At(kItemMiddle + afDrift[i] * 0.5f, kItemMiddle + 6.0f);
        const NiPoint3 kEnd = At(kItemMiddle + afDrift[i] * 2.0f, kItemMiddle - 30.0f);
        spRoot->AttachChild(Puff("Smoke", uiSmoke, 14.0f, kStart, kEnd, fFrom, fLength).get());
    }
    return spRoot;
}

// The destruction: a dark red flash growing and fading at the item, and eight orange shards
// flying apart from it, each turning as it goes.
NiRefPtr<NiNode> Destruction()
{
    constexpr float fLength = kDestroyLength;
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("DESTROY");
    NiRefPtr<NiNode> spFlash =
        Animated("Flash", {{0.0f, At(kItemMiddle, kItemMiddle)}}, {}, {{0.0f, 0.2f}, {0.4f, 1.2f}, {fLength, 1.5f}}, fLength);
    NiRefPtr<NiTriShape> spFlashShape = FlatQuad("FlashShape", -18.0f, -18.0f, 18.0f, 18.0f, kFlashDarkRed);
    AddAlphaKeys(spFlashShape.get(), {{0.0f, 1.0f}, {0.4f, 0.9f}, {fLength, 0.0f}}, fLength);
    spFlash->AttachChild(spFlashShape.get());
    spRoot->AttachChild(spFlash.get());
    for (int i = 0; i < 8; ++i)
    {
        const float fAngle = (static_cast<float>(i) + 0.5f) * kPi * 0.25f;
        const float fReach = i % 2 == 0 ? 44.0f : 34.0f;
        const NiPoint3 kOut = At(kItemMiddle + fReach * std::cos(fAngle), kItemMiddle + fReach * std::sin(fAngle));
        NiRefPtr<NiNode> spShard =
            Animated("Shard", {{0.0f, At(kItemMiddle, kItemMiddle)}, {fLength * 0.7f, kOut}, {fLength, kOut}},
                     ZTurns(fAngle, fAngle + (i % 2 == 0 ? kPi : -kPi), fLength),
                     {{0.0f, 1.0f}, {fLength * 0.7f, 0.8f}, {fLength, 0.01f}}, fLength);
        spShard->AttachChild(FlatQuad("ShardShape", -6.0f, -2.5f, 6.0f, 2.5f, kShardOrange).get());
        spShard->AttachChild(FlatQuad("ShardTip", 2.0f, -1.5f, 9.0f, 1.5f, kSuccessGold).get());
        spRoot->AttachChild(spShard.get());
    }
    return spRoot;
}

// The karis: six crystals spiralling in to the slot's middle over three quarters of the length,
// then a flash where they meet.
NiRefPtr<NiNode> Karis()
{
    constexpr float fLength = kKarisLength;
    constexpr float fMeet = fLength * 0.75f;
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("Karis_Effect01");
    for (int i = 0; i < 6; ++i)
    {
        const float fStart = static_cast<float>(i) * kPi / 3.0f;
        std::vector<PosKey> kPath;
        constexpr int kSteps = 8;
        for (int s = 0; s <= kSteps; ++s)
        {
            const float fShare = static_cast<float>(s) / kSteps;
            const float fAngle = fStart + fShare * kPi;  // half a turn on the way in
            const float fRadius = 44.0f * (1.0f - fShare);
            kPath.push_back({fMeet * fShare, At(kKarisMiddleX + fRadius * std::cos(fAngle), kKarisMiddleY + fRadius * std::sin(fAngle))});
        }
        kPath.push_back({fLength, kPath.back().kValue});
        NiRefPtr<NiNode> spCrystal = Animated("Crystal", kPath, ZTurns(0.0f, kPi * 2.0f, fMeet),
                                              {{0.0f, 0.6f}, {fMeet * 0.5f, 1.0f}, {fMeet, 0.4f}, {fLength, 0.01f}}, fLength);
        NiRefPtr<NiNode> spDiamond(new NiNode());
        NiMatrix3x3 kTurn;
        kTurn.FromZAngle(kPi * 0.25f);
        spDiamond->SetRotate(kTurn);
        spDiamond->AttachChild(FlatQuad("CrystalShape", -5.0f, -5.0f, 5.0f, 5.0f, i % 2 == 0 ? kKarisViolet : kKarisSky).get());
        spCrystal->AttachChild(spDiamond.get());
        spRoot->AttachChild(spCrystal.get());
    }
    NiRefPtr<NiNode> spFlash = Animated("KarisFlash", {{0.0f, At(kKarisMiddleX, kKarisMiddleY)}}, {},
                                        PopScales(fMeet - 0.1f, fMeet + 0.15f, fLength, fLength), fLength);
    spFlash->AttachChild(Sparkle("Sparkle", kKarisSky, 40.0f).get());
    spFlash->AttachChild(Sparkle("Sparkle", 0xFFFFFF, 20.0f).get());
    spRoot->AttachChild(spFlash.get());
    return spRoot;
}
}  // namespace

bool WriteSampleCraftingEffects(const std::string& kProgramFolder)
{
    const std::string kEffects = os::WithTrailingSeparator(kProgramFolder) + "ResEffect/";
    if (!os::CreateDirectories(kEffects.c_str()))
        return false;
    bool bOk = SaveScene(Success().get(), kEffects + "SUCC_1.nif");
    bOk = SaveScene(GreatSuccess().get(), kEffects + "SUCC_2.nif") && bOk;
    bOk = SaveScene(Failure("FAIL_0", kSmokeGrey, false).get(), kEffects + "FAIL_0.nif") && bOk;
    bOk = SaveScene(Failure("FAIL_1", kSmokeDark, true).get(), kEffects + "FAIL_1.nif") && bOk;
    bOk = SaveScene(Destruction().get(), kEffects + "DESTROY.nif") && bOk;
    bOk = SaveScene(Karis().get(), kEffects + "Karis_Effect01.nif") && bOk;
    return bOk;
}
}  // namespace sample_crafting
