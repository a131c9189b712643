/*
 * Runs the character creation state, from choosing one of four class cards to sending the creation
 * request. Window operations and mouse clicks move m_iPhase from choosing to chosen to
 * customising, and each move also names a numbered card sequence in m_iCardSequence. Update polls
 * that sequence and switches the panel or opens the customising windows only once it has finished.
 * The windows and the scene share m_aucShape, which ends up in the request together with the
 * confirmed name. Replies arrive through OnPacket, and the confirm button of a message box comes
 * back through OnFrameWorkMessage. OnEnter must succeed before the scene and window pointers mean
 * anything; the steps check them for null.
 */
#include "client/states/create/CharCreateFrameWork.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/FrontEndHelpers.h"
#include "client/states/create/CharCreateScene.h"
#include "client/states/create/CharCreateScene3D.h"
#include "client/states/create/CharCreateWindows.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/states/select/AppearanceLists.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/renderer/NiRenderer.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace char_create_detail
{
// One row per class card. The row's position is the class index used throughout this state, and
// the card sequence ids are computed from it, so reordering rows also changes which animation
// plays.
struct ClassRow
{
    const char* pcCard;
    uint8_t ucClassId;
    const char* pcWeapon;
};
constexpr ClassRow kClasses[4] = {
    {"Dummy_Fighter_F_Move", 1, "ShortSword"},
    {"Dummy_Cleric_F_Move", 8, "ShortMace"},
    {"Dummy_Archer_F_Move", 15, "ShortBow"},
    {"Dummy_Mage_F_Move", 22, "ShortStaff"},
};
struct Refusal
{
    uint16_t usCode;
    uint32_t uiKey;
};
// Creation refusal codes paired with the text key to show. A code without a row makes RefusalText
// return 0, which the failure handler treats as "no box".
constexpr Refusal kRefusals[] = {
    {130, 0xCEFE072Fu}, {131, 0xCBCCB516u}, {132, 0xA9BFDEC5u}, {133, 0x0C896A91u}, {385, 0xC6C2C0D7u},
};
constexpr uint32_t kKeyEscape = 1;
// Byte offset inside an item row of the 32-bit value that BeginCustomise tests before equipping
// the default weapon.
constexpr size_t kWeaponUseColumn = 98;
// 1 slot byte + 16 name bytes + 4 shape bytes = 21. It must match the array size in the signature
// of BuildCreateReq.
constexpr size_t kCreateReqSize = 21;
constexpr uint16_t kDuplicateLogin = 1667;
CharCreateSceneFactory g_kSceneFactory;
} // namespace char_create_detail

namespace ccd = char_create_detail;

// The factory is consulted when a scene is made, so a change takes effect at the next OnEnter and
// leaves a scene already in use alone.
void SetCharCreateSceneFactory(CharCreateSceneFactory kFactory)
{
    ccd::g_kSceneFactory = std::move(kFactory);
}

std::unique_ptr<CharCreateScene> MakeCharCreateScene()
{
    if (ccd::g_kSceneFactory)
        return ccd::g_kSceneFactory();
    return std::make_unique<CharCreateScene3D>();
}

// ---- Tables --------------------------------------------------------------------------------------

const char* CharCreateFrameWork::CardName(int32_t iClassIndex)
{
    return iClassIndex >= 0 && iClassIndex < 4 ? ccd::kClasses[iClassIndex].pcCard : "";
}

uint8_t CharCreateFrameWork::ClassIdOf(int32_t iClassIndex)
{
    return iClassIndex >= 0 && iClassIndex < 4 ? ccd::kClasses[iClassIndex].ucClassId : 0;
}

const char* CharCreateFrameWork::DefaultWeapon(int32_t iClassIndex)
{
    return iClassIndex >= 0 && iClassIndex < 4 ? ccd::kClasses[iClassIndex].pcWeapon : "";
}

// Both failure values, 100 and 255, lie above the last index 3, so a caller can reject them with a
// single "< 4" test, as HandleInput does.
int32_t CharCreateFrameWork::ClassIndexOfName(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return 255;
    for (int32_t i = 0; i < 4; ++i)
        if (std::strcmp(pcName, ccd::kClasses[i].pcCard) == 0)
            return i;
    return 100;
}

int32_t CharCreateFrameWork::ClassSound(uint8_t ucClassId)
{
    switch (ucClassId)
    {
    case 1: return 21;
    case 8: return 20;
    case 15: return 18;
    case 22: return 22;
    default: return -1;
    }
}

uint32_t CharCreateFrameWork::RefusalText(uint16_t usCode)
{
    for (const ccd::Refusal& k : ccd::kRefusals)
        if (k.usCode == usCode)
            return k.uiKey;
    return 0;
}

// The tests run from cheapest to broadest and the first hit wins: "" gives the empty key, "abc" (3
// bytes) the short key, and only names of 4 bytes or more reach the character rules. Null counts
// as empty, so a result of 0 also guarantees a non-null pointer.
uint32_t CharCreateFrameWork::CheckName(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return kTextNameEmpty;
    if (std::strlen(pcName) < 4)
        return kTextNameShort;
    return BreaksNameCharacterRules(pcName) ? kTextNameBad : 0;
}

// Slot 2 with the name "Anna" gives byte 0 = 2, bytes 1-4 the letters, bytes 5-16 zero and bytes
// 17-20 the shape. A longer name is cut at 16 bytes, and a name of exactly 16 fills its field
// without a terminating zero.
size_t CharCreateFrameWork::BuildCreateReq(uint8_t ucSlot, const char* pcName, const uint8_t (&aucShape)[4],
                                           uint8_t (&aucOut)[21])
{
    std::memset(aucOut, 0, sizeof(aucOut));
    aucOut[0] = ucSlot;
    if (pcName != nullptr)
        std::memcpy(aucOut + 1, pcName, std::min<size_t>(std::strlen(pcName), 16));
    std::memcpy(aucOut + 17, aucShape, 4);
    return ccd::kCreateReqSize;
}

// ---- Entering, leaving ---------------------------------------------------------------------------------

CharCreateFrameWork::CharCreateFrameWork() = default;

CharCreateFrameWork::~CharCreateFrameWork()
{
    // The session is borrowed from NetworkManager, so the pointer is only dropped here, not
    // deleted.
    m_pkSession = nullptr;
}

bool CharCreateFrameWork::OnEnter(const FrameWorkMessage*)
{
    m_spScene = MakeCharCreateScene();
    // The order matters: the scene is built before its cards are loaded. A failure here or in
    // CreatePreviews happens before any window exists, so releasing the scene is all the undoing
    // needed.
    if (!m_spScene || !m_spScene->BuildScene() || !m_spScene->LoadCards())
    {
        m_spScene.reset();
        return false;
    }
    // Makes the first Update start the cards through the same path that Reset uses.
    m_bRestartCards = true;
    // The array still holds the choices of an earlier entry, so these bytes are set again.
    // CreatePreviews takes it by writable reference because it fills in the hair byte itself.
    m_aucShape[0] = kInitialShape;
    m_aucShape[2] = 0;
    m_aucShape[3] = 0;
    if (!m_spScene->CreatePreviews(m_aucShape))
    {
        m_spScene.reset();
        return false;
    }

    // Member initialisers run only at construction, so the flow's state has to be set anew on each
    // entry.
    m_iPhase = PHASE_CHOOSE;
    m_bCardBusy = false;
    m_iCardSequence = 0;
    m_bTurning = false;
    m_bMale = true;
    m_bAwaitingPreview = false;
    m_bDelayArmed = false;
    m_bDelayedUpdateDone = false;
    m_bFaceViewOn = true;
    m_bHaveLastTime = false;
    // All three windows are made now, but only the panel is opened here. The other two are opened
    // by Update when the customising card sequence has finished.
    m_pkInfoWin = CreateCharCreateWin(m_aucShape, this);
    m_pkTurnWin = CreateCharCreateViewCtrlWin(this);
    m_pkPanelWin = CreateCharCreateOkCancelWin(this);
    if (m_spScene && m_pkInfoWin != nullptr && m_pkInfoWin->GetFacePicture() != nullptr)
        m_spScene->SetFacePictureSize(m_pkInfoWin->GetFacePicture()->GetWidth(),
                                      m_pkInfoWin->GetFacePicture()->GetHeight());
    if (m_pkPanelWin != nullptr)
        UiWindowManager::Get().OpenWindow(m_pkPanelWin);

    m_pkSession = NetworkManager::Instance().GetWorldSession();
    PgFrameWork::OnEnter(nullptr);
    // No slot is chosen yet; Confirm looks one up, and SendCreate refuses a negative one.
    m_iAvatarSlot = -1;
    return true;
}

void CharCreateFrameWork::OnLeave()
{
    m_pkSession = nullptr;
    UiWindowManager& kUi = UiWindowManager::Get();
    // These are raw pointers to windows that the manager may already have dropped, hence the
    // IsAlive question before destroying.
    for (PgWin* pkWin : {static_cast<PgWin*>(m_pkInfoWin), static_cast<PgWin*>(m_pkTurnWin),
                         static_cast<PgWin*>(m_pkPanelWin)})
        if (pkWin != nullptr && kUi.IsAlive(pkWin))
            kUi.DestroyWindow(pkWin);
    m_pkInfoWin = nullptr;
    m_pkTurnWin = nullptr;
    m_pkPanelWin = nullptr;
    // Drops events still queued, so that none is handled after the windows they concern are gone.
    kUi.DiscardEvents();
    // The scene takes its previews, effects and cards with it; the characters go with the manager.
    m_spScene.reset();
    CharMgr::Get().RemoveAll();
    PgFrameWork::OnLeave();
}

// ---- The frame ------------------------------------------------------------------------------------------

void CharCreateFrameWork::Update(float fTime)
{
    // fTime is a running clock, not a frame length. The first frame after an entry has no
    // predecessor and gets 0, which keeps the time spent outside this state from becoming one
    // large turn.
    const float fDelta = m_bHaveLastTime ? fTime - m_fLastTime : 0.0f;
    m_fLastTime = fTime;
    m_bHaveLastTime = true;
    if (m_spScene)
        m_spScene->UpdateCards(fTime);
    if (m_pkSession != nullptr)
        m_pkSession->PollAndDispatch(this, NetSession::kPollCount);
    // Packets and messages are handled before the windows, and the windows before the card clicks,
    // so each stage sees the phase left by the one before it. The flush follows all of them, so a
    // request made in this frame need not wait for the next.
    ProcessMessages();
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.UpdateInput(true);
    kUi.ProcessEvents();
    kUi.Update(fTime);
    HandleInput();
    if (m_pkSession != nullptr)
    {
        m_pkSession->Flush();
        // A lost connection is reported once: the session pointer is cleared at the end of this
        // block, which also stops later polling and sending.
        if (m_pkSession->IsErrorDisconnect())
        {
            NetworkManager::Instance().CloseAllSessions();
            m_pkSession->Disconnect();
            LoginServerInfo& kLogin = LoginServerInfo::Instance();
            uint32_t uiText = kTextWorldLost;
            // The notice flag was set by On_NC_ACCOUNT_RESULT_CMD when the server gave its reason
            // before the connection dropped. It is cleared here so that a later loss gets the
            // general text again.
            if (kLogin.IsDisconnectNotice())
            {
                uiText = kTextDuplicateLogin;
                kLogin.SetDisconnectNotice(false);
            }
            ShowBox(uiText, MSG_QUIT);
            m_pkSession = nullptr;
        }
    }

    // Completes the step begun by ChooseClass, FlipGender or BeginCustomise. In PHASE_CHOOSE only
    // the busy flag is cleared, which lets clicks on the cards through after a restart.
    if (m_bCardBusy && m_spScene && m_spScene->IsCardSequenceDone(m_iCardSequence))
    {
        m_bCardBusy = false;
        if (m_iPhase == PHASE_CHOSEN && m_pkPanelWin != nullptr)
            m_pkPanelWin->SetPhase(PHASE_CHOSEN);
        else if (m_iPhase == PHASE_CUSTOMISE)
        {
            if (m_pkPanelWin != nullptr)
                m_pkPanelWin->SetPhase(PHASE_CUSTOMISE);
            if (m_pkInfoWin != nullptr)
                kUi.OpenWindow(m_pkInfoWin);
            StartFaceView();
            if (m_pkTurnWin != nullptr)
                kUi.OpenWindow(m_pkTurnWin);
        }
    }
    if (m_spScene)
        m_spScene->UpdateClassEffects(fTime);
    // The entering animation plays once; when it has ended the preview goes over to its idle
    // sequence.
    if (m_bAwaitingPreview && m_spScene && m_spScene->IsMainSequenceDone(m_iAwaitedPreview))
    {
        m_bAwaitingPreview = false;
        m_spScene->PlayMainSequence(kPreviewIdle);
    }
    // Reloaded cards stay hidden until they are restarted. A frame that restarts them skips
    // ShowCards, so they become visible in the following frame.
    if (!m_bRestartCards)
    {
        if (m_spScene)
            m_spScene->ShowCards(true);
    }
    else
    {
        if (m_spScene)
            m_spScene->RestartCards();
        // RestartCards targets sequence 0, so that is the one to wait for; until it is done, card
        // clicks are ignored.
        m_iCardSequence = 0;
        m_bCardBusy = m_spScene != nullptr;
        m_bRestartCards = false;
    }
    // Positive angles turn left. At 2 radians per second a frame of 0.05 s turns the previews by
    // 0.1 radians.
    if (m_bTurning && m_spScene)
        m_spScene->Turn((m_bTurnLeft ? kTurnRadiansPerSecond : -kTurnRadiansPerSecond) * fDelta);
    if (m_iPhase == PHASE_CUSTOMISE)
    {
        // BeginCustomise has no clock at hand, so it only arms the delay and the start time is
        // taken here. Armed at 12.0, the single extra update runs in the first frame later than
        // 12.8; Reset and OnEnter allow it to run again.
        if (m_bDelayArmed)
        {
            m_fPhase2Start = fTime;
            m_bDelayArmed = false;
        }
        if (!m_bDelayedUpdateDone && fTime - m_fPhase2Start > kDelayedUpdateSeconds)
        {
            CharMgr::Get().UpdateAll(fTime);
            m_bDelayedUpdateDone = true;
        }
    }
    // While the face view is on, its texture is handed to the info window and all characters are
    // updated every frame. Reset switches this off and StartFaceView switches it on again.
    if (m_bFaceViewOn && m_spScene)
    {
        NiTexture* pkFace = m_spScene->RenderFaceView();
        if (m_pkInfoWin != nullptr && pkFace != nullptr)
            m_pkInfoWin->SetFaceTexture(pkFace);
        CharMgr::Get().UpdateAll(fTime);
    }
    SoundManager::GetInstance().Update(fTime, nullptr);
}

void CharCreateFrameWork::Draw()
{
    // The scene is drawn before the windows so that they appear on top of it.
    if (m_spScene)
        m_spScene->Draw();
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        UiWindowManager::Get().Render(pkRenderer);
}

// The left button takes precedence: with both pressed in one frame, the right one is ignored. A
// running card sequence blocks card clicks only; the right button and Escape still work.
void CharCreateFrameWork::HandleInput()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    if (kUi.Pressed(UI_BUTTON_LEFT).IsSet())
    {
        if (!m_bCardBusy && m_spScene)
        {
            std::string kName;
            if (m_spScene->PickCard(kUi.GetPointerX(), kUi.GetPointerY(), kName))
            {
                const int32_t iIndex = ClassIndexOfName(kName.c_str());
                // Choosing needs one of the four card names, whereas in PHASE_CHOSEN a hit on any
                // pickable object flips the gender, whatever its name.
                if (m_iPhase == PHASE_CHOOSE && iIndex < 4)
                {
                    SoundManager::GetInstance().PlayUiSound(kSoundCard);
                    ChooseClass(iIndex);
                }
                else if (m_iPhase == PHASE_CHOSEN)
                {
                    SoundManager::GetInstance().PlayUiSound(kSoundFlip);
                    FlipGender();
                }
            }
        }
    }
    else if (kUi.Pressed(UI_BUTTON_RIGHT).IsSet())
    {
        Reset();
    }
    if (KeyWentDown(kUi.GetKeyboard(), ccd::kKeyEscape))
        ToSelection();
}

// ---- Steps ------------------------------------------------------------------------------------------------

void CharCreateFrameWork::ChooseClass(int32_t iClassIndex)
{
    if (iClassIndex < 0 || iClassIndex >= 4)
        return;
    // Sequence ids are built from the class: index 0 gives 100, index 3 gives 400. FlipGender and
    // BeginCustomise add their own offsets to the same base.
    m_iCardSequence = (iClassIndex + 1) * 100;
    m_iClassIndex = iClassIndex;
    m_iPhase = PHASE_CHOSEN;
    m_bCardBusy = true;
    if (m_spScene)
        m_spScene->SetCardTarget(m_iCardSequence);
    if (m_pkInfoWin != nullptr)
        m_pkInfoWin->SetClass(iClassIndex);
    if (m_pkPanelWin != nullptr)
        m_pkPanelWin->SetClassIndex(iClassIndex);
}

void CharCreateFrameWork::FlipGender()
{
    // The offset names the gender being turned to, so it must be computed before m_bMale is
    // inverted. For class index 2, male to female targets 310 and female to male 320.
    m_iCardSequence = (m_iClassIndex + 1) * 100 + (m_bMale ? 10 : 20);
    if (m_spScene)
        m_spScene->SetCardTarget(m_iCardSequence);
    m_bMale = !m_bMale;
    m_bCardBusy = true;
    if (m_pkInfoWin != nullptr)
        m_pkInfoWin->SetGender(m_bMale ? 1 : 0);
}

// Starts everything customising needs at once: class effect, card sequence, weapon, preview model
// and its sound. The info and turn windows are left to Update, which opens them when the card
// sequence is done.
void CharCreateFrameWork::BeginCustomise()
{
    m_iPhase = PHASE_CUSTOMISE;
    if (m_spScene)
        m_spScene->PlayClassEffect(m_iClassIndex, m_bMale);
    // Here the offset follows the current gender: for class index 2, a male gets 321 and a female
    // 311.
    m_iCardSequence = (m_iClassIndex + 1) * 100 + (m_bMale ? 21 : 11);
    if (m_spScene)
        m_spScene->SetCardTarget(m_iCardSequence);
    m_bCardBusy = true;

    // The class's default weapon, when it is an item that may be shown on the preview.
    if (const uint8_t* pucItem = GetItemIdByName(DefaultWeapon(m_iClassIndex)))
    {
        const ItemInfoTable* pkItems = ItemInfoTable::GetInstance();
        for (uint32_t i = 0; pkItems != nullptr && i < pkItems->GetRowCount(); ++i)
        {
            // The lookup by name yields a row address, but the bounds-checked reader needs a row
            // number, so the table is searched for the row with that same address.
            if (pkItems->GetRow(i) != pucItem)
                continue;
            ByteReader kRow = pkItems->GetRowReader(i);
            const uint16_t usId = kRow.U16();
            // Reading the id has already consumed 2 bytes, so skipping 96 more lands on offset 98.
            kRow.Skip(ccd::kWeaponUseColumn - 2);
            const uint32_t uiUse = kRow.U32();
            // Ok() is false when the row was too short for these reads, so a value from an
            // incomplete row is not trusted. Only a use value of 0 lets the weapon onto the
            // preview.
            if (kRow.Ok() && uiUse == 0 && m_spScene)
                m_spScene->EquipOnMain(usId);
            break;
        }
    }
    if (m_spScene)
    {
        m_spScene->AttachMainModel(true);
        // The sound follows the class id of the preview model itself, not m_iClassIndex; an id
        // without a sound gives -1 and stays silent.
        const int32_t iSound = ClassSound(m_spScene->GetMainClassId());
        if (iSound >= 0)
            SoundManager::GetInstance().PlayUiSound(iSound);
        m_spScene->PlayMainSequence(kPreviewEnter);
    }
    m_bAwaitingPreview = true;
    m_iAwaitedPreview = kPreviewEnter;
    CharMgr::Get().UpdateAll(0.0f);
    m_bDelayArmed = true;
}

void CharCreateFrameWork::StartFaceView()
{
    m_bFaceViewOn = true;
    if (m_spScene)
    {
        m_spScene->PlayMainSequence(kPreviewTurn);
        // The head model of the face view takes the same pose.
        m_spScene->PlayFaceSequence(kPreviewTurn);
    }
}

void CharCreateFrameWork::StartTurnAnimation()
{
    if (m_spScene)
        m_spScene->PlayMainSequence(kPreviewTurn);
    m_bFaceViewOn = true;
}

void CharCreateFrameWork::StopTurnAnimation()
{
    if (m_spScene)
        m_spScene->PlayMainSequence(kPreviewIdle);
}

// Either button stops a turn in progress, so reversing takes two presses: one to stop and one to
// start the other way. The direction is stored on both, but matters only while turning.
void CharCreateFrameWork::ToggleTurning(bool bLeft)
{
    m_bTurning = !m_bTurning;
    if (m_bTurning)
        StartTurnAnimation();
    else
        StopTurnAnimation();
    m_bTurnLeft = bLeft;
}

// ---- Operations of the windows -------------------------------------------------------------------------

void CharCreateFrameWork::Confirm()
{
    // The same button serves two steps. In PHASE_CHOSEN it starts customising and sends nothing;
    // in PHASE_CHOOSE it does nothing.
    if (m_iPhase == PHASE_CHOSEN)
    {
        BeginCustomise();
        return;
    }
    if (m_iPhase != PHASE_CUSTOMISE)
        return;
    m_iAvatarSlot = PlayerCharData::Get().FindFreeSlot();
    const char* pcName = m_pkInfoWin != nullptr ? m_pkInfoWin->GetNameText() : nullptr;
    // This check also covers a missing info window: its null name counts as empty and returns
    // below, so the copy never sees a null pointer.
    const uint32_t uiRefusal = CheckName(pcName);
    if (uiRefusal != 0)
    {
        ShowMessageWin(1, "%s", GetTextByHash(uiRefusal));
        return;
    }
    std::memset(m_aucName, 0, sizeof(m_aucName));
    std::memcpy(m_aucName, pcName, std::min<size_t>(std::strlen(pcName), sizeof(m_aucName)));
    // Disabled before sending so that a second press cannot repeat the request. A refusal enables
    // the buttons again, either directly or after its box is confirmed.
    if (m_pkPanelWin != nullptr)
        m_pkPanelWin->SetButtonsEnabled(false);
    SendCreate();
    if (m_pkInfoWin != nullptr)
        m_pkInfoWin->ReleaseNameFocus();
}

void CharCreateFrameWork::SendCreate()
{
    // The range must be checked before the slot is narrowed to one byte, where -1 would turn into
    // 255.
    if (m_iAvatarSlot < 0 || m_iAvatarSlot >= kAvatarSlotCount || m_pkSession == nullptr)
        return;
    // One byte longer than m_aucName: a 16-byte name has no terminator of its own, and
    // BuildCreateReq measures the name with strlen.
    char acName[17] = {};
    std::memcpy(acName, m_aucName, sizeof(m_aucName));
    uint8_t aucPayload[ccd::kCreateReqSize];
    const size_t uiLength = BuildCreateReq(static_cast<uint8_t>(m_iAvatarSlot), acName, m_aucShape, aucPayload);
    m_pkSession->AppendOpcode(MakeOpcode(kDeptAvatar, NC_AVATAR_CREATE_REQ));
    m_pkSession->EndPacket(aucPayload, static_cast<int>(uiLength));
}

void CharCreateFrameWork::ToSelection()
{
    SwitchTo(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    // Tested after the switch because OnLeave sets this pointer to null.
    if (m_pkInfoWin != nullptr)
        m_pkInfoWin->ReleaseNameFocus();
}

void CharCreateFrameWork::Cancel()
{
    ToSelection();
}

// Returns to the card choice without leaving the state. The model is detached and the cards
// reloaded at once, while the restart flag leaves starting them to Update. The windows are closed,
// not destroyed, so they can be opened again for the next class.
void CharCreateFrameWork::Reset()
{
    if (m_spScene)
    {
        m_spScene->AttachMainModel(false);
        m_spScene->ReloadCards();
    }
    m_iPhase = PHASE_CHOOSE;
    m_bMale = true;
    UiWindowManager& kUi = UiWindowManager::Get();
    if (m_pkInfoWin != nullptr)
        kUi.CloseWindow(m_pkInfoWin);
    if (m_pkTurnWin != nullptr)
        kUi.CloseWindow(m_pkTurnWin);
    if (m_pkPanelWin != nullptr)
        m_pkPanelWin->SetPhase(PHASE_CHOOSE);
    if (m_pkInfoWin != nullptr)
        m_pkInfoWin->SetGender(1);
    m_bRestartCards = true;
    m_bTurning = false;
    if (m_spScene)
        m_spScene->ResetRotation();
    m_bDelayArmed = false;
    m_bDelayedUpdateDone = false;
    m_bFaceViewOn = false;
    SoundManager::GetInstance().PlayUiSound(kSoundReset);
}

// This and the three methods after it pass on the record that the windows edit in place through
// GetShapeForWindows. They differ only in how much of the preview is rebuilt, so the record must
// be changed before the call.
void CharCreateFrameWork::ApplyShape()
{
    if (m_spScene)
        m_spScene->ApplyShape(m_aucShape);
}

void CharCreateFrameWork::ApplyFace()
{
    if (m_spScene)
        m_spScene->ApplyFace(m_aucShape);
}

void CharCreateFrameWork::ApplyHairAndColor()
{
    if (m_spScene)
        m_spScene->ApplyHairAndColor(m_aucShape);
}

void CharCreateFrameWork::ApplyHairColor()
{
    if (m_spScene)
        m_spScene->ApplyHairColor(m_aucShape);
}

// ---- Messages ---------------------------------------------------------------------------------------------

int CharCreateFrameWork::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    // Handled commands report their payload size and unknown ones 0. The notice command is
    // accepted without its content being read.
    const int iLength = static_cast<int>(rkPayload.Size());
    if (iDepartment == kDeptAccount && iCommand == NC_ACCOUNT_RESULT_CMD)
        return On_NC_ACCOUNT_RESULT_CMD(rkPayload);
    if (iDepartment == kDeptAvatar && iCommand == NC_AVATAR_CREATEFAIL_ACK)
        return On_NC_AVATAR_CREATEFAIL_ACK(rkPayload);
    if (iDepartment == kDeptAvatar && iCommand == NC_AVATAR_CREATESUCC_ACK)
        return On_NC_AVATAR_CREATESUCC_ACK(rkPayload);
    if (iDepartment == kDeptAct && iCommand == NC_ACT_NOTICE_CMD)
        return iLength;
    return 0;
}

// Only remembers the reason. The box is shown by Update once the session reports the disconnect.
int CharCreateFrameWork::On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (ReadResultCode(rkPayload, usCode) && usCode == ccd::kDuplicateLogin)
        LoginServerInfo::Instance().SetDisconnectNotice(true);
    return static_cast<int>(rkPayload.Size());
}

int CharCreateFrameWork::On_NC_AVATAR_CREATEFAIL_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (!ReadResultCode(rkPayload, usCode))
        return static_cast<int>(rkPayload.Size());
    const uint32_t uiKey = RefusalText(usCode);
    // For a code without a text there is no box whose confirmation could enable the buttons, so
    // that happens here. Code 130 has a text and takes the box route; code 200 has none and ends
    // here.
    if (uiKey == 0)
    {
        if (m_pkPanelWin != nullptr)
            m_pkPanelWin->SetButtonsEnabled(true);
        return static_cast<int>(rkPayload.Size());
    }
    ShowBox(uiKey, MSG_REARM_NAME);
    return static_cast<int>(rkPayload.Size());
}

int CharCreateFrameWork::On_NC_AVATAR_CREATESUCC_ACK(ByteReader& rkPayload)
{
    AvatarRecord kRecord{};
    if (!ReadCreateSuccAck(rkPayload, kRecord))
        return static_cast<int>(rkPayload.Size());
    // The record is stored before the switch so that character selection finds the new avatar when
    // it is entered.
    PlayerCharData::Get().AddAvatar(kRecord);
    ToSelection();
    return static_cast<int>(rkPayload.Size());
}

// Shows a text and arranges for its confirm button to send uiMessage back to this state, where
// OnFrameWorkMessage receives it as the id.
void CharCreateFrameWork::ShowBox(uint32_t uiTextKey, uintptr_t uiMessage)
{
    MessageWin* pkBox = ShowMessageWin(1, "%s", GetTextByHash(uiTextKey));
    if (pkBox == nullptr)
    {
        // Without a box nothing could re-arm the entry later: it is re-armed at once.
        if (uiMessage == MSG_REARM_NAME && m_pkPanelWin != nullptr)
            m_pkPanelWin->SetButtonsEnabled(true);
        return;
    }
    FrameWorkMessage kConfirm;
    kConfirm.auiArgs[0] = uiMessage;
    pkBox->SetButtonCommands(this, &kConfirm, nullptr);
}

void CharCreateFrameWork::OnFrameWorkMessage(uintptr_t uiId, uintptr_t, uintptr_t)
{
    switch (uiId)
    {
    case MSG_TO_ACCOUNT: SwitchTo(GetFrameWorkId(kAccountFrameWork), nullptr); break;
    // Ends the refusal route: the refused name is cleared, the name box has the focus, and the
    // buttons that Confirm disabled work again.
    case MSG_REARM_NAME:
        if (m_pkInfoWin != nullptr)
        {
            m_pkInfoWin->FocusNameBox();
            m_pkInfoWin->ClearName();
        }
        if (m_pkPanelWin != nullptr)
            m_pkPanelWin->SetButtonsEnabled(true);
        break;
    case MSG_QUIT:
        NetworkManager::Instance().CloseAllSessions();
        PgFrameWorkManager::Instance().RequestQuit(0);
        break;
    default: break;
    }
}

void InstallCharCreateFrameWork()
{
    // Registers a creator, not an object. The lambda spells out the base-class pointer so that its
    // return type is the framework's and not the derived one.
    SetFrameWorkCreator(kCharCreateFrameWork, [] { return std::unique_ptr<PgFrameWork>(new CharCreateFrameWork()); });
}
