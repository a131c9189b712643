/*
 * Generates the dice game's sample assets: a few flat effect scenes, and for each of three dice a
 * textured cube, six roll animations and the control file that ties them together.
 * WriteSampleDiceEffects drives it all and calls WriteDie once per die, which saves DieModel, then
 * one RollSequence per face, then the control file. These parts meet only through names: the
 * sequences target the node "Die" and the control file names "DiceRoot", so renaming a node in
 * DieModel means changing those strings too.
 */
#include "client/windows/sample/dice/SampleDiceEffects.h"

#include "client/windows/sample/SampleEffectScenes.h"

#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/keys/NiStringPalette.h"
#include "engine/animation/sequences/KfmFileWriter.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/NiTextureFormatPrefs.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace sample_dice
{
using sample_effects::Banner;
using sample_effects::Burst;
using sample_effects::FlatQuad;
using sample_effects::Moving;
using sample_effects::SaveScene;
using sample_effects::TransformKeys;

namespace
{
// Single precision is enough here: the value only feeds the quarter and half turns in FaceUp.
constexpr float kPi = 3.14159265f;
constexpr uint32_t kTexels = 16;

// A 16 x 16 face of a die: the body colour with the face's pips (3 x 3 texels each) at the
// usual places.
NiRefPtr<NiSourceTexture> PipTexture(uint32_t uiFace)
{
    // Pip centres on a 3 x 3 grid (0 left/top, 1 middle, 2 right/bottom) for faces 1-6.
    static const std::vector<std::pair<int, int>> s_akPips[6] = {
        {{1, 1}},
        {{0, 0}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
    };
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kTexels, kTexels, PixelFormatDesc::RGBA32));
    uint8_t* pucPixels = spPixels->GetPixels();
    for (uint32_t y = 0; y < kTexels; ++y)
        for (uint32_t x = 0; x < kTexels; ++x)
        {
            uint32_t uiColour = kDieColour;
            // The remainder keeps the index within the table's six entries, so a face of 7 would
            // show the pips of face 1.
            for (const auto& [iGridX, iGridY] : s_akPips[(uiFace - 1) % 6])
            {
                // Grid steps 0, 1 and 2 give centres at texels 3, 8 and 13. With one texel on
                // either side the pips cover 2-4, 7-9 and 12-14, which leaves body colour between
                // them and along the border.
                const int iCx = 3 + 5 * iGridX, iCy = 3 + 5 * iGridY;
                if (std::abs(static_cast<int>(x) - iCx) <= 1 && std::abs(static_cast<int>(y) - iCy) <= 1)
                    uiColour = kPipColour;
            }
            uint8_t* puc = pucPixels + 4 * (y * kTexels + x);
            puc[0] = static_cast<uint8_t>(uiColour >> 16);
            puc[1] = static_cast<uint8_t>(uiColour >> 8);
            puc[2] = static_cast<uint8_t>(uiColour);
            // Alpha is written as opaque whatever the top byte of the colour constant holds.
            puc[3] = 255;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

// A face of four corners, drawn from the side they run counter-clockwise (the interface culls the
// other side), with white vertices and texture coordinates over the whole texture.
NiRefPtr<NiTriShape> Quad(const char* pcName, const NiPoint3 (&akCorners)[4])
{
    // The shape takes over these four arrays, so they are allocated one by one with new[] and not
    // freed here.
    auto* pkV = new NiPoint3[4]{akCorners[0], akCorners[1], akCorners[2], akCorners[3]};
    auto* pkColours = new NiColorRGBA[4]{NiColorRGBA(1, 1, 1, 1), NiColorRGBA(1, 1, 1, 1), NiColorRGBA(1, 1, 1, 1),
                                         NiColorRGBA(1, 1, 1, 1)};
    // The corners are expected to start at the picture's bottom left: v is 1 for the first two and
    // 0 for the last two, which puts texel row 0 along the edge between corners 2 and 3.
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{0, 1}, NiFloatPair{1, 1}, NiFloatPair{1, 0}, NiFloatPair{0, 0}};
    auto* pusList = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    NiRefPtr<NiTriShape> spQuad(new NiTriShape(4, pkV, nullptr, pkColours, pkUV, 1, 0, 2, pusList));
    spQuad->SetName(pcName);
    return spQuad;
}

// A textured face whose vertex colours light it (white: the texture shows as it is).
void PaintFace(NiTriShape* pkShape, uint32_t uiFace)
{
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(PipTexture(uiFace).get());
    pkShape->AttachProperty(spTexturing.get());
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    // With the vertex colours as the emissive source and lighting reduced to the emissive part,
    // the scene's lights do not tint or darken the face.
    spColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    pkShape->AttachProperty(spColours.get());
}

// The outward normal of a face of the die: 1 +z, 6 -z, 2 +y, 5 -y, 3 +x, 4 -x.
NiPoint3 FaceNormal(uint32_t uiFace)
{
    // Opposite faces add up to seven, as on a real die. FaceUp has to undo exactly this mapping,
    // so a change here needs the matching change there. The default takes face 4 along with any
    // value outside 1-6.
    switch (uiFace)
    {
    case 1: return NiPoint3(0, 0, 1);
    case 6: return NiPoint3(0, 0, -1);
    case 2: return NiPoint3(0, 1, 0);
    case 5: return NiPoint3(0, -1, 0);
    case 3: return NiPoint3(1, 0, 0);
    default: return NiPoint3(-1, 0, 0);
    }
}

// The die's cube under "Die": six textured faces, each named "Face<F>".
NiRefPtr<NiNode> DieModel()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("DiceRoot");
    // The animations move this inner node, so the root keeps whatever placement it is given.
    NiRefPtr<NiNode> spDie(new NiNode());
    spDie->SetName("Die");
    spRoot->AttachChild(spDie.get());
    const float h = kDieHalf;
    for (uint32_t uiFace = 1; uiFace <= 6; ++uiFace)
    {
        const NiPoint3 kN = FaceNormal(uiFace);
        // Two axes in the face's plane, u x v = n, so the corners run counter-clockwise from outside.
        const NiPoint3 kU = kN.z != 0.0f ? NiPoint3(kN.z, 0, 0) : kN.y != 0.0f ? NiPoint3(0, 0, kN.y) : NiPoint3(0, kN.x, 0);
        // Crossing n with u gives the v for which u x v = n. For face 1, n = (0, 0, 1) and u = (1,
        // 0, 0) give v = (0, 1, 0), and the corners run (-h, -h, h), (h, -h, h), (h, h, h), (-h,
        // h, h). Taking the sign of n into u keeps the winding outward for the negative faces too.
        const NiPoint3 kV = kN.UnitCross(kU);
        const NiPoint3 kC = kN.Scale(h);
        const NiPoint3 kUh = kU.Scale(h), kVh = kV.Scale(h);
        const NiPoint3 akCorners[4] = {kC.Subtract(kUh).Subtract(kVh), kC.Add(kUh).Subtract(kVh), kC.Add(kUh).Add(kVh),
                                       kC.Subtract(kUh).Add(kVh)};
        char acName[16];
        std::snprintf(acName, sizeof(acName), "Face%u", uiFace);
        NiRefPtr<NiTriShape> spFace = Quad(acName, akCorners);
        PaintFace(spFace.get(), uiFace);
        spDie->AttachChild(spFace.get());
    }
    return spRoot;
}

// The rotation that turns the face's normal to +z.
NiQuaternion FaceUp(uint32_t uiFace)
{
    // Starts as the identity, w first, which is already right for face 1 because its normal is +z.
    // Face 2 points along +y, and a quarter turn about x carries +y to +z; face 5 needs the
    // opposite turn. Faces 3 and 4 do the same about y, and face 6 takes a half turn.
    NiQuaternion kQ(1, 0, 0, 0);
    switch (uiFace)
    {
    case 6: kQ.FromAngleAxis(kPi, NiPoint3(0, 1, 0)); break;
    case 2: kQ.FromAngleAxis(kPi * 0.5f, NiPoint3(1, 0, 0)); break;
    case 5: kQ.FromAngleAxis(-kPi * 0.5f, NiPoint3(1, 0, 0)); break;
    case 3: kQ.FromAngleAxis(-kPi * 0.5f, NiPoint3(0, 1, 0)); break;
    case 4: kQ.FromAngleAxis(kPi * 0.5f, NiPoint3(0, 1, 0)); break;
    default: break;
    }
    return kQ;
}

// The roll of a die (1-3) landing on a face: it drops from above its place, tumbling, bounces
// once and rests with the face towards +z.
NiRefPtr<NiControllerSequence> RollSequence(uint32_t uiDie, uint32_t uiFace)
{
    char acName[32];
    // The face comes first and the die second: die 2 landing on face 3 is "Roll3_2".
    std::snprintf(acName, sizeof(acName), "Roll%u_%u", uiFace, uiDie);
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence(acName, 1, 1);
    NiControllerSequence::IDTag kTag;
    // The tag stores offsets into a string palette, so both strings must be added to the
    // sequence's own palette, the one the tag points to.
    kTag.m_spPalette = spSequence->GetStringPalette();
    kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = kTag.m_spPalette->AddString("Die");
    kTag.m_aiOffsets[NiControllerSequence::IDTag::CONTROLLER_TYPE] = kTag.m_spPalette->AddString("NiTransformController");
    // Centres the row on die 2: dice 1, 2 and 3 rest at -kDieSpacing, 0 and +kDieSpacing.
    const float fX = (static_cast<float>(uiDie) - 2.0f) * kDieSpacing;
    const NiQuaternion kRest = FaceUp(uiFace);
    NiQuaternion kTumble, kHalf;
    // The starting angle depends on the die (3.0, 3.4 and 3.8 radians), so the three do not tumble
    // in step. Both axes have length 1, as a rotation axis must: 0.36 + 0.64 = 1.
    kTumble.FromAngleAxis(2.6f + 0.4f * static_cast<float>(uiDie), NiPoint3(0.6f, 0.8f, 0.0f));
    kHalf.FromAngleAxis(1.2f, NiPoint3(0.0f, 0.6f, 0.8f));
    // Positions fall from 140 above to the resting place at 0.45 s, rise to 12 at 0.6 s and are
    // back down at 0.72 s. The rotation reaches its rest pose at 0.6 s, the top of the bounce, so
    // the die comes down with its result already showing. The closing keys repeat the rest values
    // up to kRollLength, which must be later than 0.72 for the key times to stay in order.
    spSequence->AddInterpolator(TransformKeys({{0.0f, NiPoint3(fX + 30.0f, 140.0f, 0)},
                                      {0.45f, NiPoint3(fX, 0, 0)},
                                      {0.6f, NiPoint3(fX, 12.0f, 0)},
                                      {0.72f, NiPoint3(fX, 0, 0)},
                                      {kRollLength, NiPoint3(fX, 0, 0)}},
                                     {{0.0f, kTumble}, {0.3f, kHalf.Multiply(kRest)}, {0.6f, kRest}, {kRollLength, kRest}}, {})
                                    .get(),
                                kTag);
    spSequence->SetKeyTimeRange(0.0f, kRollLength);
    // Clamping holds the last pose once the roll is over, so the result stays up; a looping type
    // would throw the die again.
    spSequence->SetCycleType(NiControllerSequence::CLAMP);
    return spSequence;
}

// The dice crossing the table: three small dice from the right, tumbling to the middle.
NiRefPtr<NiNode> DiceThrow()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("DiceThrow");
    for (int i = 0; i < 3; ++i)
    {
        // The dice end at x -30, 0 and 30 but start 20 apart from 150. The first goes from (150,
        // -40) through (10, 10) at 0.8 s to (-30, 0) at 1.6 s.
        const float fEndX = -30.0f + 30.0f * static_cast<float>(i);
        NiRefPtr<NiNode> spDie = Moving("ThrowDie",
                                        {{0.0f, NiPoint3(150.0f + 20.0f * static_cast<float>(i), -40.0f, 0)},
                                         {0.8f, NiPoint3(fEndX + 40.0f, 10.0f, 0)},
                                         {1.6f, NiPoint3(fEndX, 0, 0)}},
                                        {{0.0f, 1.4f}, {1.6f, 1.0f}}, 1.6f);
        spDie->AttachChild(FlatQuad("ThrowDieShape", -8, -8, 8, 8, kDieColour).get());
        spRoot->AttachChild(spDie.get());
    }
    return spRoot;
}

bool WriteDie(const std::string& kResChar, uint32_t uiDie)
{
    // Each die has a folder of its own, so the keyframe files can be called Roll1.kf to Roll6.kf
    // in all of them without overwriting each other.
    const std::string kFolder = kResChar + DieModelFolder(uiDie) + "/";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    const std::string kBase = DieControlFile(uiDie);
    bool bOk = SaveScene(DieModel().get(), kFolder + kBase + ".nif");
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    // The model and keyframe paths are bare file names, since those files are saved in the same
    // folder as the control file.
    spKfm->SetModelPath((kBase + ".nif").c_str());
    spKfm->SetModelRoot("DiceRoot");
    for (uint32_t uiFace = 1; uiFace <= 6; ++uiFace)
    {
        // One sequence a file: the director takes one object per keyframe file.
        char acFile[32];
        std::snprintf(acFile, sizeof(acFile), "Roll%u.kf", uiFace);
        // With bOk on the left, the first failed save skips the remaining keyframe files, and the
        // control file at the end is skipped too. The sequences are still registered, but nothing
        // of that reaches the disk.
        bOk = bOk && SaveScene(RollSequence(uiDie, uiFace).get(), kFolder + acFile);
        // The id packs face and die as face * 100 + die: face 3 of die 2 is 302. Code that starts
        // a roll has to build the same number.
        spKfm->AddSequence(static_cast<int32_t>(uiFace * 100 + uiDie), acFile, 0);
    }
    const std::vector<int32_t> kIds = spKfm->GetSequenceIds();
    // Sets a transition for each ordered pair of different sequences, 6 * 5 = 30 in all. The blend
    // time of zero lets the next roll begin at once from its own first key, without mixing in the
    // pose of the last result.
    for (int32_t iFrom : kIds)
        for (int32_t iTo : kIds)
            if (iFrom != iTo)
                spKfm->SetTransition(iFrom, iTo, NiKfmFile::TYPE_CROSSFADE, 0.0f);
    const std::vector<uint8_t> kBytes = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    return bOk && os::WriteWholeFile((kFolder + kBase + ".kfm").c_str(), kBytes.data(), kBytes.size());
}
}  // namespace

std::string DieModelFolder(uint32_t uiDie)
{
    char ac[32];
    // The zero is part of the text, so a single-digit die gives a two-digit number: die 2 is
    // "MiniGame02_Dice".
    std::snprintf(ac, sizeof(ac), "MiniGame0%u_Dice", uiDie);
    return ac;
}

std::string DieControlFile(uint32_t uiDie)
{
    // The number stays 01 for all dice and the letter tells them apart: 1, 2 and 3 give A, B and
    // C, and 4 would come round to A. Die 2 is therefore "MiniGame01_DiceB" inside the folder
    // "MiniGame02_Dice".
    return std::string("MiniGame01_Dice") + static_cast<char>('A' + (uiDie - 1) % 3);
}

bool WriteSampleDiceEffects(const std::string& kProgramFolder)
{
    const std::string kRoot = os::WithTrailingSeparator(kProgramFolder);
    const std::string kEffects = kRoot + "ResEffect/";
    if (!os::CreateDirectories(kEffects.c_str()))
        return false;
    NiRefPtr<NiNode> spCoin(new NiNode());
    spCoin->SetName("CoinBETTING");
    spCoin->AttachChild(FlatQuad("CoinShape", -10, -10, 10, 10, kWinColour).get());
    NiRefPtr<NiNode> spCellFlash(new NiNode());
    spCellFlash->SetName("DiceGameBTN");
    // The keys sit on a child, so the named root carries none and can be placed freely. The ring
    // below is built the same way.
    NiRefPtr<NiNode> spFlash = Moving("Flash", {{0.0f, NiPoint3(0, 0, 0)}}, {{0.0f, 1.0f}, {0.8f, 1.3f}}, 0.8f);
    spFlash->AttachChild(FlatQuad("FlashShape", -26, -20, 26, 20, kCellFlashColour).get());
    spCellFlash->AttachChild(spFlash.get());
    NiRefPtr<NiNode> spLanding(new NiNode());
    spLanding->SetName("DiceGame_DiceResult");
    NiRefPtr<NiNode> spRing = Moving("Ring", {{0.0f, NiPoint3(0, 0, 0)}}, {{0.0f, 0.5f}, {0.5f, 1.5f}}, 0.5f);
    spRing->AttachChild(FlatQuad("RingShape", -18, -18, 18, 18, kLandingColour).get());
    spLanding->AttachChild(spRing.get());
    bool bOk = SaveScene(DiceThrow().get(), kEffects + "DiceThrow.nif");
    // From here the save stands to the left of bOk, so it runs even after an earlier failure: as
    // many files as possible are written and the result still reports the failure.
    bOk = SaveScene(Banner("DiceBettingStart", kLogoColour, 300.0f, 60.0f, 2.0f).get(), kEffects + "DiceBettingStart.nif") && bOk;
    bOk = SaveScene(spCoin.get(), kEffects + "CoinBETTING.nif") && bOk;
    bOk = SaveScene(Burst("BetWin", kWinColour, 60.0f, 1.5f).get(), kEffects + "BetWin.nif") && bOk;
    bOk = SaveScene(Burst("DiceJackpot", kJackpotColour, 110.0f, 2.0f).get(), kEffects + "DiceJackpot.nif") && bOk;
    bOk = SaveScene(spCellFlash.get(), kEffects + "DiceGameBTN.nif") && bOk;
    bOk = SaveScene(spLanding.get(), kEffects + "DiceGame_DiceResult.nif") && bOk;
    const std::string kResChar = kRoot + "ResChar/";
    // WriteDie makes its own folder below ResChar, so none is created here. A die that fails does
    // not stop the next one.
    for (uint32_t uiDie = 1; uiDie <= 3; ++uiDie)
        bOk = WriteDie(kResChar, uiDie) && bOk;
    return bOk;
}
}  // namespace sample_dice
