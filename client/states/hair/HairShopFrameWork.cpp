/*
 * Runs the hair shop state of the client, where the player tries hair, hair colour, face and
 * gender on a preview character and pays for the change with a coupon. The current look and the
 * starting look are two four-byte shapes; the setters change the current one and the preview, and
 * the difference between the two decides the coupon. OnEnter must build scene, preview, windows
 * and shadows in that order, as each step uses what came before. Update then drives network,
 * windows and animation, and purchases pass through message boxes whose answers return as
 * framework messages before a packet is sent.
 */
#include "client/states/hair/HairShopFrameWork.h"
#include "client/characters/model/CharSceneHelpers.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRows.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/select/AppearanceLists.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/text/UiTextFormat.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "client/states/FrontEndHelpers.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/states/hair/HairShopWindows.h"
#include "client/world/scene/GroundShadow.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/ToonShading.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace hair_shop_detail
{
// Joined under the menu folder.
constexpr char kBackgroundScene[] = "shop\\HairShopBack.nif";
constexpr uint32_t kVisibleSetBlock = 1024;
// The toon outline's width in the shop and the world's width restored on leaving.
constexpr float kShopOutlineWidth = 0.00045f;
constexpr float kWorldOutlineWidth = 0.00175f;
constexpr char kScreenEffectSettings[] = "shop\\shop.conf";
// Joined under the system folder: the look of the ground shadows.
constexpr char kShadowDecalScene[] = "Misc\\DecalPlane_Shadow.nif";
// The shadows' probe is dropped this far above the caster.
constexpr float kShadowOffsetZ = 50.0f;
constexpr uint8_t kPreviewKind = 2;
constexpr uint16_t kAlphaShadowFlags = 0x1243;
constexpr uint8_t kAlphaShadowRef = 8;
constexpr uint32_t kEquipmentSlotHidden = 13;
// Result code that On_NC_ACCOUNT_RESULT_CMD turns into the disconnect notice; Update reads that
// notice later, when the connection is lost, to pick the text shown.
constexpr uint16_t kDuplicateLogin = 1667;
constexpr int kHairShopReq = 120;
constexpr int kHairShopAck = 121;
constexpr int kHairCouponReq = 124;
constexpr int kHairCouponAck = 125;
// Goes out under the account department, while the hair shop and coupon requests use the character
// department.
constexpr int kCharSelectReq = 31;
// Failure codes of the purchase answer. On_NC_CHARACTER_HAIRSHOP_ACK shows a text for each of
// them, and a code outside the set it knows shows nothing.
constexpr uint16_t kResultFailedA = 4737;
constexpr uint16_t kResultFailedB = 4738;
constexpr uint16_t kResultNoCoupon = 4739;
constexpr uint16_t kResultRefused = 4740;
constexpr uint16_t kResultOther = 4742;

// The part index of a grade: grade - 1, 0 for grade 0.
uint8_t PartIndex(uint8_t ucGrade)
{
    // Zero is caught first because 0 - 1 cast to a byte would give 255. Grade 1 gives 0 and grade
    // 3 gives 2.
    return ucGrade == 0 ? 0 : static_cast<uint8_t>(ucGrade - 1);
}

// The grade byte of a row (0 when the row is missing or too short); the column follows the
// table's row layout (hair: id, model name 32, name 32, grade; face: id, name 32, grade; hair
// colour: 16 bytes, name 45, grade).
uint8_t GradeAt(const uint8_t* pucRow, size_t uiLength, size_t uiColumn)
{
    return pucRow != nullptr && uiColumn < uiLength ? pucRow[uiColumn] : 0;
}

// Finds the row by its id byte, because the shape keeps a hair id and not a row position. The
// first readable row with that id decides: if its grade cannot be read, the result is 0 and the
// search does not go on. An unknown id or an absent table also gives 0, which PartIndex maps to
// the lowest coupon.
uint8_t HairGrade(uint8_t ucHairId)
{
    const HairInfoTable* pkTable = HairInfoTable::GetInstance();
    if (pkTable == nullptr)
        return 0;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.U8() != ucHairId || !kRow.Ok())
            continue;
        // The id byte is already consumed, so skipping the two 32-byte names (64 bytes) leaves the
        // reader on the grade at offset 65.
        kRow.Skip(64);
        const uint8_t ucGrade = kRow.U8();
        return kRow.Ok() ? ucGrade : 0;
    }
    return 0;
}

// Takes a row position, unlike HairGrade, since the shape keeps the face as a position in its
// table.
uint8_t FaceGrade(uint32_t uiRow)
{
    const FaceInfoTable* pkTable = FaceInfoTable::GetInstance();
    if (pkTable == nullptr)
        return 0;
    ByteReader kRow = pkTable->GetRowReader(uiRow);
    // One id byte and a 32-byte name make 33 bytes before the grade.
    kRow.Skip(33);
    const uint8_t ucGrade = kRow.U8();
    return kRow.Ok() ? ucGrade : 0;
}

// The hair colour is also kept as a row position, so the row is read directly without a search.
uint8_t HairColorGrade(uint32_t uiRow)
{
    const HairColorInfoTable* pkTable = HairColorInfoTable::GetInstance();
    if (pkTable == nullptr)
        return 0;
    ByteReader kRow = pkTable->GetRowReader(uiRow);
    // 16 leading bytes and a 45-byte name make 61 bytes before the grade.
    kRow.Skip(61);
    const uint8_t ucGrade = kRow.U8();
    return kRow.Ok() ? ucGrade : 0;
}
} // namespace hair_shop_detail

namespace hsd = hair_shop_detail;

// Everything the state holds in the 3D scene, kept together so that assigning an empty Scene
// releases it all at once. The receiver and caster lists hold plain pointers that keep nothing
// alive: their nodes live through the scene tree and the references here, so the lists must not be
// used after the tree is dropped.
struct CHairShopFrameWork::Scene
{
    NiRefPtr<NiNode> spRoot;
    NiRefPtr<NiNode> spCharacterNode;
    NiRefPtr<NiNode> spAvatarNode;
    NiRefPtr<NiNode> spFaceNode;
    NiRefPtr<NiNode> spShadowRoot;
    NiRefPtr<NiCamera> spCamera;
    NiRefPtr<NiNode> spShadowNode;
    std::vector<NiRefPtr<GroundShadow>> kShadows;
    std::vector<NiNode*> kShadowReceivers;
    std::vector<NiNode*> kShadowCasters;
    int32_t iShadowCount = 1;
};

// ---- The coupon rule -----------------------------------------------------------------------------

uint8_t CHairShopFrameWork::CouponIndexOf(const uint8_t (&aucShape)[4], const uint8_t (&aucStart)[4], bool& rbChanged)
{
    // The bytes of a shape are: 0 the packed class and gender, 1 the hair id, 2 the hair colour's
    // row position, 3 the face's row position. Of byte 0 only the gender is compared. A gender
    // change wins over everything else, whatever the grades of the other parts.
    rbChanged = false;
    if (Shape::GenderOf(aucShape[0]) != Shape::GenderOf(aucStart[0]))
    {
        rbChanged = true;
        return kGenderCoupon;
    }
    bool bAny = false;
    uint8_t ucIndex = 0;
    auto Consider = [&](bool bDiffers, uint8_t ucGrade) {
        if (!bDiffers)
            return;
        bAny = true;
        // One coupon pays for all changed parts, so the highest index counts. With a new face of
        // grade 2 (index 1) and a new hair of grade 4 (index 3), the result is 3.
        ucIndex = std::max(ucIndex, hsd::PartIndex(ucGrade));
    };
    // The grade is that of the look being tried, not of the starting one, and a part equal to its
    // starting value adds nothing even if its grade is high.
    Consider(aucShape[3] != aucStart[3], hsd::FaceGrade(aucShape[3]));
    Consider(aucShape[1] != aucStart[1], hsd::HairGrade(aucShape[1]));
    Consider(aucShape[2] != aucStart[2], hsd::HairColorGrade(aucShape[2]));
    if (!bAny)
        return kNoCoupon;
    rbChanged = true;
    return ucIndex;
}

// ---- Entering, leaving ---------------------------------------------------------------------------

CHairShopFrameWork::CHairShopFrameWork() : m_spScene(std::make_unique<Scene>())
{
}

// The session belongs to NetworkManager, so the pointer is only forgotten here.
CHairShopFrameWork::~CHairShopFrameWork()
{
    m_pkSession = nullptr;
    *m_spScene = Scene();
}

NiNode* CHairShopFrameWork::GetSceneRoot() const { return m_spScene->spRoot.get(); }
NiNode* CHairShopFrameWork::GetAvatarNode() const { return m_spScene->spAvatarNode.get(); }
NiCamera* CHairShopFrameWork::GetSceneCamera() const { return m_spScene->spCamera.get(); }
GroundShadow* CHairShopFrameWork::GetShadow(size_t uiIndex) const
{
    // An index past the list gives null, which is also the answer before BuildShadows has run.
    return uiIndex < m_spScene->kShadows.size() ? m_spScene->kShadows[uiIndex].get() : nullptr;
}

// Sets the current and the starting look to the same bytes, so that directly afterwards
// CouponIndexOf reports no change and Revert has nothing to do.
void CHairShopFrameWork::SetStartingLook(const uint8_t (&aucShape)[4])
{
    std::memcpy(m_aucShape, aucShape, 4);
    std::memcpy(m_aucStart, aucShape, 4);
}

bool CHairShopFrameWork::OnEnter(const FrameWorkMessage*)
{
    // The scene has to exist first, because CreatePreview takes its camera and avatar node from
    // it. If either step fails, the scene is emptied and the state refuses to open before any
    // window is made or packet is sent.
    if (!LoadScene() || !CreatePreview())
    {
        *m_spScene = Scene();
        return false;
    }
    m_bTurning = false;
    m_bTurnLeft = false;
    m_bLeaveSent = false;
    // Makes the first Update use a time step of 0 instead of measuring from an earlier visit.
    m_bHaveLastTime = false;
    m_ucPayingCoupon = kNoCoupon;
    CreateWindows();
    m_pkSession = NetworkManager::Instance().GetWorldSession();
    // Needs the character node, the casters and the receivers gathered by LoadScene.
    BuildShadows();
    PgFrameWork::OnEnter(nullptr);
    // The counts are cleared before the new list is requested, so until the answer arrives through
    // OnPacket no coupon of an earlier visit can be offered. Without a session the shop still
    // opens, but with this empty list.
    m_akCoupons.fill(Coupon{});
    if (m_pkSession != nullptr)
    {
        // One reserved byte, sent as zero.
        const uint8_t ucReserved = 0;
        m_pkSession->AppendOpcode(MakeOpcode(kDeptCharacter, hsd::kHairCouponReq));
        m_pkSession->EndPacket(&ucReserved, 1);
    }
    ScreenEffectManager::LoadSettings(MakePath(GetResMenuPath(), hsd::kScreenEffectSettings));
    return true;
}

void CHairShopFrameWork::OnLeave()
{
    Scene& s = *m_spScene;
    // The shadows and the plain node pointers go first, while the nodes they refer to are still
    // held by the scene.
    s.kShadowCasters.clear();
    s.kShadowReceivers.clear();
    s.kShadows.clear();
    m_pkSession = nullptr;
    DestroyWindows();
    // Comes after the windows are destroyed, so that window events still waiting are not handled
    // once this state is gone.
    UiWindowManager::Get().DiscardEvents();
    CharMgr& kChars = CharMgr::Get();
    // The preview is touched only while CharMgr still lists it. It is taken off the avatar node
    // before Remove, since its root is reached through the character.
    if (m_pkPreview != nullptr && kChars.Contains(m_pkPreview) != nullptr)
    {
        if (s.spAvatarNode)
            s.spAvatarNode->DetachChild(m_pkPreview->GetRoot());
        kChars.Remove(m_pkPreview);
    }
    m_pkPreview = nullptr;
    kChars.RemoveAll();
    if (NsPgToonExtraData* pkToon = GetToonParameters())
    {
        // The toon parameters are shared with the rest of the client and point at the shop's
        // camera until now. Width and camera are put back before the scene that holds that camera
        // is emptied.
        pkToon->m_fLineSize = hsd::kWorldOutlineWidth;
        pkToon->m_pCamera = m_pkSavedToonCamera;
    }
    m_pkSavedToonCamera = nullptr;
    *m_spScene = Scene();
    PgFrameWork::OnLeave();
}

// Builds the scene tree: the background and the character node hang under the root, and the shadow
// root under the character node. A missing background or a background without a camera fails the
// load, while a missing avatar node or shadow receiver is tolerated and leaves the matching list
// empty.
bool CHairShopFrameWork::LoadScene()
{
    Scene& s = *m_spScene;
    s = Scene();
    s.spRoot = new NiNode();
    s.spShadowRoot = new NiNode();
    // The ground shadows multiply the frame by their colour.
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetFlags(hsd::kAlphaShadowFlags);
    spAlpha->SetTestRef(hsd::kAlphaShadowRef);
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(1);
    spColours->SetLightingMode(1);
    NiRefPtr<NiFogProperty> spFog(new NiFogProperty());
    spFog->SetFog(false);
    spFog->SetDepth(1.0f);
    spFog->SetFogColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    s.spShadowRoot->AttachProperty(spAlpha.get());
    s.spShadowRoot->AttachProperty(spColours.get());
    s.spShadowRoot->AttachProperty(spFog.get());

    s.spCharacterNode = new NiNode();
    AttachFigureLights(s.spCharacterNode.get(), 0.58f);

    NiRefPtr<NiNode> spBackground = LoadNifObjectsAsNode(MakePath(GetResMenuPath(), hsd::kBackgroundScene));
    if (!spBackground)
        return false;
    NiCamera* pkCamera = nullptr;
    if (!FindFirstCamera(spBackground.get(), pkCamera) || pkCamera == nullptr)
        return false;
    s.spCamera = pkCamera;
    TakeFigureNodes(spBackground.get(), s.spCharacterNode.get(), s.spAvatarNode, s.spFaceNode);
    s.spRoot->AttachChild(spBackground.get());
    s.spRoot->AttachChild(s.spCharacterNode.get());
    // The preview will hang under the avatar node, so this node stands for it as the shadow
    // caster.
    if (s.spAvatarNode)
        s.kShadowCasters.push_back(s.spAvatarNode.get());
    // The receiver still sits inside the background here; BuildShadows moves it under a node of
    // its own.
    if (NiNode* pkReceiver = AsNode(spBackground->FindObjectByName("Object33")))
        s.kShadowReceivers.push_back(pkReceiver);
    s.spCharacterNode->AttachChild(s.spShadowRoot.get());
    // Properties and effects are passed down the tree only on these calls, so they run after the
    // last child has been attached.
    s.spRoot->UpdateProperties();
    s.spRoot->UpdateEffects();
    s.spRoot->Update(0.0f, true);
    return true;
}

bool CHairShopFrameWork::CreatePreview()
{
    Scene& s = *m_spScene;
    // The preview's outline is seen by the shop's camera, thinner than in the world.
    if (NsPgToonExtraData* pkToon = GetToonParameters())
    {
        // Saved so that OnLeave can give the toon parameters their former camera again.
        m_pkSavedToonCamera = pkToon->m_pCamera;
        pkToon->m_pCamera = s.spCamera.get();
        pkToon->m_fLineSize = hsd::kShopOutlineWidth;
    }
    for (NiNode* pkNode : {s.spAvatarNode.get(), s.spFaceNode.get()})
        if (pkNode != nullptr)
            pkNode->SetScale(kPreviewNodeScale);

    const ShapeRecord& kOwn = PlayerCharData::Get().GetShape();
    const uint8_t aucOwn[4] = {kOwn[0], kOwn[1], kOwn[2], kOwn[3]};
    // A shape record without a class is no character's.
    if (Shape::ClassOf(aucOwn[0]) == 0)
        return false;
    // Has to come before SetBaseAppearance below, which reads m_aucShape.
    SetStartingLook(aucOwn);

    CharResourceCache::Get().Clear();
    auto* pkChar = new PreviewChar();
    pkChar->GetModel().SetBaseAppearance(m_aucShape);
    // Until Register is called the character belongs to this function, so a failed assembly has to
    // delete it here.
    if (!pkChar->AssembleModel(true, CharResourceCache::BODY_CREATE))
    {
        delete pkChar;
        return false;
    }
    pkChar->SetKind(hsd::kPreviewKind);
    pkChar->SetAlwaysInView(true);
    pkChar->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, -1.0f, 0.0f));
    CharMgr::Get().Register(pkChar, false);
    // Set before CopyEquipment, which does nothing while m_pkPreview is null.
    m_pkPreview = pkChar;
    CopyEquipment();
    m_pkPreview->Update(0.0f);
    m_pkPreview->GetRoot()->Update(0.0f, true);
    if (s.spAvatarNode)
    {
        s.spAvatarNode->AttachChild(m_pkPreview->GetRoot());
        s.spAvatarNode->UpdateProperties();
        s.spAvatarNode->UpdateEffects();
        s.spAvatarNode->Update(0.0f, true);
    }
    m_pkPreview->PlaySequence(kPreviewIdle, true);
    CharMgr::Get().UpdateAll(0.0f);
    return true;
}

// Dresses the preview like the main character by handing it a copy of the equipment record.
// Without a main character the preview keeps what its assembly gave it.
void CHairShopFrameWork::CopyEquipment()
{
    if (m_pkPreview == nullptr || g_PKMAINCHAR == nullptr)
        return;
    uint8_t aucRecord[CharModel::kRecordSize];
    std::memcpy(aucRecord, g_PKMAINCHAR->GetModel().GetAppearanceRecord(), sizeof(aucRecord));
    // Each slot takes two bytes, so slot 13 is bytes 26 and 27. Only the local copy is
    // overwritten, and the main character's own record stays as it is.
    aucRecord[hsd::kEquipmentSlotHidden * 2] = 0xFF;
    aucRecord[hsd::kEquipmentSlotHidden * 2 + 1] = 0xFF;
    m_pkPreview->GetModel().ReequipAll(aucRecord, true);
}

bool CHairShopFrameWork::BuildShadows()
{
    Scene& s = *m_spScene;
    if (!s.spCharacterNode || !s.spShadowRoot)
        return false;
    s.iShadowCount = 1;
    // Old decals are removed from the node as well as from the list, so that building again does
    // not leave two sets in the tree.
    s.spShadowRoot->RemoveAllChildren();
    s.kShadows.clear();
    const std::string kDecal = MakePath(GetResSystemPath(), hsd::kShadowDecalScene);
    for (int32_t i = 0; i < s.iShadowCount; ++i)
    {
        NiRefPtr<GroundShadow> spShadow(new GroundShadow(NiPoint3(0.0f, 0.0f, hsd::kShadowOffsetZ), nullptr,
                                                         GroundShadow::kSceneShadowKind, kDecal.c_str()));
        s.spShadowRoot->AttachChild(spShadow->GetNode());
        s.kShadows.push_back(spShadow);
    }
    // The receivers under one node that the ground shadows test against.
    s.spShadowNode = new NiNode();
    s.spShadowNode->SetName("ShadowNode");
    for (NiNode* pkReceiver : s.kShadowReceivers)
    {
        // Holds a reference while the node changes parents. Without it, DetachChild could release
        // the last reference and destroy the receiver before it is attached again.
        NiRefPtr<NiNode> spKeep(pkReceiver);
        if (NiNode* pkParent = pkReceiver->GetParent())
            pkParent->DetachChild(pkReceiver);
        s.spShadowNode->AttachChild(pkReceiver);
    }
    s.spCharacterNode->AttachChild(s.spShadowNode.get());
    s.spCharacterNode->UpdateProperties();
    s.spCharacterNode->UpdateEffects();
    s.spCharacterNode->Update(0.0f, true);
    // The collision node did not exist when the shadows were created, so they receive it only now,
    // with all receivers under it and their transforms updated.
    for (const NiRefPtr<GroundShadow>& spShadow : s.kShadows)
        spShadow->SetCollidee(s.spShadowNode.get());
    return true;
}

void CHairShopFrameWork::UpdateShadows()
{
    Scene& s = *m_spScene;
    // The outline switch is off while the shadows are laid and back as it was after.
    NsPgToonExtraData* pkToon = GetToonParameters();
    // The old value is remembered instead of assuming the switch was on, so an outline that was
    // already off stays off.
    const uint8_t ucOutline = pkToon != nullptr ? pkToon->m_bOn : 0;
    if (pkToon != nullptr)
        pkToon->m_bOn = 0;
    // Only casters that exist cast: the count never reads past the caster list.
    const size_t uiUsed =
        std::min({static_cast<size_t>(std::max<int32_t>(s.iShadowCount, 0)), s.kShadows.size(), s.kShadowCasters.size()});
    // A shadow without a caster is hidden, not removed. With one shadow and no avatar node the
    // caster list is empty, the used count is min(1, 1, 0) = 0, and the single shadow is hidden.
    for (size_t i = 0; i < s.kShadows.size(); ++i)
    {
        GroundShadow& rkShadow = *s.kShadows[i];
        NiNode* pkCaster = i < uiUsed ? s.kShadowCasters[i] : nullptr;
        if (pkCaster == nullptr)
        {
            rkShadow.SetShown(false);
            continue;
        }
        rkShadow.Update(pkCaster, pkCaster->GetTranslate());
        rkShadow.SetShown(true);
    }
    if (pkToon != nullptr)
        pkToon->m_bOn = ucOutline;
}

// ---- The frame ----------------------------------------------------------------------------------------

void CHairShopFrameWork::Update(float fTime)
{
    // The step is the difference between two calls, so a first call at time 812.5 gives 0 and not
    // 812.5, which would spin the preview by a huge angle.
    const float fDelta = m_bHaveLastTime ? fTime - m_fLastTime : 0.0f;
    m_fLastTime = fTime;
    m_bHaveLastTime = true;
    // Packets are handled before the windows, so the window code of the same frame already sees a
    // new coupon list or purchase result.
    if (m_pkSession != nullptr)
        m_pkSession->PollAndDispatch(this, NetSession::kPollCount);
    ProcessMessages();
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.UpdateInput(true);
    kUi.ProcessEvents();
    kUi.Update(fTime);
    UpdateShadows();
    Scene& s = *m_spScene;
    if (m_pkSession != nullptr)
    {
        // Runs after the windows have handled their input, so that packets their buttons queued
        // leave in the same frame.
        m_pkSession->Flush();
        if (m_pkSession->IsErrorDisconnect())
        {
            NetworkManager::Instance().CloseAllSessions();
            LoginServerInfo& kLogin = LoginServerInfo::Instance();
            uint32_t uiText = kTextWorldLost;
            // The notice is set by a result packet, and packets are dispatched earlier in this
            // same function, so a notice arriving together with the loss is still seen. It is
            // cleared after use so that a later loss does not show the wrong text.
            if (kLogin.IsDisconnectNotice())
            {
                uiText = kTextDuplicateLogin;
                kLogin.SetDisconnectNotice(false);
            }
            // All sessions have just been closed, so the pointer must not be used again. Null also
            // keeps this branch from running each frame and stacking up boxes.
            m_pkSession = nullptr;
            ShowBox(1, GetTextByHash(uiText), MSG_QUIT);
        }
    }
    if (s.spRoot)
        s.spRoot->Update(fTime, true);
    if (m_bTurning && s.spAvatarNode)
    {
        NiMatrix3x3 kStep;
        // The angle is the rate times the step, so a step of 0.02 turns by a fiftieth of the rate
        // whatever the frame rate. It is multiplied onto the present rotation, so the turning adds
        // up and stays where it stops.
        kStep.FromZAngle((m_bTurnLeft ? kTurnRadiansPerSecond : -kTurnRadiansPerSecond) * fDelta);
        s.spAvatarNode->SetRotate(s.spAvatarNode->GetRotate().TimesMatrix(kStep));
    }
    CharMgr::Get().UpdateAll(fTime);
    SoundManager::GetInstance().Update(fTime, nullptr);
}

void CHairShopFrameWork::Draw()
{
    Scene& s = *m_spScene;
    if (s.spCamera && s.spRoot)
    {
        // The scene goes through the screen effects (their frame begins and ends around it).
        BeginScreenEffectFrame();
        NiVisibleSet kVisible(hsd::kVisibleSetBlock, hsd::kVisibleSetBlock);
        NiSceneCuller kCuller(&kVisible);
        CullAndDrawScene(s.spCamera.get(), s.spRoot.get(), kCuller, &kVisible);
        EndScreenEffectFrame();
    }
    // The windows are drawn after the screen effect frame has ended, so they lie over the scene
    // and outside its effects. They are drawn even when there is no scene.
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        UiWindowManager::Get().Render(pkRenderer);
}

void CHairShopFrameWork::ToggleTurning(bool bLeft)
{
    // Any call while the preview turns stops it, whichever direction is asked for. When turning
    // left, a call for right stops it and the next call for right starts it that way.
    m_bTurning = !m_bTurning;
    m_bTurnLeft = bLeft;
}

// ---- Trying a look ----------------------------------------------------------------------------------

void CHairShopFrameWork::SetHair(uint8_t ucHairId)
{
    if (m_pkPreview == nullptr || ucHairId == m_aucShape[1])
        return;
    m_aucShape[1] = ucHairId;
    // The model is changed only when the hair and the current colour both have a table row. The
    // colour is applied again after the hair so that the new hair gets the colour being tried.
    if (FindHairInfoRow(ucHairId) != nullptr && HasHairColorRow(m_aucShape[2]))
    {
        m_pkPreview->GetModel().SetHair(m_aucShape[1]);
        m_pkPreview->GetModel().SetHairColor(m_aucShape[2]);
    }
}

void CHairShopFrameWork::SetHairColor(uint8_t ucPosition)
{
    // The same position again is ignored, which also spares the model needless work.
    if (m_pkPreview == nullptr || ucPosition == m_aucShape[2])
        return;
    m_aucShape[2] = ucPosition;
    m_pkPreview->GetModel().SetHairColor(ucPosition);
}

void CHairShopFrameWork::SetFace(uint8_t ucPosition)
{
    // Unlike the hair setters this has no check for an equal value, so choosing the same face
    // applies it again. A position without a table row leaves shape and model as they were.
    if (m_pkPreview == nullptr || !HasFaceRow(ucPosition))
        return;
    m_aucShape[3] = ucPosition;
    m_pkPreview->GetModel().SetBaseAppearance(m_aucShape);
    m_pkPreview->GetModel().ApplyFace();
}

// Writes the first listed hair, colour and face for the current class and gender into the shape,
// leaving the model alone, so the caller has to bring the preview in line. A part whose list is
// empty keeps its old byte.
void CHairShopFrameWork::ChooseFirstLooks()
{
    const uint8_t ucClass = Shape::ClassOf(m_aucShape[0]);
    std::vector<int32_t> kHairs, kColours, kFaces;
    BuildHairList(ucClass, Shape::GenderOf(m_aucShape[0]), 0, kHairs);
    BuildHairColorList(0, kColours);
    BuildFaceList(0, kFaces);
    // The hair list holds row positions; the shape keeps the hair's id byte.
    if (!kHairs.empty())
    {
        const HairInfoTable* pkHairs = HairInfoTable::GetInstance();
        ByteReader kRow = pkHairs != nullptr ? pkHairs->GetRowReader(static_cast<uint32_t>(kHairs[0])) : ByteReader();
        const uint8_t ucId = kRow.U8();
        if (kRow.Ok())
            m_aucShape[1] = ucId;
    }
    if (!kColours.empty())
        m_aucShape[2] = static_cast<uint8_t>(kColours[0]);
    if (!kFaces.empty())
        m_aucShape[3] = static_cast<uint8_t>(kFaces[0]);
}

void CHairShopFrameWork::RebuildPreview()
{
    Scene& s = *m_spScene;
    if (m_pkPreview == nullptr)
        return;
    // Detached before the model is assembled again; the root is asked for anew afterwards, so the
    // code does not depend on it being the same node.
    if (s.spAvatarNode)
        s.spAvatarNode->DetachChild(m_pkPreview->GetRoot());
    m_pkPreview->GetModel().SetBaseAppearance(m_aucShape);
    m_pkPreview->AssembleModel(true, CharResourceCache::BODY_CREATE);
    // The model was just put together from the base appearance, so the equipment has to be put on
    // again before the preview is attached.
    CopyEquipment();
    m_pkPreview->Update(0.0f);
    m_pkPreview->GetRoot()->Update(0.0f, true);
    if (s.spAvatarNode)
    {
        s.spAvatarNode->AttachChild(m_pkPreview->GetRoot());
        s.spAvatarNode->UpdateProperties();
        s.spAvatarNode->UpdateEffects();
        s.spAvatarNode->Update(0.0f, true);
    }
    m_pkPreview->PlaySequence(kPreviewIdle, true);
    CharMgr::Get().UpdateAll(0.0f);
}

void CHairShopFrameWork::SetGender(uint8_t ucBit)
{
    if (m_pkPreview == nullptr || (ucBit != 0) == (Shape::GenderOf(m_aucShape[0]) != 0))
        return;
    m_aucShape[0] = Shape::WithGender(m_aucShape[0], ucBit);
    // Going back to the starting gender brings back the whole starting look, so the result counts
    // as unchanged and needs no coupon. The other gender cannot keep the tried parts, as the hair
    // list depends on gender, and gets the first looks instead.
    if ((ucBit != 0) == (Shape::GenderOf(m_aucStart[0]) != 0))
    {
        m_aucShape[1] = m_aucStart[1];
        m_aucShape[2] = m_aucStart[2];
        m_aucShape[3] = m_aucStart[3];
    }
    else
    {
        ChooseFirstLooks();
    }
    RebuildPreview();
}

void CHairShopFrameWork::Revert()
{
    // The style window comes to the front even when there is nothing to revert.
    if (m_pkStyleWin != nullptr)
        UiWindowManager::Get().BringToFront(m_pkStyleWin);
    if (m_pkPreview == nullptr || std::memcmp(m_aucShape, m_aucStart, 4) == 0)
        return;
    std::memcpy(m_aucShape, m_aucStart, 4);
    RebuildPreview();
}

// ---- Windows ----------------------------------------------------------------------------------------

void CHairShopFrameWork::CreateWindows()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The text tooltip is shared with the in-game state: made once, opened, hidden and disabled.
    PgWin*& rpkTooltip = GameTooltips::Get().pkText;
    if (rpkTooltip == nullptr)
    {
        rpkTooltip = CreateRegisteredGameWindow("TextToolTipWin", nullptr, 0);
        if (rpkTooltip != nullptr)
        {
            kUi.OpenWindow(rpkTooltip);
            rpkTooltip->SetVisible(false);
            rpkTooltip->SetEnabled(false);
        }
    }
    // A window of the class name that is not of the expected class is not kept alive unseen.
    auto Make = [&](auto*& rpkMember, const char* pcClass) {
        PgWin* pkWin = CreateRegisteredGameWindow(pcClass, this, 0);
        // The member arrives as a reference to a pointer, so the reference is stripped to get the
        // pointer type to cast to. A window of another class leaves the member null, which the
        // rest of the state has to allow for.
        rpkMember = dynamic_cast<std::remove_reference_t<decltype(rpkMember)>>(pkWin);
        if (rpkMember != nullptr)
            kUi.OpenWindow(rpkMember);
        else if (pkWin != nullptr)
            kUi.DestroyWindow(pkWin);
    };
    Make(m_pkPanelWin, "CHairShopOkCancelWin");
    Make(m_pkTurnWin, "HairShopViewCtrlWin");
    Make(m_pkStyleWin, "HairShopWin");
}

void CHairShopFrameWork::DestroyWindows()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    PgWin*& rpkTooltip = GameTooltips::Get().pkText;
    for (PgWin* pkWin : {static_cast<PgWin*>(m_pkPanelWin), static_cast<PgWin*>(m_pkTurnWin),
                         static_cast<PgWin*>(m_pkStyleWin), rpkTooltip})
        if (pkWin != nullptr && kUi.IsAlive(pkWin))
            kUi.DestroyWindow(pkWin);
    m_pkPanelWin = nullptr;
    m_pkTurnWin = nullptr;
    m_pkStyleWin = nullptr;
    // Forgotten: the next entry or the in-game state makes a new one.
    rpkTooltip = nullptr;
}

// ---- Buying -----------------------------------------------------------------------------------------

void CHairShopFrameWork::ConfirmPurchase()
{
    bool bChanged = false;
    const uint8_t ucIndex = CouponIndexOf(m_aucShape, m_aucStart, bChanged);
    if (!bChanged)
    {
        ShowBox(1, GetTextByHash(kTextNothingChanged), 0);
        return;
    }
    // The index comes from a grade byte in a table and may exceed the coupon list, so it is
    // checked before it is used as a position.
    if (ucIndex >= kCouponCount)
        return;
    const bool bGender = Shape::GenderOf(m_aucShape[0]) != Shape::GenderOf(m_aucStart[0]);
    // The last coupon is left out of the search unless the gender changes, so an ordinary change
    // never spends it.
    const size_t uiBound = bGender ? kCouponCount : kCouponCount - 1;
    size_t uiFound = kCouponCount;
    // A higher coupon may pay when the exact one is missing. If the change needs index 0, coupon 0
    // has a count of 0 and coupon 1 a count of 3, then coupon 1 is offered, provided it lies below
    // the bound.
    for (size_t i = ucIndex; i < uiBound; ++i)
        if (m_akCoupons[i].usCount > 0)
        {
            uiFound = i;
            break;
        }
    // The id is stored signed, so it is cast before the comparison: -1 becomes 0xFFFF, which
    // stands for no item here.
    if (uiFound == kCouponCount || static_cast<uint16_t>(m_akCoupons[uiFound].sItemId) == 0xFFFF)
    {
        ShowBox(1, GetTextByHash(kTextNoCoupon), 0);
        return;
    }
    const ItemInfoTable* pkItems = ItemInfoTable::GetInstance();
    if (pkItems == nullptr)
        return;
    // The cast keeps large ids positive: 40000 is stored as -25536 and becomes 40000 again.
    ByteReader kReader = pkItems->GetReaderById(static_cast<uint16_t>(m_akCoupons[uiFound].sItemId));
    ItemInfoRow kItem;
    if (kReader.Size() == 0 || !ItemInfoRow::Read(kReader, kItem))
        return;
    const std::string kName(kItem.m_kName);
    char acText[512];
    FormatTemplateText(acText, sizeof(acText), GetTextByHash(kTextPayWith), {UiFormatArg(kName.c_str())});
    // Remembered for the answer to the purchase, which lowers the count of this coupon. It can
    // differ from the index that CouponIndexOf gave.
    m_ucPayingCoupon = static_cast<uint8_t>(uiFound);
    ShowBox(2, acText, MSG_BUY_CONFIRMED);
}

void CHairShopFrameWork::SendPurchase()
{
    if (m_pkSession == nullptr)
        return;
    m_pkSession->AppendOpcode(MakeOpcode(kDeptCharacter, hsd::kHairShopReq));
    // The four shape bytes are the whole payload. The coupon picked in ConfirmPurchase is not part
    // of it and serves only the count kept here.
    m_pkSession->EndPacket(m_aucShape, 4);
}

void CHairShopFrameWork::RequestLeave()
{
    // At most one request per visit, however often the button is pressed; OnEnter clears the flag.
    // The state does not change here but when the character list arrives.
    if (m_bLeaveSent)
        return;
    m_bLeaveSent = true;
    if (m_pkSession == nullptr)
        return;
    const uint8_t ucReserved = 0;
    m_pkSession->AppendOpcode(MakeOpcode(kDeptAccount, hsd::kCharSelectReq));
    m_pkSession->EndPacket(&ucReserved, 1);
}

void CHairShopFrameWork::ShowBox(uint32_t uiStyle, const char* pcText, uintptr_t uiYesMessage)
{
    // The text goes through "%s" so that a percent sign in it is not read as a format. A null text
    // shows as an empty one.
    MessageWin* pkBox = ShowMessageWin(uiStyle, "%s", pcText != nullptr ? pcText : "");
    // A message of 0 means the box only informs. Otherwise the id travels in the first argument
    // and returns through OnFrameWorkMessage when the player says yes.
    if (pkBox == nullptr || uiYesMessage == 0)
        return;
    FrameWorkMessage kYes;
    kYes.auiArgs[0] = uiYesMessage;
    pkBox->SetButtonCommands(this, &kYes, nullptr);
}

// ---- Messages ---------------------------------------------------------------------------------------

int CHairShopFrameWork::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    if (iDepartment == kDeptAccount && iCommand == NC_ACCOUNT_CHARLIST_ACK)
        return On_NC_ACCOUNT_CHARLIST_ACK(rkPayload);
    if (iDepartment == kDeptAccount && iCommand == NC_ACCOUNT_RESULT_CMD)
        return On_NC_ACCOUNT_RESULT_CMD(rkPayload);
    if (iDepartment == kDeptCharacter && iCommand == hsd::kHairShopAck)
        return On_NC_CHARACTER_HAIRSHOP_ACK(rkPayload);
    if (iDepartment == kDeptCharacter && iCommand == hsd::kHairCouponAck)
        return On_NC_CHARACTER_HAIRCOUPON_ACK(rkPayload);
    return 0;
}

int CHairShopFrameWork::On_NC_ACCOUNT_CHARLIST_ACK(ByteReader& rkPayload)
{
    CharListAck kAck;
    if (!ReadCharListAck(rkPayload, kAck))
        return static_cast<int>(rkPayload.Size());
    // The account handle and the avatar list are stored before the switch, so that the character
    // selection finds them when it opens.
    LoginServerInfo::Instance().SetAccountHandle(kAck.usUserNumber);
    PlayerCharData::Get().SetAvatarList(kAck.kRecords.data(), kAck.kRecords.size(), kAck.iCount);
    if (m_pkSession != nullptr)
        m_pkSession->SendPing();
    SwitchTo(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    return static_cast<int>(rkPayload.Size());
}

int CHairShopFrameWork::On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (ReadResultCode(rkPayload, usCode) && usCode == hsd::kDuplicateLogin)
        LoginServerInfo::Instance().SetDisconnectNotice(true);
    return static_cast<int>(rkPayload.Size());
}

int CHairShopFrameWork::On_NC_CHARACTER_HAIRSHOP_ACK(ByteReader& rkPayload)
{
    uint16_t usResult = 0;
    if (!ReadResultCode(rkPayload, usResult))
        return static_cast<int>(rkPayload.Size());
    switch (usResult)
    {
    case kPurchaseOk:
    {
        ShowBox(1, GetTextByHash(kTextPurchased), 0);
        // The coupon that paid loses one (the search may have gone past the change's own index).
        if (m_ucPayingCoupon < kCouponCount && m_akCoupons[m_ucPayingCoupon].usCount > 0)
            --m_akCoupons[m_ucPayingCoupon].usCount;
        // Cleared so that a second success answer without a new confirmation takes no further
        // coupon.
        m_ucPayingCoupon = kNoCoupon;
        // The bought look becomes the starting look, so later changes are priced against it and
        // Revert returns to it.
        std::memcpy(m_aucStart, m_aucShape, 4);
        break;
    }
    case hsd::kResultFailedA:
    case hsd::kResultFailedB:
        // Calls the message window directly because ShowBox takes no number; the code follows the
        // text, as in "(4737)".
        ShowMessageWin(1, "%s(%d)", GetTextByHash(kTextPurchaseFailed), static_cast<int>(usResult));
        break;
    case hsd::kResultNoCoupon: ShowBox(1, GetTextByHash(kTextNoCoupon), 0); break;
    case hsd::kResultRefused:
        ShowMessageWin(1, "%s(%d)", GetTextByHash(kTextPurchaseRefused), static_cast<int>(usResult));
        break;
    case hsd::kResultOther: ShowBox(1, GetTextByHash(kTextPurchaseOther), 0); break;
    default: break;
    }
    return static_cast<int>(rkPayload.Size());
}

bool CHairShopFrameWork::ReadHairCouponAck(ByteReader& rkPayload, uint16_t& rusResult,
                                           std::array<Coupon, kCouponCount>& rkOut)
{
    // The payload is the result code, then an item id and a count of 16 bits each for every
    // coupon. The order of the list is the index CouponIndexOf works with.
    const uint16_t usResult = rkPayload.U16();
    std::array<Coupon, kCouponCount> akCoupons{};
    for (Coupon& rkCoupon : akCoupons)
    {
        rkCoupon.sItemId = static_cast<int16_t>(rkPayload.U16());
        rkCoupon.usCount = rkPayload.U16();
    }
    // Checked once after all reads. The values sit in locals until then, so a short payload leaves
    // the caller's result and list untouched.
    if (!rkPayload.Ok())
        return false;
    rusResult = usResult;
    rkOut = akCoupons;
    return true;
}

int CHairShopFrameWork::On_NC_CHARACTER_HAIRCOUPON_ACK(ByteReader& rkPayload)
{
    uint16_t usResult = 0;
    std::array<Coupon, kCouponCount> akCoupons{};
    // A short list changes nothing; a refused one neither.
    if (ReadHairCouponAck(rkPayload, usResult, akCoupons) && usResult == kCouponListOk)
        m_akCoupons = akCoupons;
    return static_cast<int>(rkPayload.Size());
}

void CHairShopFrameWork::OnFrameWorkMessage(uintptr_t uiId, uintptr_t, uintptr_t)
{
    switch (uiId)
    {
    case MSG_TO_ACCOUNT: SwitchTo(GetFrameWorkId(kAccountFrameWork), nullptr); break;
    case MSG_BUY_CONFIRMED:
        // A change of gender needs a second yes, so it opens another box instead of sending at
        // once.
        if (Shape::GenderOf(m_aucShape[0]) == Shape::GenderOf(m_aucStart[0]))
            SendPurchase();
        else
            ShowBox(2, GetTextByHash(kTextGenderChange), MSG_GENDER_CONFIRMED);
        break;
    case MSG_GENDER_CONFIRMED:
    {
        // Works out the first looks without leaving them in the shape. The arrays start equal;
        // ChooseFirstLooks writes into m_aucShape, and the second swap moves that result to
        // aucFirst and gives the shape its former bytes back. This matters because SetHair and
        // SetHairColor return early when the value equals the shape, so with the new bytes already
        // in place the model would not change.
        uint8_t aucFirst[4];
        std::memcpy(aucFirst, m_aucShape, 4);
        std::swap(aucFirst, m_aucShape);
        ChooseFirstLooks();
        std::swap(aucFirst, m_aucShape);
        SetHair(aucFirst[1]);
        SetHairColor(aucFirst[2]);
        SetFace(aucFirst[3]);
        // Sent last, since it transmits m_aucShape as the three setters leave it.
        SendPurchase();
        break;
    }
    case MSG_QUIT:
        NetworkManager::Instance().CloseAllSessions();
        PgFrameWorkManager::Instance().RequestQuit(0);
        break;
    default: break;
    }
}

void InstallHairShopFrameWork()
{
    // The window classes are registered by name here, and CreateWindows later asks for them by
    // those names, so this must run before the state is entered.
    RegisterHairShopWindows();
    SetFrameWorkCreator(kHairShopFrameWork, [] { return std::unique_ptr<PgFrameWork>(new CHairShopFrameWork()); });
}
