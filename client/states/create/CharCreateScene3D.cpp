/*
 * Assembles the 3-D stage of character creation out of model files, animates it, and draws it
 * along with a separate off-screen picture of the face. BuildScene has to succeed first, because
 * LoadCards and CreatePreviews hang their objects under the root it makes. Scene objects are
 * reference-counted in one Scene record, while the two previews are raw pointers registered with
 * the character manager, so teardown takes them out by hand. CreatePreviews fills in the four-byte
 * appearance record; after that the record flows only from the caller into the previews, and a
 * rebuilt face preview also yields a new face camera. UpdateCards advances the animation and keeps
 * the time from which a class effect later starts.
 */
#include "client/states/create/CharCreateScene3D.h"
#include "client/characters/model/CharSceneHelpers.h"

#include "client/app/helpers/FormatText.h"
#include "client/app/helpers/RenderToTexture.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/states/select/AppearanceLists.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/scene/ScenePick.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/ToonShading.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "client/states/FrontEndHelpers.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/texture/NiRenderedTexture.h"

#include <cmath>
#include <vector>

namespace char_create_scene
{
// Joined under the menu folder (the path helper refuses a name that starts at the root).
constexpr char kBackgroundScene[] = "CharCreate\\CreatBack.nif";
// The two card paths differ only in the case of a folder name. LoadCards uses the first and
// ReloadCards the second.
constexpr char kCardFileOnEnter[] = "charcreate\\Effects\\card.kfm";
constexpr char kCardFileOnReset[] = "charcreate\\effects\\card.kfm";
// The position in this table is the effect slot, so the order has to agree with EffectSlot: entry
// 4 is the female Fighter, entry 5 the male one.
constexpr const char* kEffectFiles[CharCreateScene3D::kEffectCount] = {
    "charcreate\\Effects\\Effect_Archer_F.nif", "charcreate\\Effects\\Effect_Archer_M.nif",
    "charcreate\\Effects\\Effect_Cleric_F.nif", "charcreate\\Effects\\Effect_Cleric_M.nif",
    "charcreate\\Effects\\Effect_Fighter_F.nif", "charcreate\\Effects\\Effect_Fighter_M.nif",
    "charcreate\\Effects\\Effect_Mage_F.nif", "charcreate\\Effects\\Effect_Mage_M.nif"};
// The effects' update order: Fighter, Cleric, Archer, Mage, female before male.
constexpr int32_t kEffectUpdateOrder[CharCreateScene3D::kEffectCount] = {4, 5, 2, 3, 0, 1, 6, 7};
constexpr uint32_t kVisibleSetBlock = 1024;
constexpr uint8_t kPreviewKind = 2;

// A preview character from the shape record: its body of the creation screen assembled (the
// screen's own poses), standing at the origin facing -y and registered with the character
// manager. Null when no body can be had.
Char* CreatePreviewChar(const uint8_t (&aucShape)[4])
{
    // Until Register runs, this function is the only holder of the object. A failed assembly
    // therefore deletes it here, and the manager never gets to know a character without a body.
    auto* pkChar = new PreviewChar();
    pkChar->GetModel().SetBaseAppearance(aucShape);
    if (!pkChar->AssembleModel(true, CharResourceCache::BODY_CREATE))
    {
        delete pkChar;
        return nullptr;
    }
    pkChar->SetAlwaysInView(true);
    pkChar->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, -1.0f, 0.0f));
    CharMgr::Get().Register(pkChar, false);
    return pkChar;
}

// The character rebuilt from the record (class, gender, hair, colour, face).
bool RebuildPreview(Char* pkChar, const uint8_t (&aucShape)[4])
{
    // ApplyShape tests only the main preview before it passes both on, so a null face preview is
    // caught here and reported as not rebuilt.
    if (pkChar == nullptr)
        return false;
    // AssembleModel takes no shape argument, so the record has to be in the model before the call;
    // otherwise the former appearance would be assembled again.
    pkChar->GetModel().SetBaseAppearance(aucShape);
    return pkChar->AssembleModel(true, CharResourceCache::BODY_CREATE);
}
} // namespace char_create_scene

namespace ccs = char_create_scene;

// The engine objects of one scene, kept behind a pointer so that the header gets by with forward
// declarations. The destructor assigns an empty Scene over it, which drops all these references in
// one step.
struct CharCreateScene3D::Scene
{
    NiRefPtr<NiNode> spRoot;
    NiRefPtr<NiNode> spCardRoot;
    NiRefPtr<NiNode> spLightRoot;
    NiRefPtr<NiCamera> spCamera;
    NiRefPtr<NiNode> spAvatarNode;
    NiRefPtr<NiNode> spFaceNode;
    NiRefPtr<NiSequenceDirector> spCards;
    // The cloned object attached under the root, kept so that the next rebuild can detach it.
    // spFaceCamera is the camera found within this same object, so the two are replaced together.
    NiRefPtr<NiAVObject> spFaceCameraObject;
    NiRefPtr<NiCamera> spFaceCamera;
};

// The table holds the female slot of each class, and the male file sits directly behind it. Class
// 2 with bMale gives 0 + 1 = 1, Effect_Archer_M.nif; class 0 without it gives 4,
// Effect_Fighter_F.nif.
int32_t CharCreateScene3D::EffectSlot(int32_t iClassIndex, bool bMale)
{
    constexpr int32_t aiFemaleSlot[4] = {4, 2, 0, 6};
    if (iClassIndex < 0 || iClassIndex >= 4)
        return -1;
    return aiFemaleSlot[iClassIndex] + (bMale ? 1 : 0);
}

CharCreateScene3D::CharCreateScene3D() : m_spScene(std::make_unique<Scene>())
{
}

// The order matters. The face renderer was handed the scene root and the face camera, so it goes
// before them. The previews are removed while the avatar and face nodes still exist, because
// RemovePreviews detaches the models from those nodes. The scene's own references are dropped
// last.
CharCreateScene3D::~CharCreateScene3D()
{
    m_spFaceRenderer.reset();
    m_spPick.reset();
    // The world's outline width and the camera in force before the previews come back.
    m_kToonHold.Release();
    RemovePreviews();
    for (auto& spEffect : m_aspEffects)
        spEffect.reset();
    *m_spScene = Scene();
}

void CharCreateScene3D::RemovePreviews()
{
    // Removed one by one: the manager's RemoveAll spares its first entry, which is a preview when
    // no main character exists. A preview the manager no longer holds is gone already (the
    // manager is released before the states at shut-down) and is not touched.
    CharMgr& kChars = CharMgr::Get();
    if (m_pkMain != nullptr && kChars.Contains(m_pkMain) != nullptr)
    {
        // Detached before the manager removes the character, so that the node does not keep
        // drawing a model whose character is gone.
        if (m_spScene->spAvatarNode)
            m_spScene->spAvatarNode->DetachChild(m_pkMain->GetRoot());
        kChars.Remove(m_pkMain);
    }
    if (m_pkFace != nullptr && kChars.Contains(m_pkFace) != nullptr)
    {
        if (m_spScene->spFaceNode)
            m_spScene->spFaceNode->DetachChild(m_pkFace->GetRoot());
        kChars.Remove(m_pkFace);
    }
    // Cleared whether or not the manager still held them. A second call then does nothing, and
    // methods that test these pointers treat the previews as absent.
    m_pkMain = nullptr;
    m_pkFace = nullptr;
}

// ---- Building ------------------------------------------------------------------------------------

bool CharCreateScene3D::BuildScene()
{
    // The three nodes are set before anything is loaded and stay set when a later step fails. A
    // non-null root therefore does not prove that the scene was built; the return value does.
    Scene& s = *m_spScene;
    s.spRoot = new NiNode();
    s.spCardRoot = new NiNode();
    s.spLightRoot = new NiNode();

    AttachFigureLights(s.spLightRoot.get(), 0.58f);

    NiRefPtr<NiNode> spBackground = LoadNifObjectsAsNode(MakePath(GetResMenuPath(), ccs::kBackgroundScene));
    if (!spBackground)
        return false;
    NiCamera* pkCamera = nullptr;
    // The camera stays in the background's tree, so updates of the root reach it as well. The
    // reference stored below only keeps it at hand for picking, drawing and the outline hold.
    if (!FindFirstCamera(spBackground.get(), pkCamera) || pkCamera == nullptr)
        return false;
    s.spCamera = pkCamera;

    // Both nodes are filled in by the call and may stay null without failing the build. It runs
    // before the root's updates, so these cover whatever arrangement it leaves.
    TakeFigureNodes(spBackground.get(), s.spLightRoot.get(), s.spAvatarNode, s.spFaceNode);

    // Everything attached under the card root later inherits this scale: a card modelled 100 units
    // wide stands 100 * 0.18 = 18 units wide in the scene.
    s.spCardRoot->SetScale(kCardRootScale);
    s.spRoot->AttachChild(spBackground.get());
    s.spRoot->AttachChild(s.spCardRoot.get());
    s.spRoot->AttachChild(s.spLightRoot.get());
    // Properties and lights are inherited down the tree, so they are pushed down again once the
    // children are attached. The final Update computes the world transforms that culling, drawing
    // and picking work from.
    s.spRoot->UpdateProperties();
    s.spRoot->UpdateEffects();
    s.spRoot->Update(0.0f, true);
    m_spPick = std::make_unique<ScenePick>();
    return true;
}

// Replaces the card set and its director. The old model leaves the card root first, or it would
// stay in the scene beside the new one. After a failed load there are no cards at all, not the
// former ones. The scene root is used without a test, so callers check it beforehand.
bool CharCreateScene3D::CreateCardDirector(const char* pcFile)
{
    Scene& s = *m_spScene;
    if (s.spCards)
    {
        if (NiAVObject* pkOld = s.spCards->GetSceneRoot())
            s.spCardRoot->DetachChild(pkOld);
        s.spCards = nullptr;
    }
    s.spCards = NiSequenceDirector::CreateFromKfm(MakePath(GetResMenuPath(), pcFile), false, true);
    // A director without a model is dropped as well, so one that is kept had a scene root to
    // attach when it was stored.
    if (!s.spCards || s.spCards->GetSceneRoot() == nullptr)
    {
        s.spCards = nullptr;
        return false;
    }
    NiAVObject* pkCards = s.spCards->GetSceneRoot();
    s.spCardRoot->AttachChild(pkCards);
    // Hidden until the state restarts the cards.
    pkCards->SetAppCulled(true);
    s.spRoot->UpdateProperties();
    s.spRoot->UpdateEffects();
    s.spRoot->Update(0.0f, true);
    return true;
}

bool CharCreateScene3D::LoadCards()
{
    if (!m_spScene->spRoot || !CreateCardDirector(ccs::kCardFileOnEnter))
        return false;
    for (int32_t i = 0; i < kEffectCount; ++i)
    {
        NiRefPtr<NiNode> spEffect;
        if (!LoadNifRoot(MakePath(GetResMenuPath(), ccs::kEffectFiles[i]), spEffect) || !spEffect)
            return false;
        // Effects are played under the scene root and not under the card root, so they do not
        // inherit the card scale and need it set on themselves.
        spEffect->SetScale(kCardRootScale);
        // Slots fill in file order. If the file for i = 3 cannot be loaded, slots 0 to 2 stay
        // filled and the method returns false.
        m_aspEffects[i] = std::make_unique<OneShotNifAnim>(spEffect.get());
    }
    return true;
}

bool CharCreateScene3D::CreatePreviews(uint8_t (&aucShape)[4])
{
    // The caller's record is written here, not read: the starting appearance goes into it before
    // both previews are built from it, so record and figures agree from the beginning.
    Scene& s = *m_spScene;
    if (!s.spRoot)
        return false;
    // The previews' outlines are sized by the distance from the scene camera, thinner than in
    // the world.
    m_kToonHold.Take(s.spCamera.get(), kOutlineWidth);
    for (NiNode* pkNode : {s.spAvatarNode.get(), s.spFaceNode.get()})
        if (pkNode != nullptr)
            pkNode->SetScale(kPreviewNodeScale);

    std::vector<int32_t> kHairs;
    BuildHairList(1, 1, 0, kHairs);
    aucShape[0] = 133;
    // The first listed hair is the starting one. An empty list gives 0, so the vector is never
    // indexed when it has no entries.
    aucShape[1] = kHairs.empty() ? 0 : static_cast<uint8_t>(kHairs[0]);
    aucShape[2] = 0;
    aucShape[3] = 0;

    CharResourceCache::Get().Clear();
    m_pkMain = ccs::CreatePreviewChar(aucShape);
    // A failure here or at the face preview ends the method early. A main preview that was already
    // made stays registered, and the destructor removes it.
    if (m_pkMain == nullptr)
        return false;
    m_pkMain->SetKind(ccs::kPreviewKind);
    m_pkFace = ccs::CreatePreviewChar(aucShape);
    if (m_pkFace == nullptr)
        return false;
    m_pkFace->SetKind(ccs::kPreviewKind);
    NiNode* pkFaceModel = m_pkFace->GetRoot();
    pkFaceModel->Update(0.0f, true);
    // The face preview goes under its node at once, while the main one is only updated on its own
    // and stays off the avatar node until AttachMainModel(true). The model is updated again after
    // attaching because its world transforms now depend on the node's scale of 1.5.
    if (s.spFaceNode)
    {
        s.spFaceNode->AttachChild(pkFaceModel);
        m_pkFace->Update(0.0f);
        pkFaceModel->Update(0.0f, true);
        s.spFaceNode->UpdateEffects();
        s.spFaceNode->UpdateProperties();
    }
    m_pkMain->Update(0.0f);
    m_pkMain->GetRoot()->Update(0.0f, true);
    if (s.spAvatarNode)
    {
        s.spAvatarNode->UpdateEffects();
        s.spAvatarNode->UpdateProperties();
    }

    // The face view draws the whole scene through the face camera; no camera until the first
    // class change builds one.
    m_spFaceRenderer = RenderToTexture::Create(NiRenderer::GetCurrent(), kFaceTextureExponent);
    // Having no render target does not fail the method; RenderFaceView then returns null. The
    // exponent 8 stands for 2^8 = 256 texels a side.
    if (m_spFaceRenderer)
    {
        m_spFaceRenderer->SetCamera(nullptr);
        m_spFaceRenderer->SetBackground(NiColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        m_spFaceRenderer->SetScene(s.spRoot.get());
    }
    return true;
}

// ---- Cards ----------------------------------------------------------------------------------------

void CharCreateScene3D::UpdateCards(float fTime)
{
    // The time is kept even when there are no cards, since PlayClassEffect starts effects from it.
    // The director advances before the root's update; the other way round, the root would be
    // updated with the director's previous state.
    m_fLastTime = fTime;
    Scene& s = *m_spScene;
    if (s.spCards)
        s.spCards->Update(fTime);
    if (s.spRoot)
        s.spRoot->Update(fTime, true);
}

// A missing director or sequence counts as not done, the opposite of IsMainSequenceDone, so a
// caller that waits for a card that is not there goes on waiting. With an end key at 2.0, a last
// time of 1.9 gives false and 2.0 gives true.
bool CharCreateScene3D::IsCardSequenceDone(int32_t iSequenceId)
{
    NiSequenceDirector* pkCards = m_spScene->spCards.get();
    NiControllerSequence* pkSequence = pkCards != nullptr ? pkCards->FindSequence(iSequenceId) : nullptr;
    return pkSequence != nullptr && pkSequence->GetLastTime() >= pkSequence->GetEndKeyTime();
}

void CharCreateScene3D::SetCardTarget(int32_t iSequenceId)
{
    if (m_spScene->spCards)
        m_spScene->spCards->SetTargetSequence(iSequenceId);
}

void CharCreateScene3D::RestartCards()
{
    NiSequenceDirector* pkCards = m_spScene->spCards.get();
    if (pkCards == nullptr)
        return;
    // The director is handed the root it already has, so no other model comes in. The target is
    // set after this call and is sequence 0. Visibility is not touched here; that is the job of
    // ShowCards.
    pkCards->ChangeModelRoot(pkCards->GetSceneRoot());
    pkCards->SetTargetSequence(0);
}

void CharCreateScene3D::ShowCards(bool bVisible)
{
    // The flag is the inverse of visibility. Culled cards are left out of drawing, but UpdateCards
    // still advances their director.
    if (m_spScene->spCards && m_spScene->spCards->GetSceneRoot() != nullptr)
        m_spScene->spCards->GetSceneRoot()->SetAppCulled(!bVisible);
}

void CharCreateScene3D::ReloadCards()
{
    // The result is not passed on. If the reload fails, the director is null, so the other card
    // methods do nothing or report false. Reloaded cards start hidden, like those of the first
    // load.
    if (m_spScene->spRoot)
        CreateCardDirector(ccs::kCardFileOnReset);
}

bool CharCreateScene3D::PickCard(int32_t iPixelX, int32_t iPixelY, std::string& rkName)
{
    Scene& s = *m_spScene;
    // The pixel becomes a ray from the scene camera, and only the tree under the card root is
    // tested against it. The background and the figures can thus neither be hit nor cover a card.
    if (!s.spCamera || !s.spCardRoot || !m_spPick)
        return false;
    NiPoint3 kOrigin, kDirection;
    if (!s.spCamera->WindowPointToRay(iPixelX, iPixelY, kOrigin, kDirection))
        return false;
    m_spPick->Init();
    m_spPick->SetTarget(s.spCardRoot.get());
    const bool bHit = m_spPick->PickRay(kOrigin, kDirection);
    NiAVObject* pkHit = bHit ? m_spPick->GetResultObject(0) : nullptr;
    // The target is released on a hit and on a miss alike, so the picker does not hold on to the
    // card tree between clicks. The hit object is read out before that.
    m_spPick->SetTarget(nullptr);
    if (pkHit == nullptr)
        return false;
    // On a miss rkName keeps its old content, and a hit on a nameless object returns true with an
    // empty name. The caller has to look at the result before the name.
    const char* pcName = pkHit->GetName();
    rkName = pcName != nullptr ? pcName : "";
    return true;
}

// ---- Class effects ------------------------------------------------------------------------------

void CharCreateScene3D::PlayClassEffect(int32_t iClassIndex, bool bMale)
{
    const int32_t iSlot = EffectSlot(iClassIndex, bMale);
    // The sign test comes first because the slot is then used as an array index. An unknown class,
    // an effect that is not loaded or a missing root makes the call do nothing.
    if (iSlot < 0 || !m_aspEffects[iSlot] || !m_spScene->spRoot)
        return;
    m_aspEffects[iSlot]->Play(m_spScene->spRoot.get(), m_fLastTime);
}

void CharCreateScene3D::UpdateClassEffects(float fTime)
{
    // Every loaded effect is updated, not just the one played last. The table names each of the
    // eight slots once; a slot left out of it would never advance.
    for (int32_t iSlot : ccs::kEffectUpdateOrder)
        if (m_aspEffects[iSlot])
            m_aspEffects[iSlot]->Update(fTime);
}

// ---- Previews --------------------------------------------------------------------------------------

uint8_t CharCreateScene3D::GetMainClassId() const
{
    return m_pkMain != nullptr ? m_pkMain->GetModel().GetClassId() : 0;
}

void CharCreateScene3D::PlayMainSequence(int32_t iSequenceId)
{
    if (m_pkMain != nullptr)
        m_pkMain->PlaySequence(iSequenceId, true);
}

void CharCreateScene3D::PlayFaceSequence(int32_t iSequenceId)
{
    if (m_pkFace != nullptr)
        m_pkFace->PlaySequence(iSequenceId, true);
}

bool CharCreateScene3D::IsMainSequenceDone(int32_t iSequenceId)
{
    NiSequenceDirector* pkBody = m_pkMain != nullptr ? m_pkMain->GetBody() : nullptr;
    NiControllerSequence* pkSequence = pkBody != nullptr ? pkBody->FindSequence(iSequenceId) : nullptr;
    return pkSequence == nullptr || pkSequence->GetLastTime() >= pkSequence->GetEndKeyTime();
}

void CharCreateScene3D::EquipOnMain(uint16_t usItemId)
{
    // The item goes on the main preview alone, so the face preview and the picture taken of it
    // stay as they were.
    if (m_pkMain != nullptr)
        m_pkMain->GetModel().EquipByIdPlain(usItemId);
}

void CharCreateScene3D::AttachMainModel(bool bAttach)
{
    NiNode* pkAvatar = m_spScene->spAvatarNode.get();
    if (m_pkMain == nullptr || pkAvatar == nullptr)
        return;
    NiNode* pkModel = m_pkMain->GetRoot();
    if (!bAttach)
    {
        pkAvatar->DetachChild(pkModel);
        return;
    }
    // The parent test makes a repeated attach harmless. The updates below run in either case, so a
    // model that was already attached still picks up current lights, properties and transforms.
    if (pkModel->GetParent() != pkAvatar)
        pkAvatar->AttachChild(pkModel);
    pkAvatar->UpdateProperties();
    pkAvatar->UpdateEffects();
    pkAvatar->Update(0.0f, true);
}

void CharCreateScene3D::ApplyShape(const uint8_t (&aucShape)[4])
{
    if (m_pkMain == nullptr)
        return;
    // The main model is left detached after the rebuild, so AttachMainModel(true) has to follow
    // before it can be seen again.
    if (m_spScene->spAvatarNode)
        m_spScene->spAvatarNode->DetachChild(m_pkMain->GetRoot());
    ccs::RebuildPreview(m_pkMain, aucShape);
    // The face camera is cloned out of the face body, so a new body calls for a new clone. If this
    // rebuild fails, the former camera copy stays in use.
    if (ccs::RebuildPreview(m_pkFace, aucShape))
    {
        if (m_spScene->spFaceNode)
        {
            m_spScene->spFaceNode->UpdateProperties();
            m_spScene->spFaceNode->UpdateEffects();
        }
        BuildFaceCamera();
    }
}

void CharCreateScene3D::ApplyFace(const uint8_t (&aucShape)[4])
{
    if (m_pkMain == nullptr)
        return;
    for (Char* pkChar : {m_pkMain, m_pkFace})
        if (pkChar != nullptr)
        {
            // The whole record is stored, but only the face is then applied to the standing model.
            // Nothing is assembled anew, so neither the attachment nor the face camera has to be
            // redone.
            pkChar->GetModel().SetBaseAppearance(aucShape);
            pkChar->GetModel().ApplyFace();
        }
}

void CharCreateScene3D::ApplyHairAndColor(const uint8_t (&aucShape)[4])
{
    if (m_pkMain == nullptr)
        return;
    for (Char* pkChar : {m_pkMain, m_pkFace})
        if (pkChar != nullptr)
        {
            // The colour is set after the hair so that it also applies to the hair just put on,
            // although the caller may have changed only the hair byte.
            pkChar->GetModel().SetHair(aucShape[1]);
            pkChar->GetModel().SetHairColor(aucShape[2]);
        }
}

void CharCreateScene3D::ApplyHairColor(const uint8_t (&aucShape)[4])
{
    if (m_pkMain == nullptr)
        return;
    for (Char* pkChar : {m_pkMain, m_pkFace})
        if (pkChar != nullptr)
            pkChar->GetModel().SetHairColor(aucShape[2]);
}

// Makes a free-standing copy of the face preview's camera. The camera's world position and
// rotation are taken, the object is cloned, and the clone goes under the scene root with those
// values. Turning the face node then turns the head in front of a camera that stands still. Each
// early return leaves the former copy in place.
void CharCreateScene3D::BuildFaceCamera()
{
    Scene& s = *m_spScene;
    if (m_pkFace == nullptr || !s.spRoot)
        return;
    NiAVObject* pkObject = m_pkFace->GetRoot()->FindObjectByName(FormatText("Haduri%02d", 1));
    NiCamera* pkFound = nullptr;
    if (pkObject == nullptr || !FindFirstCamera(pkObject, pkFound) || pkFound == nullptr)
        return;
    // From the face node down: a rebuilt body's bones have no world transforms yet.
    if (m_spScene->spFaceNode && m_pkFace->GetRoot()->GetParent() == m_spScene->spFaceNode.get())
        m_spScene->spFaceNode->Update(0.0f, true);
    else
        m_pkFace->GetRoot()->Update(0.0f, true);
    pkObject->Update(0.0f, true);
    const NiMatrix3x3 kRotate = pkObject->GetWorldRotate();
    const NiPoint3 kTranslate = pkObject->GetWorldTranslate();

    // Clone returns the general object type, so the kind is checked before the cast. The smart
    // pointer holds the clone from here on, which frees it if one of the following tests returns
    // early.
    NiObject* pkCopyObject = pkObject->Clone();
    NiRefPtr<NiAVObject> spCopy(pkCopyObject != nullptr && IsKindOf(&NiAVObject::ms_kTypeRecord, pkCopyObject)
                                    ? static_cast<NiAVObject*>(pkCopyObject)
                                    : nullptr);
    NiCamera* pkCamera = nullptr;
    // The camera is looked up again inside the copy. The one found earlier belongs to the preview
    // and would go on turning with it.
    if (!spCopy || !FindFirstCamera(spCopy.get(), pkCamera) || pkCamera == nullptr)
        return;

    // The face picture's proportions with the frustum's own height.
    NiViewFrustum kFrustum = pkCamera->GetViewFrustum();
    // Only the height is kept, and the view is centred. With top 0.4, bottom -0.2 and a picture of
    // 100 x 200, the height is 0.6 and the width 0.6 * 100 / 200 = 0.3, so the sides lie at -0.15
    // and 0.15, top and bottom at 0.3 and -0.3. Without a picture height the view is square, which
    // also avoids dividing by zero.
    const float fHeight = kFrustum.m_fTop - kFrustum.m_fBottom;
    const float fWidth = m_iFaceHeight > 0 ? fHeight * static_cast<float>(m_iFaceWidth) / static_cast<float>(m_iFaceHeight)
                                           : fHeight;
    kFrustum.m_fLeft = -fWidth / 2.0f;
    kFrustum.m_fRight = fWidth / 2.0f;
    kFrustum.m_fTop = fHeight / 2.0f;
    kFrustum.m_fBottom = -fHeight / 2.0f;
    pkCamera->SetFrustum(kFrustum);

    // An earlier copy is taken out of the scene: only the last one drives the face view.
    if (s.spFaceCameraObject)
        s.spRoot->DetachChild(s.spFaceCameraObject.get());
    // The root has no transform of its own, so world values serve as local ones beneath it. The
    // face node's scale is already contained in the position, hence the scale of 1.
    spCopy->SetTranslate(kTranslate);
    spCopy->SetRotate(kRotate);
    spCopy->SetScale(1.0f);
    s.spRoot->AttachChild(spCopy.get());
    s.spRoot->Update(0.0f, true);
    s.spFaceCameraObject = spCopy;
    s.spFaceCamera = pkCamera;
    // Before the first successful pass the renderer has no camera, and RenderFaceView returns
    // null.
    if (m_spFaceRenderer)
        m_spFaceRenderer->SetCamera(pkCamera);
}

void CharCreateScene3D::Turn(float fAngle)
{
    Scene& s = *m_spScene;
    if (m_pkMain == nullptr || m_pkMain->GetRoot() == nullptr || !s.spAvatarNode)
        return;
    NiMatrix3x3 kStep;
    kStep.FromZAngle(fAngle);
    // The step is multiplied onto the current rotation, so calls add up: two turns by 0.1 make
    // 0.2. The face node is given the avatar's result instead of a step of its own, which keeps
    // both figures at the same angle. The turn reaches the world transforms with the next update
    // of the root.
    const NiMatrix3x3 kRotate = s.spAvatarNode->GetRotate().TimesMatrix(kStep);
    s.spAvatarNode->SetRotate(kRotate);
    if (s.spFaceNode)
        s.spFaceNode->SetRotate(kRotate);
}

void CharCreateScene3D::ResetRotation()
{
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    for (NiNode* pkNode : {m_spScene->spAvatarNode.get(), m_spScene->spFaceNode.get()})
        if (pkNode != nullptr)
            pkNode->SetRotate(kIdentity);
}

NiTexture* CharCreateScene3D::RenderFaceView()
{
    // Null is an ordinary result until ApplyShape has built a face camera, so callers have to
    // expect it. The texture comes from the renderer, which this scene owns and destroys first.
    if (!m_spFaceRenderer || !m_spScene->spFaceCamera)
        return nullptr;
    if (!m_spFaceRenderer->Render())
        return nullptr;
    return m_spFaceRenderer->GetTexture();
}

void CharCreateScene3D::SetFacePictureSize(int32_t iWidth, int32_t iHeight)
{
    // The size is only stored. It shapes the frustum the next time BuildFaceCamera runs, so it has
    // to be set before ApplyShape to affect that camera.
    m_iFaceWidth = iWidth;
    m_iFaceHeight = iHeight;
}

void CharCreateScene3D::Draw()
{
    Scene& s = *m_spScene;
    if (!s.spCamera || !s.spRoot)
        return;
    // The culler keeps a pointer to the visible set, so the set is declared first and destroyed
    // last. Both are local, and nothing collected for one frame carries over to the next.
    NiVisibleSet kVisible(ccs::kVisibleSetBlock, ccs::kVisibleSetBlock);
    NiSceneCuller kCuller(&kVisible);
    CullAndDrawScene(s.spCamera.get(), s.spRoot.get(), kCuller, &kVisible);
}

// ---- Views -------------------------------------------------------------------------------------------

NiNode* CharCreateScene3D::GetRoot() const { return m_spScene->spRoot.get(); }
NiCamera* CharCreateScene3D::GetCamera() const { return m_spScene->spCamera.get(); }
NiNode* CharCreateScene3D::GetCardRoot() const { return m_spScene->spCardRoot.get(); }
NiNode* CharCreateScene3D::GetLightRoot() const { return m_spScene->spLightRoot.get(); }
NiNode* CharCreateScene3D::GetAvatarNode() const { return m_spScene->spAvatarNode.get(); }
NiNode* CharCreateScene3D::GetFaceNode() const { return m_spScene->spFaceNode.get(); }
NiSequenceDirector* CharCreateScene3D::GetCardDirector() const { return m_spScene->spCards.get(); }
NiCamera* CharCreateScene3D::GetFaceCamera() const { return m_spScene->spFaceCamera.get(); }
NiAVObject* CharCreateScene3D::GetFaceCameraObject() const { return m_spScene->spFaceCameraObject.get(); }

const OneShotNifAnim* CharCreateScene3D::GetEffect(int32_t iSlot) const
{
    // Null stands for a slot outside 0 to 7 as well as for one whose effect is not loaded.
    return iSlot >= 0 && iSlot < kEffectCount ? m_aspEffects[iSlot].get() : nullptr;
}

uint32_t CharCreateScene3D::GetLoadedEffectCount() const
{
    uint32_t uiCount = 0;
    for (const auto& spEffect : m_aspEffects)
        uiCount += spEffect ? 1 : 0;
    return uiCount;
}
