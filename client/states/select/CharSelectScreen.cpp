/*
 * Runs the three-dimensional part of character selection: a background scene with one preview
 * figure for each occupied slot, and the poses, glow, fairy and name labels that respond to a
 * click. EnterCharSelectScreen makes the windows first, then builds the scene and the figures;
 * LeaveCharSelectScreen takes them down in reverse. Each frame Update handles the click, advances
 * figures and scene, and then moves fairy, pose and labels. The selected slot is not kept here but
 * in PlayerCharData, which the name box reads as well.
 */
#include "client/states/select/CharSelectScreen.h"
#include "client/characters/model/CharSceneHelpers.h"

#include "client/app/helpers/FormatText.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/select/CharSelectUi.h"
#include "client/states/select/CharSelectWindows.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/scene/ScenePick.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/ToonShading.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "client/states/FrontEndHelpers.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/nodes/NiSortAdjustNode.h"
#include "engine/core/scene/culling/NiVisibleSet.h"

#include <cmath>
#include <cstring>

namespace char_select_screen
{
constexpr char kSelBackgroundScene[] = "CharSelect\\selectBack.nif";
constexpr char kSelGlowScene[] = "CharSelect\\CharacterGlowall.nif";
constexpr char kSelFairyScene[] = "CharSelect\\fairy.nif";
constexpr size_t kSelAvatarName = 4;
// The byte at 115 is 1 when the avatar must be renamed before it can play.
constexpr size_t kSelAvatarMustRename = 115;
constexpr uint32_t kSelVisibleSetBlock = 1024;
constexpr float kSelWanderSpeed = 10.0f;
constexpr float kSelGoToSpeed = 15.0f;
// Stored as the selected slot while none is chosen.
constexpr uint8_t kSelNoSlot = 255;

// The avatar's name, terminated (16 bytes at most).
void AvatarName(const AvatarRecord& kRecord, char (&acOut)[17])
{
    // The field may be filled to its last byte, so the copy gets a terminator of its own.
    std::memcpy(acOut, kRecord.data() + kSelAvatarName, 16);
    acOut[16] = '\0';
}

// A preview character from an avatar record: its name, class and the four appearance bytes of
// the record (byte 40: base bits, class in bits 2-6, gender in bit 7; hair, hair colour, face),
// the equipment part list after them,
// its body of the given kind assembled (the selection screen's body carries the per-slot poses),
// placed and registered with the character manager. Null when no body can be had.
Char* CreatePreviewFromAvatar(const AvatarRecord& kRecord, const NiPoint3& kPosition, const NiPoint3& kHeading,
                              int32_t iBodyKind)
{
    auto* pkChar = new PreviewChar();
    char acName[17];
    AvatarName(kRecord, acName);
    pkChar->SetName(acName);
    // The record's shape bytes and the equipment it wears (from byte 44).
    if (!pkChar->InitForMap(kRecord) || !pkChar->AssembleModel(true, iBodyKind))
    {
        // Until Register the figure belongs to this function and is deleted here on failure.
        // Afterwards it is taken away through CharMgr::Remove instead.
        delete pkChar;
        return nullptr;
    }
    pkChar->SetAlwaysInView(true);
    pkChar->PlaceAt(kPosition, kHeading);
    CharMgr::Get().Register(pkChar, false);
    return pkChar;
}

// A plain pointer to the screen that HeldScreen owns; it is null whenever no screen is entered.
CharSelectScreen* g_pkScreen = nullptr;
} // namespace char_select_screen

using char_select_screen::AvatarName;
using char_select_screen::CreatePreviewFromAvatar;
using char_select_screen::g_pkScreen;
using char_select_screen::kSelAvatarMustRename;
using char_select_screen::kSelBackgroundScene;
using char_select_screen::kSelFairyScene;
using char_select_screen::kSelGlowScene;
using char_select_screen::kSelGoToSpeed;
using char_select_screen::kSelNoSlot;
using char_select_screen::kSelVisibleSetBlock;
using char_select_screen::kSelWanderSpeed;

// The scene nodes the screen works with, indexed by slot where there is one for each. An entry
// stays null when the scene file lacks the node, so users test it first. A glow without a parent
// is one that is not shown.
struct CharSelectScreen::Scene
{
    NiRefPtr<NiSortAdjustNode> spRoot;
    // The parent of the anchors and so of the figures. Being separate from the background, it lets
    // PickSlot test the figures alone.
    NiRefPtr<NiNode> spAvatarHolder;
    NiRefPtr<NiCamera> spCamera;
    NiRefPtr<NiNode> aspAnchors[kSlotCount];
    NiRefPtr<NiNode> aspGlows[kSlotCount];
    NiRefPtr<NiAVObject> aspFairyPoints[kSlotCount];
    NiRefPtr<NiAVObject> aspAvatarPoints[kSlotCount];
    NiRefPtr<NiNode> spFairy;
    NiRefPtr<NiNode> spGlowScene;
};

int32_t CharSelectScreen::PoseId(uint8_t ucClass, uint8_t ucGender, int32_t iSlot, int32_t iPose)
{
    int32_t iLine = 0;
    if (ucClass >= 1 && ucClass <= 5)
        iLine = 1;
    else if (ucClass >= 8 && ucClass <= 12)
        iLine = 2;
    else if (ucClass >= 15 && ucClass <= 19)
        iLine = 3;
    else if (ucClass >= 22 && ucClass <= 26)
        iLine = 4;
    if (iLine == 0 || iSlot < 0 || iSlot >= kSlotCount)
        return -1;
    const int32_t iGender = ucGender == 0 ? 2 : 1;
    return iLine * 10000000 + iGender * 100000 + iSlot * 1000 + iPose;
}

CharSelectScreen::CharSelectScreen() : m_spScene(std::make_unique<Scene>())
{
}

// Release may already have run; a second run finds empty slots and a null state and removes no
// characters.
CharSelectScreen::~CharSelectScreen()
{
    Release();
}

// ---- Building and releasing ------------------------------------------------------------------

bool CharSelectScreen::Build(CharSelectFrameWork* pkState)
{
    // Set before anything is built, because BuildAvatars reports an empty account through it and
    // Release uses it to tell whether characters are to be cleared.
    m_pkState = pkState;
    if (!BuildScene())
        return false;
    // The figures come second: they need the camera for their outlines and the anchors to stand
    // on.
    BuildAvatars();
    return true;
}

// Fails without the background, a camera in it, or the glow scene. Missing anchors, glows, fairy
// points or the fairy itself are tolerated.
bool CharSelectScreen::BuildScene()
{
    Scene& s = *m_spScene;
    s.spRoot = new NiSortAdjustNode();
    s.spAvatarHolder = new NiNode();

    AttachFigureLights(s.spAvatarHolder.get(), 0.8f);

    NiRefPtr<NiNode> spBackground = LoadNifObjectsAsNode(MakePath(GetResMenuPath(), kSelBackgroundScene));
    if (!spBackground)
        return false;
    NiCamera* pkCamera = nullptr;
    if (!FindFirstCamera(spBackground.get(), pkCamera) || pkCamera == nullptr)
        return false;
    s.spCamera = pkCamera;

    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        NiNode* pkAnchor = AsNode(spBackground->FindObjectByName(FormatText("Avatar%d", i)));
        if (pkAnchor == nullptr)
            continue;
        // The reference is taken before the node is detached; otherwise DetachChild could drop the
        // last one and destroy the anchor.
        s.aspAnchors[i] = pkAnchor;
        if (NiNode* pkParent = pkAnchor->GetParent())
            pkParent->DetachChild(pkAnchor);
        s.spAvatarHolder->AttachChild(pkAnchor);
        pkAnchor->SetScale(1.0f);
    }
    s.spRoot->AttachChild(spBackground.get());
    s.spRoot->AttachChild(s.spAvatarHolder.get());
    // The anchors have changed parents, so inherited properties, lights and world transforms are
    // passed down again from the root.
    s.spRoot->UpdateProperties();
    s.spRoot->UpdateEffects();
    s.spRoot->Update(0.0f, true);

    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        // Searched from the root, so the points are found whether they lie in the background or
        // under an anchor that was moved to the holder.
        s.aspFairyPoints[i] = s.spRoot->FindObjectByName(FormatText("RandomMove%d", i));
        s.aspAvatarPoints[i] = s.spRoot->FindObjectByName(FormatText("AvataMove%d", i));
    }

    s.spGlowScene = LoadNifObjectsAsNode(MakePath(GetResMenuPath(), kSelGlowScene));
    if (!s.spGlowScene)
        return false;
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        // The glow nodes bear the same names as the anchors. Each is taken out of its scene and
        // kept without a parent until SelectSlot attaches it.
        NiNode* pkGlow = AsNode(s.spGlowScene->FindObjectByName(FormatText("Avatar%d", i)));
        if (pkGlow == nullptr)
            continue;
        s.aspGlows[i] = pkGlow;
        if (NiNode* pkParent = pkGlow->GetParent())
            pkParent->DetachChild(pkGlow);
        pkGlow->Update(0.0f, true);
        pkGlow->UpdateProperties();
    }

    s.spFairy = LoadNifObjectsAsNode(MakePath(GetResMenuPath(), kSelFairyScene));
    if (s.spFairy)
    {
        s.spRoot->AttachChild(s.spFairy.get());
        s.spRoot->Update(0.0f, true);
        // The fairy starts at point 0, which is also the current target, so its first wandering
        // flight leads to point 1.
        if (s.aspFairyPoints[0])
            s.spFairy->SetTranslate(s.aspFairyPoints[0]->GetTranslate());
    }
    m_iFairyTarget = 0;
    m_bPosePending = false;
    m_iPoseId = 0;
    m_ucFairyMode = kFairyWander;
    m_bFlying = false;
    return true;
}

void CharSelectScreen::BuildAvatars()
{
    // The avatars' outlines are sized by the distance from the scene camera, thinner than in the
    // world.
    m_kToonHold.Take(m_spScene->spCamera.get(), kOutlineWidth);
    PlayerCharData& kData = PlayerCharData::Get();
    bool bAny = false;
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        m_apkAvatars[i] = nullptr;
        m_aiPlayedPose[i] = -1;
        const AvatarRecord* pkRecord = kData.FindAvatarBySlot(static_cast<uint8_t>(i));
        if (pkRecord == nullptr)
            continue;
        CharResourceCache::Get().Clear();
        // The origin and the heading are relative to the anchor, since the figure's root becomes
        // the anchor's child below.
        Char* pkChar = CreatePreviewFromAvatar(*pkRecord, NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, -1.0f, 0.0f),
                                               CharResourceCache::BODY_SELECT);
        if (pkChar == nullptr)
            continue;
        bAny = true;
        m_apkAvatars[i] = pkChar;
        if (NiNode* pkAnchor = m_spScene->aspAnchors[i].get())
        {
            pkAnchor->AttachChild(pkChar->GetRoot());
            pkAnchor->Update(0.0f, true);
            pkAnchor->UpdateEffects();
            pkAnchor->UpdateProperties();
        }
        // Has to follow the assignment to m_apkAvatars, because PlayPose finds the figure through
        // GetAvatar.
        PlayPose(i, kPoseIdle);
    }
    if (!bAny && m_pkState != nullptr)
        ApplyCharSelectUi(m_pkState, CharSelectUi::kNoCharacterText, -1);
    // With no slot selected, the first click on a figure counts as a change in SelectSlot and does
    // not start the game.
    kData.SetSelectedSlot(kSelNoSlot);
    m_spPick = std::make_unique<ScenePick>();
}

void CharSelectScreen::Release()
{
    // The world's outline width and the camera in force before the screen come back (once).
    m_kToonHold.Release();
    // The names over the figures go with them.
    if (OverheadText::Get().IsInitialised())
        OverheadText::Get().RemoveLabels();
    // The previews are removed by name: the manager's RemoveAll spares the first entry (the main
    // character's place), which is a preview when no main character exists.
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        // At program exit the character manager lets its characters go before the states leave:
        // a preview it no longer holds is gone, and the anchors go with the scene below.
        Char* pkAvatar = m_apkAvatars[i];
        // The entry is cleared before the checks, so a skipped figure leaves no stale pointer
        // behind.
        m_apkAvatars[i] = nullptr;
        if (pkAvatar == nullptr || CharMgr::Get().Contains(pkAvatar) == nullptr)
            continue;
        // Detaching needs the figure's root, so it comes before Remove, after which the figure may
        // no longer be used.
        if (m_spScene->aspAnchors[i])
            m_spScene->aspAnchors[i]->DetachChild(pkAvatar->GetRoot());
        CharMgr::Get().Remove(pkAvatar);
    }
    // The state is set by Build and cleared below, so a repeated Release does not empty the
    // character manager again.
    if (m_pkState != nullptr)
        CharMgr::Get().RemoveAll();
    m_spPick.reset();
    *m_spScene = Scene();
    m_pkState = nullptr;
}

// ---- The frame --------------------------------------------------------------------------------

void CharSelectScreen::Update(float fTime)
{
    // The time passed in is a running clock, not the length of the frame: UpdateFairy subtracts a
    // stored start time from it.
    UiWindowManager& kUi = UiWindowManager::Get();
    UiButtonEvent& kPressed = kUi.Pressed(UI_BUTTON_LEFT);
    // A press over a window belongs to that window; the scene takes it only when the pointer is
    // over none.
    if (kPressed.IsSet() && kUi.GetHoveredWindow() == nullptr)
    {
        const int32_t iSlot = PickSlot(kUi.GetPointerX(), kUi.GetPointerY());
        if (iSlot >= 0)
        {
            SelectSlot(iSlot);
            if (m_pkState != nullptr)
                HighlightCharSelectCaption(m_pkState, true);
        }
    }
    CharMgr::Get().UpdateAll(fTime);
    // Effects run on here too: a finished one is taken away.
    EffectManager::Get().Update(fTime);
    if (m_spScene->spRoot)
        m_spScene->spRoot->Update(fTime, true);
    // These three run after the figures and the scene have been advanced, so the pose check and
    // the labels work with this frame's sequence times and positions.
    UpdateFairy(fTime);
    UpdatePoseAfterSelection();
    UpdateNameLabels();
}

// Without a figure, its root or a camera the result is the origin. The head height and the extra
// raise are both multiplied by the figure's world scale, so the label keeps its relation to a
// scaled figure.
NiPoint3 CharSelectScreen::NameLabelPoint(int32_t iSlot) const
{
    const Char* pkAvatar = GetAvatar(iSlot);
    if (pkAvatar == nullptr || pkAvatar->GetRoot() == nullptr || !m_spScene->spCamera)
        return NiPoint3(0.0f, 0.0f, 0.0f);
    // Over the figure's feet by its head height and a little more, along the camera's up: the
    // scene's anchors may turn the figures' own frames, the screen's up stays the camera's.
    const float fHead = pkAvatar->GetModel().GetHeadHeight() > 0.0f ? pkAvatar->GetModel().GetHeadHeight()
                                                                      : kNameLabelFallbackHeight;
    const NiAVObject* pkRoot = pkAvatar->GetRoot();
    const NiPoint3 kUp = m_spScene->spCamera->GetWorldUpVector();
    return pkRoot->GetWorldTranslate().Add(kUp.Scale((fHead + kNameLabelRaise) * pkRoot->GetWorldScale()));
}

void CharSelectScreen::UpdateNameLabels()
{
    OverheadText& kOverhead = OverheadText::Get();
    if (!kOverhead.IsInitialised() || !m_spScene->spCamera)
        return;
    // The slot number serves as the label's id, which is how RemoveNameLabel finds it again.
    // Repeating this every frame keeps the label over a moving figure.
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (Char* pkAvatar = m_apkAvatars[i])
            kOverhead.ShowLabel(static_cast<uint16_t>(i), pkAvatar->GetName(), NameLabelPoint(i),
                                m_spScene->spCamera.get());
}

void CharSelectScreen::RemoveNameLabel(int32_t iSlot)
{
    OverheadText& kOverhead = OverheadText::Get();
    if (NamePlate* pkLabel = kOverhead.FindNamePlateOfKind(static_cast<uint16_t>(iSlot), OverheadText::kLabelKind))
        kOverhead.RemoveNamePlate(pkLabel);
}

void CharSelectScreen::Draw()
{
    Scene& s = *m_spScene;
    if (!s.spCamera || !s.spRoot)
        return;
    // The scene goes through the screen effects that the screen's settings file switches on.
    BeginScreenEffectFrame();
    // The visible set is local, so each frame starts with an empty one.
    NiVisibleSet kVisible(kSelVisibleSetBlock, kSelVisibleSetBlock);
    NiSceneCuller kCuller(&kVisible);
    CullAndDrawScene(s.spCamera.get(), s.spRoot.get(), kCuller, &kVisible);
    // The names over the figures, drawn as the world draws its name plates.
    OverheadText::Get().Draw();
    EndScreenEffectFrame();
}

// Turns the pixel into a ray, tests it against the figures' holder and climbs from the object hit
// to a node named after a slot. Returns -1 when nothing is hit or no such node lies above the hit.
int32_t CharSelectScreen::PickSlot(int32_t iPixelX, int32_t iPixelY)
{
    Scene& s = *m_spScene;
    if (!s.spCamera || !s.spAvatarHolder || !m_spPick)
        return -1;
    NiPoint3 kOrigin, kDirection;
    if (!s.spCamera->WindowPointToRay(iPixelX, iPixelY, kOrigin, kDirection))
        return -1;
    m_spPick->Init();
    m_spPick->SetTarget(s.spAvatarHolder.get());
    const bool bHit = m_spPick->PickRay(kOrigin, kDirection);
    // The result is read before the target is dropped again in the next step.
    NiAVObject* pkHit = bHit ? m_spPick->GetResultObject(0) : nullptr;
    m_spPick->SetTarget(nullptr);
    // A hit is usually deep inside a figure: from a mesh the search passes the figure's root and
    // reaches the anchor "Avatar2", which gives slot 2. A shown glow leads to the same slot, as it
    // hangs under that anchor and shares its name.
    for (NiAVObject* pkObject = pkHit; pkObject != nullptr; pkObject = pkObject->GetParent())
    {
        const char* pcName = pkObject->GetName();
        if (pcName == nullptr)
            continue;
        for (int32_t i = 0; i < kSlotCount; ++i)
            if (std::strcmp(pcName, FormatText("Avatar%d", i)) == 0)
                return i;
    }
    return -1;
}

void CharSelectScreen::PlayPose(int32_t iSlot, int32_t iPose)
{
    Char* pkChar = GetAvatar(iSlot);
    if (pkChar == nullptr)
        return;
    const int32_t iId = PoseId(pkChar->GetModel().GetClassId(), pkChar->GetModel().GetGender(), iSlot, iPose);
    if (iId < 0)
        return;
    // Recorded before the body is looked at, so GetPlayedPose reports the id requested even when
    // the figure has no body to play it.
    m_aiPlayedPose[iSlot] = iId;
    if (NiSequenceDirector* pkBody = pkChar->GetBody())
        pkBody->SetTargetSequence(iId);
}

// A click on another slot selects it; a click on the slot already selected asks for the start of
// the game. While a deletion is pending, both are ignored.
void CharSelectScreen::SelectSlot(int32_t iSlot)
{
    if (m_pkState == nullptr || iSlot < 0 || iSlot >= kSlotCount || m_pkState->IsDeletePending())
        return;
    PlayerCharData& kData = PlayerCharData::Get();
    // Read before the state selects the new slot, because the former figure must be put back into
    // its idle pose afterwards.
    const uint8_t ucBefore = kData.GetSelectedSlot();
    CloseCharSelectNameInput(m_pkState);

    if (static_cast<int32_t>(ucBefore) != iSlot && !m_pkState->IsStartRequested())
    {
        m_pkState->SelectSlot(iSlot);
        // Every glow that has a parent is detached, so at most the newly selected slot glows
        // afterwards.
        for (int32_t i = 0; i < kSlotCount; ++i)
            if (m_spScene->aspGlows[i] && m_spScene->aspGlows[i]->GetParent() != nullptr)
                m_spScene->aspGlows[i]->GetParent()->DetachChild(m_spScene->aspGlows[i].get());
        if (GetAvatar(iSlot) != nullptr)
        {
            // Tells UpdatePoseAfterSelection to wait for the end of the selection pose. The
            // fairy's new target takes effect once its current flight has ended.
            m_bPosePending = true;
            m_ucFairyMode = kFairyGoTo;
            m_iFairyTarget = iSlot;
            PlayPose(iSlot, kPoseSelected);
            // PlayPose returns nothing, so the id it played is taken from its record; the wait
            // looks for the sequence by this id.
            m_iPoseId = m_aiPlayedPose[iSlot];
            ShowCharSelectAvatarInfo(m_pkState, iSlot);
            if (m_spScene->aspGlows[iSlot] && m_spScene->aspAnchors[iSlot])
            {
                m_spScene->aspAnchors[iSlot]->AttachChild(m_spScene->aspGlows[iSlot].get());
                // The glow has just joined the graph and needs its world transform and inherited
                // properties before it is drawn.
                m_spScene->aspAnchors[iSlot]->Update(0.0f, true);
                m_spScene->aspAnchors[iSlot]->UpdateProperties();
            }
        }
        // The range test also drops the value 255, which stands for no former selection.
        if (ucBefore < kSlotCount && GetAvatar(ucBefore) != nullptr)
            PlayPose(ucBefore, kPoseIdle);
        // A first click enables start and delete but does not start the game, unlike the call at
        // the end for a repeated click.
        OpenRenameIfNeeded(iSlot, true, false);
        return;
    }
    if (ucBefore == kSelNoSlot)
        return;
    OpenRenameIfNeeded(iSlot, true, true);
}

// The rename prompts of an avatar: a must-rename flag opens the name input in forced-rename
// mode, a name with "-" in rename mode; either keeps the start and delete buttons disabled.
// Otherwise the buttons are enabled and, when asked, the game is started.
void CharSelectScreen::OpenRenameIfNeeded(int32_t iSlot, bool bEnableOtherwise, bool bStartOtherwise)
{
    const AvatarRecord* pkRecord = PlayerCharData::Get().FindAvatarBySlot(static_cast<uint8_t>(iSlot));
    if (pkRecord == nullptr)
        return;
    char acName[17];
    AvatarName(*pkRecord, acName);
    // Tested first, so an avatar with both the flag and a "-" in its name gets the forced rename.
    if ((*pkRecord)[kSelAvatarMustRename] == 1)
    {
        OpenCharSelectRename(m_pkState, acName, true);
        EnableCharSelectStartDelete(m_pkState, false);
        return;
    }
    // A name such as "Abcd-1" is enough to open the prompt, even without the flag.
    if (std::strchr(acName, '-') != nullptr)
    {
        OpenCharSelectRename(m_pkState, acName, false);
        EnableCharSelectStartDelete(m_pkState, false);
        return;
    }
    if (bEnableOtherwise)
        EnableCharSelectStartDelete(m_pkState, true);
    // Reached only when neither rename prompt was opened, so the game does not start from here
    // with a name that must change.
    if (bStartOtherwise)
        m_pkState->StartGame();
}

// Detaches the figure while its root can still be reached, then removes it from the manager,
// clears the slot and takes the label away. An empty or invalid slot is left alone.
void CharSelectScreen::RemoveAvatar(int32_t iSlot)
{
    if (iSlot < 0 || iSlot >= kSlotCount || m_apkAvatars[iSlot] == nullptr)
        return;
    if (m_spScene->aspAnchors[iSlot])
    {
        m_spScene->aspAnchors[iSlot]->DetachChild(m_apkAvatars[iSlot]->GetRoot());
        if (m_spScene->aspGlows[iSlot] && m_spScene->aspGlows[iSlot]->GetParent() == m_spScene->aspAnchors[iSlot].get())
            m_spScene->aspAnchors[iSlot]->DetachChild(m_spScene->aspGlows[iSlot].get());
    }
    if (CharMgr::Get().Contains(m_apkAvatars[iSlot]) != nullptr)
        CharMgr::Get().Remove(m_apkAvatars[iSlot]);
    m_apkAvatars[iSlot] = nullptr;
    m_aiPlayedPose[iSlot] = -1;
    RemoveNameLabel(iSlot);
}

// Moves the fairy in a straight line at constant speed. A path of 30 at speed 15 is half done
// after one unit of time and finished after two. When no flight is under way, the call picks the
// next target instead, so movement begins with a later frame.
void CharSelectScreen::UpdateFairy(float fTime)
{
    Scene& s = *m_spScene;
    if (!s.spFairy)
        return;
    if (m_bFlying)
    {
        const NiPoint3 kPath = m_kFlightTo.Subtract(m_kFlightFrom);
        const float fLength = std::sqrt(kPath.x * kPath.x + kPath.y * kPath.y + kPath.z * kPath.z);
        const float fDone = (fTime - m_fFlightStart) * m_fFlightSpeed;
        // A path without length ends at once, which also keeps the division below from dividing by
        // zero.
        if (fLength <= 0.0f || fDone >= fLength)
        {
            s.spFairy->SetTranslate(m_kFlightTo);
            m_bFlying = false;
        }
        else if (fDone > 0.0f)
            s.spFairy->SetTranslate(m_kFlightFrom.Add(kPath.Scale(fDone / fLength)));
        return;
    }
    NiAVObject* pkTarget = nullptr;
    if (m_ucFairyMode == kFairyWander)
    {
        // The points are visited in turn, and the last is followed by point 0.
        m_iFairyTarget = (m_iFairyTarget + 1) % kSlotCount;
        pkTarget = s.aspFairyPoints[m_iFairyTarget].get();
        m_fFlightSpeed = kSelWanderSpeed;
    }
    else
    {
        // An invalid target falls back to point 0. The mode is not changed on arrival, so the
        // fairy stays at the avatar's point until another figure is selected.
        pkTarget = s.aspAvatarPoints[m_iFairyTarget >= 0 && m_iFairyTarget < kSlotCount ? m_iFairyTarget : 0].get();
        m_fFlightSpeed = kSelGoToSpeed;
    }
    if (pkTarget == nullptr)
        return;
    // Both ends are translations relative to the parent node, so the flight meets the point as
    // long as the parents add no transform of their own.
    m_kFlightFrom = s.spFairy->GetTranslate();
    m_kFlightTo = pkTarget->GetTranslate();
    m_fFlightStart = fTime;
    // Standing at the avatar point already: nothing to fly.
    m_bFlying = m_kFlightFrom.x != m_kFlightTo.x || m_kFlightFrom.y != m_kFlightTo.y || m_kFlightFrom.z != m_kFlightTo.z;
}

// Follows the selection pose with the resting one. It stays pending while the figure, its body or
// the sequence is missing, and is tried again each frame.
void CharSelectScreen::UpdatePoseAfterSelection()
{
    if (!m_bPosePending)
        return;
    const uint8_t ucSlot = PlayerCharData::Get().GetSelectedSlot();
    Char* pkChar = ucSlot < kSlotCount ? GetAvatar(ucSlot) : nullptr;
    if (pkChar == nullptr || pkChar->GetBody() == nullptr)
        return;
    NiControllerSequence* pkSequence = pkChar->GetBody()->FindSequence(m_iPoseId);
    // The pose counts as finished once the sequence's last time has reached its final key.
    if (pkSequence == nullptr || pkSequence->GetLastTime() < pkSequence->GetEndKeyTime())
        return;
    m_bPosePending = false;
    PlayPose(ucSlot, kPoseAfter);
}

// ---- Reading ------------------------------------------------------------------------------------

Char* CharSelectScreen::GetAvatar(int32_t iSlot) const
{
    // Callers may pass an unchecked slot, since one out of range gives null just as an empty one
    // does.
    return iSlot >= 0 && iSlot < kSlotCount ? m_apkAvatars[iSlot] : nullptr;
}

NiNode* CharSelectScreen::GetAnchor(int32_t iSlot) const
{
    return iSlot >= 0 && iSlot < kSlotCount ? m_spScene->aspAnchors[iSlot].get() : nullptr;
}

bool CharSelectScreen::IsGlowShown(int32_t iSlot) const
{
    if (iSlot < 0 || iSlot >= kSlotCount || !m_spScene->aspGlows[iSlot])
        return false;
    // The parent is tested for null first: with no anchor in the slot, a detached glow would
    // otherwise compare equal to it and count as shown.
    return m_spScene->aspGlows[iSlot]->GetParent() != nullptr &&
           m_spScene->aspGlows[iSlot]->GetParent() == m_spScene->aspAnchors[iSlot].get();
}

NiCamera* CharSelectScreen::GetCamera() const
{
    return m_spScene->spCamera.get();
}

NiNode* CharSelectScreen::GetRoot() const
{
    return m_spScene->spRoot.get();
}

NiNode* CharSelectScreen::GetFairy() const
{
    return m_spScene->spFairy.get();
}

int32_t CharSelectScreen::GetPlayedPose(int32_t iSlot) const
{
    return iSlot >= 0 && iSlot < kSlotCount ? m_aiPlayedPose[iSlot] : -1;
}

// ---- Installation ---------------------------------------------------------------------------------

CharSelectScreen* GetCharSelectScreen()
{
    return g_pkScreen;
}

namespace
{
// Created at first use and destroyed at program exit, so the screen's destructor may run then if
// the state was never left.
std::unique_ptr<CharSelectScreen>& HeldScreen()
{
    static std::unique_ptr<CharSelectScreen> s_spScreen;
    return s_spScreen;
}

void ReleaseScreen()
{
    // Cleared before the screen is destroyed, so GetCharSelectScreen does not hand out a screen
    // that is being taken down.
    g_pkScreen = nullptr;
    HeldScreen().reset();
}
}  // namespace

// A failed Build is undone in reverse order, screen first and then windows, so the caller has
// nothing to clean up.
bool EnterCharSelectScreen(CharSelectFrameWork* pkState)
{
    if (!CreateCharSelectWindows(pkState))
        return false;
    HeldScreen() = std::make_unique<CharSelectScreen>();
    // Set before Build, so that code called while the scene is built can already reach the screen.
    g_pkScreen = HeldScreen().get();
    if (g_pkScreen->Build(pkState))
        return true;
    ReleaseScreen();
    DestroyCharSelectWindows(pkState);
    return false;
}

void UpdateCharSelectScreen(float fTime)
{
    if (g_pkScreen != nullptr)
        g_pkScreen->Update(fTime);
}

void DrawCharSelectScreen()
{
    if (g_pkScreen != nullptr)
        g_pkScreen->Draw();
}

void LeaveCharSelectScreen(CharSelectFrameWork* pkState)
{
    // The screen goes before the windows, the reverse of the order in which they were made.
    ReleaseScreen();
    DestroyCharSelectWindows(pkState);
}
