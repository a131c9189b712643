#include "client/states/create/SampleCharCreateScene.h"
#include "platform/os/File.h"

#include "client/app/sample/SamplePixelText.h"
#include "client/states/SampleMenuScenery.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/sequences/KfmFileWriter.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/keys/NiStringPalette.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiViewFrustum.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <vector>

namespace sample_char_create_scene
{
using namespace SampleCharCreate;

constexpr const char* kCardNames[4] = {"Dummy_Fighter_F_Move", "Dummy_Cleric_F_Move", "Dummy_Archer_F_Move",
                                       "Dummy_Mage_F_Move"};
constexpr const char* kEffectNames[8] = {"Effect_Archer_F", "Effect_Archer_M", "Effect_Cleric_F", "Effect_Cleric_M",
                                         "Effect_Fighter_F", "Effect_Fighter_M", "Effect_Mage_F", "Effect_Mage_M"};

NiColorRGBA Colour(const uint8_t (&aucColour)[3])
{
    return NiColorRGBA(aucColour[0] / 255.0f, aucColour[1] / 255.0f, aucColour[2] / 255.0f, 1.0f);
}

// A flat quad of both windings from the corner along the two edges.
NiRefPtr<NiTriShape> Quad(const char* pcName, const NiPoint3& kCorner, const NiPoint3& kEdgeA, const NiPoint3& kEdgeB,
                          const NiColorRGBA& kColour)
{
    auto* pkV = new NiPoint3[4]{kCorner, kCorner.Add(kEdgeA), kCorner.Add(kEdgeA).Add(kEdgeB), kCorner.Add(kEdgeB)};
    auto* pkColours = new NiColorRGBA[4]{kColour, kColour, kColour, kColour};
    auto* pusTris = new uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, pkColours, nullptr, 0, 0, 4, pusTris));
    spShape->SetName(pcName);
    return spShape;
}

// Vertex colours as the emissive colour: the object shows without lights.
void ShowVertexColours(NiNode* pkRoot)
{
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(1);
    spColours->SetLightingMode(0);
    pkRoot->AttachProperty(spColours.get());
}

bool SaveScene(const std::string& kPath, NiObject* pkTop)
{
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkTop);
    return kStream.SaveFile(kPath.c_str());
}

// The hair shop's shadow receiver, the floor under the figure (see the header), with its own
// vertex colours: the shop moves it under its lit character node.
NiRefPtr<NiNode> ShadowReceiver()
{
    NiRefPtr<NiNode> spReceiver(new NiNode());
    spReceiver->SetName("Object33");
    ShowVertexColours(spReceiver.get());
    auto* pkNodeData = new NiCollisionData(spReceiver.get());
    pkNodeData->SetCollisionMode(NiCollisionData::USE_OBB);
    pkNodeData->SetPropagationMode(NiCollisionData::PROPAGATE_ALWAYS);
    NiRefPtr<NiTriShape> spPlane =
        Quad("ShadowFloor", NiPoint3(kShadowReceiverFrom[0], kShadowReceiverFrom[1], kShadowReceiverZ),
             NiPoint3(kShadowReceiverSize[0], 0.0f, 0.0f), NiPoint3(0.0f, kShadowReceiverSize[1], 0.0f),
             Colour(kShadowReceiverColour));
    auto* pkData = new NiCollisionData(spPlane.get());
    pkData->SetCollisionMode(NiCollisionData::USE_OBB);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    spReceiver->AttachChild(spPlane.get());
    return spReceiver;
}

// The turn that stands the scenery up for the hair shop (see the header).
NiMatrix3x3 ShopSceneTurn()
{
    NiMatrix3x3 kTurn;
    kTurn.FromColumns(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, -1.0f, 0.0f));
    return kTurn;
}

// The creation background; with bShop the hair shop's: the scenery stood up with z up, no pedestal
// and the floor "Object33" under the figure.
bool WriteBackground(const std::string& kPath, bool bShop = false)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("CreatBack");
    ShowVertexColours(spRoot.get());
    // The camera and the backdrop (under a turned node for the shop).
    NiRefPtr<NiNode> spScenery = spRoot;
    if (bShop)
    {
        spScenery = new NiNode();
        spScenery->SetName("Scenery");
        spScenery->SetRotate(ShopSceneTurn());
        spRoot->AttachChild(spScenery.get());
    }
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetName("Camera01");
    spCamera->SetFrustum(NiViewFrustum(-0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 5000.0f, false));
    spScenery->AttachChild(spCamera.get());
    // The backdrop: the sky in the backdrop colour above, shading down to a dusk glow at the
    // horizon over faint clouds, and a row of hills below.
    using SampleMenuScenery::WallRow;
    const WallRow kTop = {kBackdropSkyFoot, {kBackdropColour[0], kBackdropColour[1], kBackdropColour[2]}};
    WallRow kHigh = kTop;
    kHigh.fY = 300.0f;
    spScenery->AttachChild(SampleMenuScenery::Wall("Backdrop", 600.0f, -400.0f, 400.0f, {kHigh, kTop}, false).get());
    spScenery->AttachChild(SampleMenuScenery::Wall("Dusk", 600.0f, -400.0f, 400.0f,
                                                   {kTop, WallRow{40.0f, {70, 40, 80}}, WallRow{-90.0f, {132, 76, 88}},
                                                    WallRow{-300.0f, {132, 76, 88}}},
                                                   true)
                               .get());
    spScenery->AttachChild(SampleMenuScenery::Hills("Hills", 580.0f, -400.0f, 400.0f, -112.0f, -92.0f, -300.0f,
                                                    kHillCrestColour, kHillFootColour)
                               .get());
    // The figures stand in their x-y plane facing +z: a quarter turn about y faces the camera.
    NiMatrix3x3 kFacing;
    kFacing.FromYAngle(1.5707963f);
    NiRefPtr<NiNode> spAvatar(new NiNode());
    spAvatar->SetName("Avatar01");
    if (bShop)
    {
        spAvatar->SetTranslate(kAvatarDistance, 0.0f, kShopAvatarHeight);
        spAvatar->SetRotate(ShopSceneTurn().TimesMatrix(kFacing));
    }
    else
    {
        spAvatar->SetTranslate(kAvatarDistance, kAvatarHeight, 0.0f);
        spAvatar->SetRotate(kFacing);
    }
    spRoot->AttachChild(spAvatar.get());
    if (!bShop)
        spRoot->AttachChild(SampleMenuScenery::Pedestal("Pedestal", kAvatarDistance, kPedestalTop, 0.0f,
                                                        kPedestalRadius, kPedestalHeight)
                                .get());
    // Behind the camera in either frame.
    NiRefPtr<NiNode> spFace(new NiNode());
    spFace->SetName("Avatar_Face");
    spFace->SetTranslate(kFacePlace[0], kFacePlace[1], kFacePlace[2]);
    spRoot->AttachChild(spFace.get());
    if (bShop)
        spRoot->AttachChild(ShadowReceiver().get());
    return SaveScene(kPath, spRoot.get());
}

// One keyframe file: the "Cards" node moved from the start point to the end point over the length.
bool WriteCardSequence(const std::string& kPath, const char* pcName, const NiPoint3& kStart, const NiPoint3& kEnd)
{
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence(pcName, 1, 1);
    NiControllerSequence::IDTag kTag;
    kTag.m_spPalette = spSequence->GetStringPalette();
    kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = kTag.m_spPalette->AddString("Cards");
    kTag.m_aiOffsets[NiControllerSequence::IDTag::CONTROLLER_TYPE] = kTag.m_spPalette->AddString("NiTransformController");
    const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_POS, LINKEY);
    void* pvKeys = KeyOps::CreateKeys[uiCell](2);
    static_cast<PosKey*>(pvKeys)[0] = PosKey{0.0f, kStart};
    static_cast<PosKey*>(pvKeys)[1] = PosKey{kCardSequenceSeconds, kEnd};
    NiRefPtr<NiTransformData> spData = new NiTransformData;
    spData->ReplacePositionKeys(pvKeys, 2, LINKEY);
    NiRefPtr<NiTransformInterpolator> spInterpolator = new NiTransformInterpolator(spData.get());
    spSequence->AddInterpolator(spInterpolator.get(), kTag);
    spSequence->SetKeyTimeRange(0.0f, kCardSequenceSeconds);
    spSequence->SetCycleType(NiControllerSequence::CLAMP);
    return SaveScene(kPath, spSequence.get());
}

// The face of a class card: its picture (the card's colour with the class's name in light letters
// across its upper part, kept inside the file) on a quad from the corner along the two edges, seen
// from both sides; white vertex colours leave the picture's colours as they are.
NiRefPtr<NiTriShape> CardFace(const NiPoint3& kCorner, const NiPoint3& kUp, const NiPoint3& kRight,
                              const uint8_t (&aucColour)[3], const char* pcClassName)
{
    std::vector<uint8_t> kRgba(static_cast<size_t>(kCardPictureW) * kCardPictureH * 4);
    for (size_t i = 0; i < kRgba.size(); i += 4)
    {
        kRgba[i] = aucColour[0];
        kRgba[i + 1] = aucColour[1];
        kRgba[i + 2] = aucColour[2];
        kRgba[i + 3] = 255;
    }
    const int32_t iTextW = SamplePixelText::TextWidth(pcClassName, 1);
    SamplePixelText::PaintText(kRgba, kCardPictureW, kCardPictureH, (static_cast<int32_t>(kCardPictureW) - iTextW) / 2,
                               kCardNameTop, 1, pcClassName, kCardNameInk[0], kCardNameInk[1], kCardNameInk[2]);
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kCardPictureW, kCardPictureH, PixelFormatDesc::RGBA32));
    std::copy(kRgba.begin(), kRgba.end(), spPixels->GetPixels());
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    NiRefPtr<NiSourceTexture> spPicture = NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);

    const NiColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);
    auto* pkV = new NiPoint3[4]{kCorner, kCorner.Add(kUp), kCorner.Add(kUp).Add(kRight), kCorner.Add(kRight)};
    auto* pkColours = new NiColorRGBA[4]{kWhite, kWhite, kWhite, kWhite};
    // The picture's top row at the card's top edge, its left column at the card's left edge.
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{0, 1}, NiFloatPair{0, 0}, NiFloatPair{1, 0}, NiFloatPair{1, 1}};
    auto* pusTris = new uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, pkColours, pkUV, 1, 0, 4, pusTris));
    spShape->SetName("CardFace");
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(spPicture.get());
    spShape->AttachProperty(spTexturing.get());
    return spShape;
}

bool WriteCards(const std::string& kFolder)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("CardRoot");
    ShowVertexColours(spRoot.get());
    NiRefPtr<NiNode> spCards(new NiNode());
    spCards->SetName("Cards");
    spRoot->AttachChild(spCards.get());
    const float fInv = 1.0f / kCardScale;
    for (int i = 0; i < 4; ++i)
    {
        NiRefPtr<NiNode> spCard(new NiNode());
        spCard->SetName(kCardNames[i]);
        spCard->SetTranslate(kCardDistance * fInv, kCardHeight * fInv, kCardZ[i] * fInv);
        spCard->AttachChild(CardFace(NiPoint3(0.0f, -kCardHalfHeight * fInv, -kCardHalfWidth * fInv),
                                     NiPoint3(0.0f, 2.0f * kCardHalfHeight * fInv, 0.0f),
                                     NiPoint3(0.0f, 0.0f, 2.0f * kCardHalfWidth * fInv), kCardColours[i],
                                     kCardClassNames[i])
                                .get());
        auto* pkData = new NiCollisionData(spCard.get());
        pkData->SetCollisionMode(NiCollisionData::USE_ABV);
        pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
        pkData->SetModelABV(new NiSphereVolume(NiPoint3(0.0f, 0.0f, 0.0f), kCardPickRadius * fInv));
        spCard->SetCollisionObject(pkData);
        spCards->AttachChild(spCard.get());
    }
    bool bOk = SaveScene(kFolder + "card.nif", spRoot.get());

    // The restart (0), per class the choice (x00), the two flips (x10, x20) and the confirm for
    // either gender (x11, x21); each in its own file.
    std::vector<int32_t> kIds = {0};
    for (int32_t iClass = 1; iClass <= 4; ++iClass)
        for (int32_t iStep : {0, 10, 20, 11, 21})
            kIds.push_back(iClass * 100 + iStep);
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath("card.nif");
    spKfm->SetModelRoot("CardRoot");
    for (int32_t iId : kIds)
    {
        // The restart raises the cards from below the view to their places (the player sees when
        // they take clicks), the choice lifts them a little, the confirm drops them out of view.
        const bool bConfirm = iId % 100 == 11 || iId % 100 == 21;
        const bool bChoice = iId != 0 && iId % 100 == 0;
        NiPoint3 kStart(0.0f, 0.0f, 0.0f);
        NiPoint3 kEnd(0.0f, 0.0f, 0.0f);
        if (iId == 0)
            kStart = NiPoint3(0.0f, -kCardEntryDrop * fInv, 0.0f);
        else if (bConfirm)
            kEnd = NiPoint3(0.0f, -400.0f * fInv, 0.0f);
        else if (bChoice)
            kEnd = NiPoint3(0.0f, kCardChoiceLift * fInv, 0.0f);
        char acFile[32];
        std::snprintf(acFile, sizeof(acFile), "card%03d.kf", iId);
        bOk = bOk && WriteCardSequence(kFolder + acFile, acFile, kStart, kEnd);
        spKfm->AddSequence(iId, acFile, 0);
    }
    for (int32_t iFrom : kIds)
        for (int32_t iTo : kIds)
            if (iFrom != iTo)
                spKfm->SetTransition(iFrom, iTo, NiKfmFile::TYPE_CROSSFADE, 0.0f);
    const std::vector<uint8_t> kKfm = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    return bOk && os::WriteWholeFile((kFolder + "card.kfm").c_str(), kKfm.data(), kKfm.size());
}

// A class effect: a bright ring of four bars around the avatar's place (effect coordinates, scaled
// by the scene's 0.18).
bool WriteEffect(const std::string& kPath, const char* pcName)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    ShowVertexColours(spRoot.get());
    const float fInv = 1.0f / kCardScale;
    spRoot->AttachChild(Quad("EffectBar", NiPoint3(kAvatarDistance * fInv, (kAvatarHeight - 32.0f) * fInv, -40.0f * fInv),
                             NiPoint3(0.0f, 4.0f * fInv, 0.0f), NiPoint3(0.0f, 0.0f, 80.0f * fInv), Colour(kEffectColour))
                            .get());
    return SaveScene(kPath, spRoot.get());
}
} // namespace sample_char_create_scene

bool WriteSampleCharCreateScene(const std::string& kMenuFolder)
{
    std::string kFolder = kMenuFolder;
    if (!kFolder.empty() && kFolder.back() != '/')
        kFolder += '/';
    const std::string kBack = kFolder + "CharCreate/";
    // One folder: the state names it in either case and the file layer resolves names without
    // regard to case.
    const std::string kEffects = kBack + "Effects/";
    if (!os::CreateDirectories(kBack.c_str()) || !os::CreateDirectories(kEffects.c_str()))
        return false;
    namespace files = sample_char_create_scene;
    // The hair shop stands on the same background.
    const std::string kShop = kFolder + "shop/";
    if (!os::CreateDirectories(kShop.c_str()))
        return false;
    bool bOk = files::WriteBackground(kBack + "CreatBack.nif") && files::WriteBackground(kShop + "HairShopBack.nif", true) &&
               files::WriteCards(kEffects);
    for (const char* pcName : files::kEffectNames)
        bOk = bOk && files::WriteEffect(kEffects + pcName + ".nif", pcName);
    return bOk;
}
