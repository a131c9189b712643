/*
 * Runs the two quest notices, both driven by the quest book and the quest data table. In the
 * first, Refresh compares each quest's state with two id lists, one of pending quests and one of
 * those already announced; ShowNpcFace then turns the newest quest's start NPC into a texture, and
 * a click takes ids off the end of the pending list. In the second, OnLevelUp composes a text into
 * a fixed buffer and opens the window, Update brings in the icon and its effect over two frames,
 * and a click puts the text into a box whose answer closes the notice. Both must be built before
 * use, and most controls may be null.
 */
#include "client/windows/quest/QuestNotices.h"

#include "client/characters/GameQuestBook.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/portraits/CharPortraits.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/NoticePopupWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/quest/QuestWindowOwner.h"
#include "client/world/mask/TextureWin.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Byte position, within a mob view row, of the 16-bit NPC view id that FindNpcViewInfo takes.
constexpr size_t kMobViewNpcViewOffset = 174;
constexpr size_t kQnNameOffset = 34;
constexpr size_t kQnMobNameBytes = 32;
constexpr size_t kMapNameOffset = 14;
constexpr size_t kMapNameBytes = 40;
constexpr int kStateComplete = 8;
constexpr int kStateComingSoon = 3;
constexpr uint32_t kNoticeFrameTexture = 1;
constexpr uint32_t kNoticeFrameCorner = 7;
constexpr int32_t kNoticeLineSpacing = 5;
// A fixed hint for one level: reaching exactly uiLevel adds the text of uiKey to the notice, even
// when no quest opens at that level.
struct LevelHint
{
    uint32_t uiLevel;
    uint32_t uiKey;
};
constexpr LevelHint kLevelHints[] = {
    {7, 0xF5F73E43}, {17, 0x26563E43}, {20, 0x27563E43}, {33, 0x28563E43}, {51, 0x29563E43}};

const QuestDataTable* QnQuestData()
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    return pkBook != nullptr ? pkBook->GetQuestData() : nullptr;
}

// Reads the 32-byte name at byte 34 of the mob's row. rbFound separates a missing table, missing
// row or short row from a mob whose name is merely empty, and OnLevelUp picks its sentence by it.
std::string QnMobName(uint16_t usMobId, bool& rbFound)
{
    rbFound = false;
    const MobInfoTable* pkTable = MobInfoTable::GetInstance();
    if (pkTable == nullptr)
        return std::string();
    ByteReader kRow = pkTable->GetReaderById(usMobId);
    if (kRow.Size() == 0 || !kRow.Seek(kQnNameOffset))
        return std::string();
    std::string kName = kRow.FieldText(kQnMobNameBytes);
    rbFound = kRow.Ok();
    return rbFound ? kName : std::string();
}

void QnSetImageTexture(PgWinImage* pkImage, NiTexture* pkTexture)
{
    if (pkImage != nullptr && pkImage->GetView() != nullptr)
        pkImage->GetView()->SetTexture(pkTexture);
}
}  // namespace

ByteReader FindNpcViewInfo(uint16_t usViewId)
{
    const NPCViewInfoTable* pkTable = NPCViewInfoTable::GetInstance();
    if (usViewId == 0 || pkTable == nullptr)
        return ByteReader(nullptr, 0);
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // The id is read through a copy, so the reader handed back still stands at the start of
        // the row and the caller has to skip the two id bytes itself.
        ByteReader kKey = kRow;
        const uint16_t usId = kKey.U16();
        if (kKey.Ok() && usId == usViewId)
            return kRow;
    }
    return ByteReader(nullptr, 0);
}

// ---- QuestFinishWin --------------------------------------------------------------------------------

QuestFinishWin* CreateQuestFinishWin(PgEventSink* pkOwner, QuestWindowOwner* pkGame)
{
    return CreateBuiltWindow<QuestFinishWin>([&](QuestFinishWin& kWin) { return kWin.BuildWindow(pkOwner, pkGame); });
}

// Returns false when the main scene or the effect scene is missing; any other control that cannot
// be made stays null and is tested at each use. The face controls all start hidden, and SetFace
// later shows one of the two pairs.
bool QuestFinishWin::BuildWindow(PgEventSink* pkOwner, QuestWindowOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\QuestFinishWin.nif", "QuestFinishWin", pkOwner, "Plane01"))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    // The effect's parent first, so that the controls lie over it.
    m_pkEffectParent = kBuild.Image("Plane01", kGameWinTexture);
    if (m_pkEffectParent != nullptr)
        m_pkEffectParent->SetEnabled(false);
    char acNode[16];
    for (uint32_t i = 0; i < kIndicatorCount; ++i)
    {
        // Node names count from 1: i = 0 gives "Quest01" and i = 9 gives "Quest10", which fits the
        // 16 bytes with its terminator.
        std::snprintf(acNode, sizeof(acNode), "Quest%02u", i + 1);
        m_apkIndicators[i] = kBuild.ButtonFromNodes(0, {acNode});
    }
    m_pkPictureBack = kBuild.Image("NPCFaceBack", kGameWinTexture);
    if (m_pkPictureBack != nullptr)
        m_pkPictureBack->SetVisible(false);
    NiGeometry* pkMaskGeometry = nullptr;
    if (NiAVObject* pkMaskNode = pkScene->FindObjectByName("Face_Mask"))
    {
        int32_t iX = 0, iY = 0, iW = 0, iH = 0;
        // The node's rectangle is in screen coordinates while a child is placed relative to its
        // window, hence the subtraction of the build's origin. Without geometry or rectangle no
        // mask is made.
        if (FindFirstGeometry(pkMaskNode, pkMaskGeometry) && GetNodeScreenRect(pkScene, "Face_Mask", iX, iY, iW, iH))
            m_pkMask = CreateTextureWin(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), pkMaskGeometry, this);
        if (m_pkMask != nullptr)
            m_pkMask->SetVisible(false);
    }
    // Portrait and picture button carry the same command, so a click opens the next quest
    // whichever face mode is shown.
    m_pkPortraitButton = kBuild.ButtonFromNodes(kOpenCommand, {"Face_Panel_Nor", "Face_Panel_Click", "Face_Panel_Over"});
    if (m_pkPortraitButton != nullptr)
        m_pkPortraitButton->SetVisible(false);
    m_pkPictureButton = kBuild.ButtonFromNodes(kOpenCommand, {"NPCFaceNor", "NPCFaceClick", "NPCFaceOver"});
    if (m_pkPictureButton != nullptr)
        m_pkPictureButton->SetVisible(false);
    NiRefPtr<NiNode> spEffect = LoadUiScene("Game\\QuestFinishEffect.nif");
    if (!spEffect)
        return false;
    m_upEffect = std::make_unique<OneShotNifAnim>(spEffect.get());
    kBuild.Place(1.0f, 0.6f);
    return true;
}

// The window stays open with nothing pending and is merely culled, so Refresh can bring it back by
// adding an id. With 3 pending quests indicators 0 to 2 are lit; with 11 the size test fails and
// all ten go dark.
void QuestFinishWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    if (m_upEffect)
        m_upEffect->Update(fTime);
    SetAppCulled(m_kPending.empty());
    for (uint32_t i = 0; i < kIndicatorCount; ++i)
        if (m_apkIndicators[i] != nullptr)
            m_apkIndicators[i]->SetVisible(m_kPending.size() <= kIndicatorCount && i < m_kPending.size());
}

// Walks the quest table in index order. When several quests become complete in one pass, the last
// of them supplies the face and also ends up at the back of m_kPending, so the face shown matches
// the quest that a click opens.
void QuestFinishWin::Refresh()
{
    const QuestDataTable* pkData = QnQuestData();
    const GameQuestBook* pkBook = GetQuestDatabase();
    if (pkData == nullptr || pkBook == nullptr)
        return;
    bool bAdded = false;
    uint16_t usNpc = 0;
    for (uint32_t i = 0; i < pkData->GetQuestCount(); ++i)
    {
        const QuestRecord* pkRecord = pkData->GetQuestByIndex(i);
        if (pkRecord == nullptr || !pkBook->IsQuestDone(pkRecord->GetId()))
            continue;
        const uint16_t usId = pkRecord->GetId();
        if (pkBook->GetQuestState(usId) == kStateComplete)
        {
            // m_kSeen only grows. A quest that falls back from state 8 leaves m_kPending but stays
            // here, so completing it again does not announce it a second time.
            if (std::find(m_kSeen.begin(), m_kSeen.end(), usId) != m_kSeen.end())
                continue;
            m_kSeen.push_back(usId);
            m_kPending.push_back(usId);
            usNpc = pkRecord->GetStartNpc();
            bAdded = true;
        }
        else
        {
            m_kPending.erase(std::remove(m_kPending.begin(), m_kPending.end(), usId), m_kPending.end());
        }
    }
    // ShowNpcFace also starts the effect, so it is called just for a new quest; calling it on
    // every refresh would replay the effect each time.
    if (bAdded)
        ShowNpcFace(usNpc);
}

// Switches between two pairs of controls: mask and portrait button, or picture back and picture
// button. The pair of the other mode is hidden, otherwise two faces would lie over each other. The
// texture is kept as a plain pointer, which holds no reference.
void QuestFinishWin::SetFace(bool bPortrait, NiTexture* pkTexture)
{
    m_iFaceMode = bPortrait ? 1 : 0;
    m_pkFaceTexture = pkTexture;
    if (bPortrait)
    {
        if (m_pkPictureBack != nullptr)
            m_pkPictureBack->SetVisible(false);
        if (m_pkPictureButton != nullptr)
            m_pkPictureButton->SetVisible(false);
        if (m_pkMask != nullptr)
        {
            m_pkMask->SetTexture(pkTexture);
            m_pkMask->SetVisible(true);
        }
        if (m_pkPortraitButton != nullptr)
        {
            QnSetImageTexture(m_pkPortraitButton, pkTexture);
            m_pkPortraitButton->SetVisible(true);
        }
        return;
    }
    if (m_pkMask != nullptr)
        m_pkMask->SetVisible(false);
    if (m_pkPortraitButton != nullptr)
        m_pkPortraitButton->SetVisible(false);
    // The casts give both elements one type, which the braced list needs for its element type to
    // be deduced.
    for (PgWinImage* pkImage : {static_cast<PgWinImage*>(m_pkPictureBack), static_cast<PgWinImage*>(m_pkPictureButton)})
    {
        if (pkImage == nullptr)
            continue;
        QnSetImageTexture(pkImage, pkTexture);
        pkImage->SetVisible(true);
    }
}

// Finds the face in two steps: the mob view row gives an NPC view id, and that view's kind decides
// between a picture and a portrait. The effect starts before the lookups, so it plays even when
// they end early and the former face stays.
void QuestFinishWin::ShowNpcFace(uint16_t usMobId)
{
    if (m_upEffect && m_pkEffectParent != nullptr)
        m_upEffect->Play(m_pkEffectParent, GetWindowClock().fNow);
    m_usFaceMob = usMobId;
    uint16_t usView = 0;
    const MobViewInfoTable* pkMobView = MobViewInfoTable::GetInstance();
    if (pkMobView != nullptr)
    {
        ByteReader kRow = pkMobView->GetReaderById(usMobId);
        if (kRow.Size() != 0 && kRow.Seek(kMobViewNpcViewOffset))
        {
            const uint16_t usRead = kRow.U16();
            // A row too short for the field counts as view 0, which leads to the mob's own picture
            // below.
            usView = kRow.Ok() ? usRead : 0;
        }
    }
    if (usView == 0)
    {
        SetFace(false, GetMobPortrait(usMobId));
        return;
    }
    ByteReader kNpc = FindNpcViewInfo(usView);
    if (kNpc.Size() == 0)
        return;
    // Steps over the view id, so the reads that follow cover byte 2 (the 32-bit kind) and bytes 6
    // to 10.
    kNpc.Skip(2);
    const uint32_t uiKind = kNpc.U32();
    const uint8_t ucByte6 = kNpc.U8();
    const uint8_t ucByte7 = kNpc.U8();
    const uint8_t ucByte8 = kNpc.U8();
    const uint8_t ucByte9 = kNpc.U8();
    const uint8_t ucByte10 = kNpc.U8();
    // A row that ends before byte 10 changes nothing; the face shown before remains.
    if (!kNpc.Ok())
        return;
    if (uiKind == 5)
    {
        // The portrait id is stored low byte first: bytes 44 and 1 give 44 + 256 = 300.
        SetFace(false, GetMobPortrait(static_cast<uint16_t>(ucByte6 | ucByte7 << 8)));
        return;
    }
    if (uiKind == 4)
    {
        SetFace(true, g_PKMAINCHAR != nullptr ? GetOwnPortrait(*g_PKMAINCHAR) : GetBlankPortraitTexture());
        return;
    }
    static constexpr uint8_t kFaceClasses[4] = {1, 8, 15, 22};
    // Kinds 4 and 5 have returned by now, so 32 is for kinds of 6 and above; kind 2, for example,
    // gives 15.
    const uint8_t ucClass = uiKind < 4 ? kFaceClasses[uiKind] : 32;
    SetFace(true, GetPlayerPortrait(ucClass, ucByte6, ucByte8, ucByte9, ucByte10));
}

// Works from the back of the list. With 12, 40 and 7 pending it opens 7, then shows the start NPC
// of 40. When the last id is taken the face is left alone, since Update culls the window.
void QuestFinishWin::OpenNextQuest()
{
    if (m_kPending.empty())
        return;
    const uint16_t usQuest = m_kPending.back();
    // The id is removed before the owner is called, so code reached from that call sees the
    // shortened list.
    m_kPending.pop_back();
    if (m_pkGame != nullptr)
        m_pkGame->OpenQuestWinAt(usQuest);
    if (m_kPending.empty())
        return;
    const QuestDataTable* pkData = QnQuestData();
    const QuestRecord* pkRecord = pkData != nullptr ? pkData->GetQuest(m_kPending.back()) : nullptr;
    if (pkRecord != nullptr)
        ShowNpcFace(pkRecord->GetStartNpc());
}

void QuestFinishWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kOpenCommand)
        OpenNextQuest();
}

// ---- QuestNewsWin ----------------------------------------------------------------------------------

QuestNewsWin* CreateQuestNewsWin(PgEventSink* pkOwner)
{
    return CreateBuiltWindow<QuestNewsWin>([&](QuestNewsWin& kWin) { return kWin.BuildWindow(pkOwner); });
}

bool QuestNewsWin::BuildWindow(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\NewQuestHouse.nif", "QuestNewsWin", pkOwner, "Plane02"))
        return false;
    m_pkIcon = kBuild.ButtonFromNodes(10, {"Plane01"});
    // The icon is required, unlike the heads: it takes the click that shows the text and is the
    // parent on which the effect plays.
    if (m_pkIcon == nullptr)
        return false;
    m_pkIcon->SetVisible(false);
    m_apkHeads[0] = kBuild.Image("head01", kGameWinTexture);
    m_apkHeads[1] = kBuild.Image("head02", kGameWinTexture);
    // Gives the buffer a start text, so a click before the first level-up has something to show.
    SetText(FormatGameText("%s", {GetTextByHash(kStartKey)}));
    NiRefPtr<NiNode> spEffect = LoadUiScene("Game\\NewQuestEffect.nif");
    if (!spEffect)
        return false;
    m_upEffect = std::make_unique<OneShotNifAnim>(spEffect.get());
    m_kBlink.m_fPeriod = kBlinkSeconds;
    kBuild.Place(0.75f, 0.1f);
    return true;
}

void QuestNewsWin::SetText(const std::string& kText)
{
    // The composed text is kept within the notice's buffer, cut but always terminated.
    const size_t uiLength = std::min(kText.size(), kTextBytes - 1);
    std::memcpy(m_acText.data(), kText.data(), uiLength);
    m_acText[uiLength] = '\0';
}

// Builds the text in layers: the level line first, then one sentence wrapped around it for each
// quest that opens, then the fixed hints. A missing map row returns before SetText, so the former
// notice text stays. Only the low byte of the level counts: 300 is handled as 44.
bool QuestNewsWin::OnLevelUp(uint32_t uiLevel)
{
    const uint8_t ucLevel = static_cast<uint8_t>(uiLevel);
    std::string kText = FormatTableText(GetTextByHash(kLevelKey), {std::to_string(ucLevel)});
    bool bAnnounce = false;
    const QuestDataTable* pkData = QnQuestData();
    const GameQuestBook* pkBook = GetQuestDatabase();
    if (pkData != nullptr && pkBook != nullptr)
        for (uint32_t i = 0; i < pkData->GetQuestCount(); ++i)
        {
            const QuestRecord* pkRecord = pkData->GetQuestByIndex(i);
            if (pkRecord == nullptr || pkBook->ComputeState(*pkRecord) != kStateComingSoon || pkRecord->U8(16) != 1 ||
                pkRecord->U8(17) != ucLevel)
                continue;
            const MapInfoTable* pkMaps = MapInfoTable::GetInstance();
            // Byte 10 of the quest is used as a row index into the map table, not as an id to
            // search for.
            ByteReader kMap = pkMaps != nullptr ? pkMaps->GetRowReader(pkRecord->U8(10)) : ByteReader(nullptr, 0);
            if (kMap.Size() == 0 || !kMap.Seek(kMapNameOffset))
                return false;
            // The length is limited to what is left of the row, so a row that ends inside the
            // 40-byte field still yields a name.
            const std::string kMapName = kMap.FieldText(std::min(kMapNameBytes, kMap.Remaining()));
            bool bNpc = false;
            const std::string kNpc = QnMobName(pkRecord->GetStartNpc(), bNpc);
            // Each step's text is kept within the buffer before it is handed on.
            kText = bNpc ? FormatTableText(GetTextByHash(kQuestNpcKey), {kText, kNpc, kMapName})
                         : FormatTableText(GetTextByHash(kQuestMapKey), {kText, kMapName});
            if (kText.size() >= kTextBytes)
                kText.resize(kTextBytes - 1);
            bAnnounce = true;
        }
    for (const LevelHint& kHint : kLevelHints)
        if (kHint.uiLevel == ucLevel)
        {
            kText += FormatGameText(GetTextByHash(kHint.uiKey), {int64_t(ucLevel)});
            bAnnounce = true;
        }
    // The buffer is replaced even when nothing is announced, so a notice that is already open
    // shows the new level line at the next click.
    SetText(kText);
    if (bAnnounce)
        UiWindowManager::Get().OpenWindow(this);
    return bAnnounce;
}

// Serves as the opening hook: it restarts the blink from now and leaves a flag for Update, which
// makes the icon visible.
void QuestNewsWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    m_bOpenPending = true;
    m_kBlink.m_fPeriod = kBlinkSeconds;
    m_kBlink.Restart(GetWindowClock().fNow);
}

void QuestNewsWin::PlayCloseSound()
{
    PgWinFrame::PlayCloseSound();
}

void QuestNewsWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // The effect flag is tested before the open flag, which spreads the opening over two frames:
    // the first shows the icon, the second starts the effect on it. Swapping the blocks would
    // start both in one frame.
    if (m_bEffectPending)
    {
        if (m_upEffect && m_pkIcon != nullptr)
            m_upEffect->Play(m_pkIcon, fTime);
        m_bEffectPending = false;
    }
    if (m_bOpenPending)
    {
        if (m_pkIcon != nullptr)
            m_pkIcon->SetVisible(true);
        m_bOpenPending = false;
        m_bEffectPending = true;
    }
    if (m_pkIcon != nullptr && m_pkIcon->IsVisible() && m_apkHeads[0] != nullptr && m_apkHeads[1] != nullptr)
    {
        // One swap per elapsed period, so a long frame covering two periods swaps twice and ends
        // where it began. The second head takes the opposite of the first, which leaves exactly
        // one visible after any swap.
        for (int n = m_kBlink.Update(fTime); n > 0; --n)
        {
            const bool bFirstHidden = !m_apkHeads[0]->IsVisible();
            m_apkHeads[0]->SetVisible(bFirstHidden);
            m_apkHeads[1]->SetVisible(!bFirstHidden);
        }
    }
    if (m_upEffect)
        m_upEffect->Update(fTime);
}

PgWin* QuestNewsWin::GetTextBox() const
{
    return m_pkMessage;
}

// Allows one box at a time: m_pkMessage stays set until OnEvent hears from the box, and further
// clicks do nothing meanwhile.
void QuestNewsWin::ShowText()
{
    if (m_pkMessage != nullptr)
        return;
    // A notice box on the menu frame (UI texture 1, corners 7 x 7) laid out around the text.
    m_pkMessage = CreateNoticePopupWin(FindUiTexture(kNoticeFrameTexture), kNoticeFrameCorner, kNoticeFrameCorner,
                                       nullptr);
    if (m_pkMessage == nullptr)
        return;
    // The owner is what routes the box's answer to OnEvent; without it m_pkMessage would stay set
    // and no second box could open.
    m_pkMessage->SetOwner(this);
    m_pkMessage->SetLineSpacing(kNoticeLineSpacing);
    m_pkMessage->SetText(m_acText.data());
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.OpenWindow(m_pkMessage);
    AddChildWin(m_pkMessage);
    // The text is already set, so the width is that of the laid-out box. A box 300 wide gets x =
    // -150 relative to this window, centring it on the window's left edge.
    m_pkMessage->SetPosition(-(m_pkMessage->GetWidth() / 2), GetWidth());
    int32_t iX = 0, iY = 0;
    m_pkMessage->GetScreenPosition(iX, iY);
    // Keeps the box inside the right screen edge: at screen x 900 with width 300 on a 1024 wide
    // screen the excess is 176, and the box moves left by that much.
    const int32_t iExcess = iX + m_pkMessage->GetWidth() - static_cast<int32_t>(kUi.GetScreenWidth());
    if (iExcess > 0)
        m_pkMessage->SetX(m_pkMessage->GetX() - iExcess);
}

void QuestNewsWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 10)
        ShowText();
}

void QuestNewsWin::OnEvent(int iKind, uintptr_t, PgEventSink* pkSender)
{
    if (m_pkMessage == nullptr || pkSender != m_pkMessage)
        return;
    // The pointer is dropped on whatever event the box sends, which lets the next click make a new
    // box; the answer event closes the notice as well.
    m_pkMessage = nullptr;
    if (iKind == MessageWin::kAnswerEvent)
        UiWindowManager::Get().CloseWindow(this);
}
