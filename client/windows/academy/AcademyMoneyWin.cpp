// The academy's money compensation window: ten level bands of amounts, the storage money and the
// academy summary; the master saves the table (38/57) and pays out (38/65).
#include "client/characters/CharRequests.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyItemCompensationWin.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace
{
// Both values go as the last argument to the text helpers: 4 for the info lines and band labels, 6
// for the storage amounts.
constexpr int32_t kMoneyLeft = 4;
constexpr int32_t kMoneyRight = 6;
// The index into this array is the coin column used all over the window: 0 gem, 1 gold, 2 silver,
// 3 copper. The arrays of money parts must keep the same order.
const char* const kCoinPrefixes[4] = {"GemInput", "GoldInput", "SilverInput", "CopperInput"};
// First and last level of each row, for the labels alone; requests and answers identify a row by
// kBandCodes, so both tables must list the bands in the same order.
constexpr uint8_t kBandLabels[10][2] = {{10, 15}, {16, 20}, {21, 25}, {26, 30}, {31, 35},
                                         {36, 40}, {41, 45}, {46, 50}, {51, 55}, {56, 60}};

std::string CoinText(int64_t iValue)
{
    // The longest int64_t has 19 digits and a sign, so 32 bytes hold it with the terminator.
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%" PRId64, iValue);
    return acText;
}

// The box read as a decimal number: digits up to the first other character, empty 0.
int64_t BoxNumber(EditBoxWin* pkBox)
{
    // A missing box gives 0 as well, so a row can be joined even when the scene lacked one of its
    // nodes.
    const char* pcText = pkBox != nullptr ? pkBox->GetText() : nullptr;
    int64_t iValue = 0;
    for (const char* pc = pcText; pc != nullptr && *pc >= '0' && *pc <= '9'; ++pc)
        iValue = iValue * 10 + (*pc - '0');
    return iValue;
}

// While there is no academy data the answer is false, so saving and paying are refused until it
// exists.
bool IsMaster()
{
    const academy::GuildAcademyData* pkData = GetGuildAcademyData();
    return pkData != nullptr && pkData->IsOwnCharMaster();
}
}  // namespace

GuildAcademyMoneyCompensation* CreateGuildAcademyMoneyCompensation(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildAcademyMoneyCompensation>(pkOwner);
}

// Only a failed Begin or CommonNodes makes the load fail. Other absent nodes leave a gap that the
// later methods skip with their null checks.
bool GuildAcademyMoneyCompensation::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildAcademyGift.nif", AcademyWindowClass::kMoneyCompensation, pkOwner) ||
        !kBuild.CommonNodes(1939511739u))
        return false;
    if (CloseButton* pkClose = kBuild.GetCloseButton())
        (void)pkClose;
    // Both lines are built on the same node and then moved apart: with the node at y 100, the
    // summary sits at 95 and the fixed text at 130. The summary stays empty until Update fills it.
    m_pkInfo1 = kBuild.TextAtNode("GuildInfoText", "", kMoneyLeft);
    m_pkInfo2 = kBuild.TextAtNode("GuildInfoText", GetTextByHash(4115034785u), kMoneyLeft);
    if (m_pkInfo1 != nullptr)
    {
        m_pkInfo1->SetPosition(m_pkInfo1->GetX(), m_pkInfo1->GetY() - 5);
        m_pkInfo1->SetEnabled(false);
    }
    if (m_pkInfo2 != nullptr)
    {
        m_pkInfo2->SetPosition(m_pkInfo2->GetX(), m_pkInfo2->GetY() + 30);
        // The subtraction is done in signed numbers, so a width of 20 gives -10 and is then raised
        // to 0 instead of wrapping to a huge value.
        m_pkInfo2->SetWidth(std::max<int32_t>(int32_t(m_pkInfo2->GetWidth()) - 30, 0));
        m_pkInfo2->SetEnabled(false);
    }
    char acNode[32];
    for (int c = 0; c < 4; ++c)
    {
        // Suffix 11 is the storage line, because the table rows use 01 to 10: "GemInput11" shows
        // the stored gems, "GemInput01" the first band's.
        std::snprintf(acNode, sizeof(acNode), "%s11", kCoinPrefixes[c]);
        m_apkStorage[c] = AcademyTextOverImage(kBuild, acNode, "", kMoneyRight);
    }
    for (int r = 0; r < kRows; ++r)
    {
        std::snprintf(acNode, sizeof(acNode), "Level%02d", r + 1);
        char acLabel[32];
        std::snprintf(acLabel, sizeof(acLabel), "%d ~ %dLv", kBandLabels[r][0], kBandLabels[r][1]);
        if (PgWinText* pkLabel = kBuild.TextAtNode(acNode, acLabel, kMoneyLeft))
        {
            pkLabel->SetPosition(pkLabel->GetX(), pkLabel->GetY() + 1);
            pkLabel->SetEnabled(false);
        }
        for (int c = 0; c < 4; ++c)
        {
            std::snprintf(acNode, sizeof(acNode), "%s%02d", kCoinPrefixes[c], r + 1);
            // The node's place is read before its image is made: the image takes the node.
            int32_t iX = 0, iY = 0, iW = 0, iH = 0;
            // A cell without its node is skipped alone; the rest of the row is still built.
            if (!GetNodeScreenRect(kBuild.GetScene(), acNode, iX, iY, iW, iH))
                continue;
            kBuild.Image(acNode, kGameWinTexture);
            // A click gives an editable box the keyboard focus (nothing else focuses one); a
            // read-only box refuses it.
            EditBoxWin* pkBox = CreateEditBox(iX - kBuild.GetOriginX() + 2, iY - kBuild.GetOriginY() + 4,
                                              static_cast<uint32_t>(std::max(iW - 2, 0)),
                                              static_cast<uint32_t>(std::max(iH - 4, 0)), this, kEditStyleDigits, 3, 1,
                                              false, 0, true);
            if (pkBox != nullptr)
            {
                pkBox->SetText("0");
                // False is what SetEditable passes for a read-only grid, so the boxes refuse
                // typing until SetEditable(true) is called.
                pkBox->SetFocusLock(false);
            }
            // Four boxes per row, row after row: the silver box (2) of row 2 is entry 10.
            // GetAmountBox uses the same formula.
            m_apkBoxes[size_t(r) * 4 + size_t(c)] = pkBox;
        }
    }
    // The command numbers come back as uiA in OnEvent5: 11 saves the table, 12 asks before paying
    // out, 13 requests the storage.
    const struct
    {
        uintptr_t uiCommand;
        const char* pcStem;
        uint32_t uiKey;
    } akButtons[] = {{11, "Btn01", 2616849654u}, {12, "Btn02", 2416307705u}, {13, "Btn03", 2508887235u}};
    for (const auto& kButton : akButtons)
        if (PgWinBut* pkButton = kBuild.Button(kButton.uiCommand, kButton.pcStem))
            CreateButtonCaption(pkButton, GetTextByHash(kButton.uiKey));
    kBuild.Place(0.2f, 0.5f);
    return true;
}

// Returns null both for an index out of range and for a box that was never built, so callers test
// the result once.
EditBoxWin* GuildAcademyMoneyCompensation::GetAmountBox(int iRow, int iCoin) const
{
    if (iRow < 0 || iRow >= kRows || iCoin < 0 || iCoin >= 4)
        return nullptr;
    return m_apkBoxes[size_t(iRow) * 4 + size_t(iCoin)];
}

// Reads two skipped bytes, a count and then the entries, and writes each amount into its row's
// four boxes. A band missing from the body keeps its present text, and a repeated band ends with
// its last amount. A body too short for the count changes nothing and sends no storage request.
void GuildAcademyMoneyCompensation::FillFromTable(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    kReader.Skip(2);
    const uint8_t ucCount = kReader.U8();
    if (!kReader.Ok())
        return;
    // One entry is 9 bytes: the band code and an eight-byte amount.
    const size_t uiCount = kReader.ClampCount(ucCount, 9, ucCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        const uint8_t ucBand = kReader.U8();
        const int64_t iAmount = kReader.I64();
        // The code's position in kBandCodes is the row. An unknown code is dropped only after its
        // amount has been read, so the reader stands at the start of the next entry.
        const uint8_t* pucEnd = kBandCodes + kRows;
        const uint8_t* pucBand = std::find(kBandCodes, pucEnd, ucBand);
        if (pucBand == pucEnd)
            continue;
        const int iRow = static_cast<int>(pucBand - kBandCodes);
        const int64_t aiParts[4] = {MoneyGemPart(iAmount), MoneyGoldPart(iAmount), MoneySilverPart(iAmount),
                                    MoneyCopperPart(iAmount)};
        for (int c = 0; c < 4; ++c)
            if (EditBoxWin* pkBox = GetAmountBox(iRow, c))
                pkBox->SetText(CoinText(aiParts[c]).c_str());
    }
    // The same request as button 13 sends, but here the flag records that the window asked by
    // itself.
    SendCharRequest(38, 109, nullptr, 0, false);
    m_bStorageRequested = true;
}

// Locking also takes the focus away, since a box that already had it could otherwise go on
// receiving keys.
void GuildAcademyMoneyCompensation::SetEditable(bool bEditable)
{
    for (EditBoxWin* pkBox : m_apkBoxes)
        if (pkBox != nullptr)
        {
            pkBox->SetFocusLock(bEditable);
            if (!bEditable)
                pkBox->KillFocus(true);
        }
}

// Leaves the boxes empty rather than at "0"; BoxNumber reads both as 0, so a cleared row would be
// saved as amount 0.
void GuildAcademyMoneyCompensation::ClearAmounts()
{
    for (EditBoxWin* pkBox : m_apkBoxes)
        if (pkBox != nullptr)
            pkBox->SetText("");
}

// The text goes out through a hook; with no hook set, the message is dropped.
void GuildAcademyMoneyCompensation::Print(uint32_t uiKey)
{
    const auto& kPrint = GetAcademyWindowHooks().kPrint;
    if (kPrint)
        kPrint(GetTextByHash(uiKey));
}

// Polls the summary and the storage money while the window is visible, so new values appear at the
// next update without any notification.
void GuildAcademyMoneyCompensation::Update(float)
{
    if (!IsVisible())
        return;
    if (m_pkInfo1 != nullptr)
        m_pkInfo1->SetText(AcademySummaryLine().c_str());
    const int64_t iMoney = static_cast<int64_t>(AcademyStorageSlots::Get().GetMoney());
    const int64_t aiParts[4] = {MoneyGemPart(iMoney), MoneyGoldPart(iMoney), MoneySilverPart(iMoney),
                                MoneyCopperPart(iMoney)};
    for (int c = 0; c < 4; ++c)
        if (m_apkStorage[c] != nullptr)
            m_apkStorage[c]->SetText(CoinText(aiParts[c]).c_str());
}

// Handles the window's button commands; 10 is the close command, 11 to 13 are those given out in
// LoadFromScene.
void GuildAcademyMoneyCompensation::OnEvent5(uintptr_t uiA, uintptr_t)
{
    const AcademyWindowHooks& rkHooks = GetAcademyWindowHooks();
    switch (uiA)
    {
    case 10:
        HideOwnSharedTooltip(*this);
        UiWindowManager::Get().CloseWindow(this);
        return;
    case 11:
    {
        if (!IsMaster())
        {
            Print(409888371u);
            return;
        }
        // Focus is dropped before the boxes are read, so that none is still being edited while the
        // body is built.
        for (EditBoxWin* pkBox : m_apkBoxes)
            if (pkBox != nullptr)
                pkBox->KillFocus(true);
        std::vector<uint8_t> kBody;
        // The body is the row count, then 9 bytes per row, 91 bytes for ten rows. The entries have
        // the layout FillFromTable reads, but without its two leading bytes.
        kBody.push_back(kRows);
        // JoinMoney takes the smallest coin first, so the columns are read from 3 (copper) down to
        // 0 (gem), the reverse of the order on screen.
        for (int r = 0; r < kRows; ++r)
        {
            // Plain arithmetic: a gold part above 99 is carried into the gems (three digits at most).
            const int64_t iAmount = JoinMoney(BoxNumber(GetAmountBox(r, 3)), BoxNumber(GetAmountBox(r, 2)),
                                              BoxNumber(GetAmountBox(r, 1)), BoxNumber(GetAmountBox(r, 0)));
            kBody.push_back(kBandCodes[r]);
            // Lowest byte first: an amount of 258 is written as 2, 1 and six zeros. The unsigned
            // cast keeps the shift free of sign bits.
            for (int i = 0; i < 8; ++i)
                kBody.push_back(uint8_t(uint64_t(iAmount) >> (8 * i)));
        }
        SendCharRequest(38, 57, kBody.data(), kBody.size(), true);
        return;
    }
    case 12:
        for (EditBoxWin* pkBox : m_apkBoxes)
            if (pkBox != nullptr)
                pkBox->KillFocus(true);
        if (IsMaster())
        {
            // Nothing is paid yet. The box gets this window as its owner, so its answer arrives in
            // OnEvent, which compares the sender with m_pkPayBox.
            MessageWin* pkBox = ShowMessageWin(2, "%s", GetTextByHash(2425656516u));
            m_pkPayBox = pkBox;
            if (pkBox != nullptr)
                pkBox->SetOwner(this);
        }
        else
            Print(3312325678u);
        return;
    case 13:
        // With the storage already shown there is nothing to request. An unset hook counts as no:
        // not shown here, not in a guild below.
        if (rkHooks.kStorageShown && rkHooks.kStorageShown())
            return;
        if (rkHooks.kInGuild && rkHooks.kInGuild())
            SendCharRequest(38, 109, nullptr, 0, false);
        else
            Print(1922102688u);
        return;
    default: return;
    }
}

void GuildAcademyMoneyCompensation::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    // Only the answer of the pay box this window opened counts.
    if (iKind != MessageWin::kAnswerEvent || m_pkPayBox == nullptr || pkSender != static_cast<PgEventSink*>(m_pkPayBox))
        return;
    // Forgetting the box before acting means a second answer from it no longer matches, so one box
    // can trigger at most one payout.
    m_pkPayBox = nullptr;
    // uiData is the address of the answer value; only the value 0 pays out, while any other value
    // or a null address just ends the question.
    if (uiData != 0 && *reinterpret_cast<const uint32_t*>(uiData) == 0)
        SendCharRequest(38, 65, nullptr, 0, true);
}
