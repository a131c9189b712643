// The furniture repair confirmation: the furniture's name, the kit's hours and the endurance as
// "%d/%d (%d%%)"; confirming has the in-game state send the repair (message 223). The window also
// keeps the client's copy of the server clock that the endurance figures are counted against.
#include "client/windows/minihouse/panel/HousePanelParts.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/pattern/GameWindow.h"

#include <string>

namespace
{
// Opening the window takes a kit slot and a furniture handle from the game, resolves them into
// hours against the kept clock, fills the labels and shows the confirm button only below 100
// percent. Confirming resolves the same pair again with the clock of that moment, then prints a
// message, asks a question first or posts the repair at once. The busy flag ties these steps
// together: while it is set, the setters, a further opening and the closing leave the chosen slot
// and furniture as they are.
constexpr uint32_t kRepairTitleKey = 3169660713u;
constexpr uint32_t kRepairOkKey = 1401869021u;
constexpr uint32_t kRepairCancelKey = 2292357089u;
constexpr uint32_t kRepairKitLabelKey = 1468112500u;
constexpr uint32_t kRepairEnduranceLabelKey = 3635879194u;
constexpr uint32_t kRepairNoDateKey = 136580154u;
constexpr uint32_t kRepairOverflowKey = 1988991469u;
constexpr uintptr_t kRepairCmdOk = 0;
constexpr uintptr_t kRepairCmdCancel = 1;
constexpr uintptr_t kRepairMsgSend = 223;
// Marks that no furniture is chosen: opening then stops before the lookup, and confirming only
// leaves the repair mode.
constexpr uint16_t kRepairNone = 0xFFFF;
}  // namespace

bool mhRepairObjWin::LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!house_panel::Begin(kBuild, *this, "Game\\MyHomeRepairKit.nif", "mhRepairObjWin", pkOwner))
        return false;
    if (house_panel::Title(kBuild, GetText2ByHash(kRepairTitleKey)) == nullptr)
        return false;
    kBuild.Image("IconSlot", kGameWinTexture);
    for (const char* pcPanel : {"Plane", "Panel01"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    // The close button and the second button send the same command, so both leave the repair mode
    // through OnEvent5.
    kBuild.Button(kRepairCmdCancel, "Cls");
    m_pkOk = house_panel::Captioned(kBuild, kRepairCmdOk, "Btn01Nor", "Btn01Click", "Btn01Over",
                                    GetText2ByHash(kRepairOkKey), &m_pkOkText);
    house_panel::Captioned(kBuild, kRepairCmdCancel, "Btn02Nor", "Btn02Click", "Btn02Over", GetTextByHash(kRepairCancelKey));
    house_panel::Label(kBuild, "Text02", GetText2ByHash(kRepairKitLabelKey));
    house_panel::Label(kBuild, "Text03", GetText2ByHash(kRepairEnduranceLabelKey));
    // These three start empty and are filled by PlayOpenSound once the repair resolves; it tests
    // each for null first.
    m_pkName = house_panel::Label(kBuild, "Text01", "");
    m_pkKit = house_panel::Label(kBuild, "TextVal02", "");
    m_pkEndurance = house_panel::Label(kBuild, "TextVal03", "");
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void mhRepairObjWin::SetFurnitureHandle(uint16_t usHandle)
{
    if (!m_bBusy)
        m_usFurniture = usHandle;
}

void mhRepairObjWin::SetKitSlot(uint8_t ucSlot)
{
    if (!m_bBusy)
        m_ucKitSlot = ucSlot;
}

void mhRepairObjWin::SetServerTime(std::time_t tTime, uint32_t uiTickMs)
{
    std::tm kLocal{};
    if (localtime_r(&tTime, &kLocal) != nullptr)
    {
        // Cuts the time to the full minute, so 12:34:56 is kept as 12:34:00, and AdvanceClock then
        // moves it on in whole minutes. If the local time cannot be had, the time is kept with its
        // seconds.
        kLocal.tm_sec = 0;
        tTime = std::mktime(&kLocal);
    }
    m_tServerTime = tTime;
    m_uiClockMark = uiTickMs;
    m_bClockValid = true;
}

void mhRepairObjWin::AdvanceClock(uint32_t uiTickMs)
{
    // The unsigned difference stays right when the tick counter wraps: from mark 0xFFFFFFF0 to
    // tick 0x10 it is 32 ms. Before the first SetServerTime there is no time to advance.
    if (m_bClockValid && uiTickMs - m_uiClockMark > kClockStepMs)
    {
        m_uiClockMark = uiTickMs;
        m_tServerTime += 60;
    }
}

void mhRepairObjWin::PlayOpenSound()
{
    if (m_pkGame == nullptr)
        return;
    if (!m_bBusy)
    {
        uint8_t ucKit = 0;
        uint16_t usFurniture = kRepairNone;
        if (m_pkGame->TakeRepairSelection(ucKit, usFurniture))
        {
            m_ucKitSlot = ucKit;
            m_usFurniture = usFurniture;
        }
    }
    if (m_usFurniture == kRepairNone)
        return;
    uint32_t uiW = 0, uiH = 0;
    m_pkGame->GetScreenSize(uiW, uiH);
    PlaceAtFraction(uiW, uiH, 0.35f, 0.35f);
    // The confirm button is hidden before the lookup, so a repair that does not resolve leaves
    // nothing to confirm.
    house_panel::Show(m_pkOk, false);
    house_panel::Show(m_pkOkText, false);
    RepairFigures kFigures;
    if (!m_pkGame->ResolveRepair(m_ucKitSlot, m_usFurniture, m_tServerTime, kFigures))
        return;
    m_bBusy = true;
    if (m_pkKit != nullptr)
        m_pkKit->SetText(std::to_string(kFigures.iKitHours).c_str());
    if (m_pkName != nullptr)
        m_pkName->SetText(kFigures.kFurnitureName.c_str());
    int32_t iPercent = 0;
    // A zero on either side stays at 0 percent, which also avoids dividing by a zero maximum. The
    // product is taken in 64 bits so that large hours cannot overflow. The result is rounded down
    // and capped: 719 of 720 hours gives 99 and the button still appears, while 800 of 720 gives
    // 111, is cut to 100 and keeps it hidden.
    if (kFigures.iRemainingHours != 0 && kFigures.iMaximumHours != 0)
    {
        const int64_t llPercent = static_cast<int64_t>(kFigures.iRemainingHours) * 100 / kFigures.iMaximumHours;
        iPercent = static_cast<int32_t>(llPercent > 100 ? 100 : llPercent);
    }
    if (m_pkEndurance != nullptr)
        m_pkEndurance->SetText(FormatEndurance(kFigures.iRemainingHours, kFigures.iMaximumHours, iPercent).c_str());
    if (iPercent < 100)
    {
        house_panel::Show(m_pkOk, true);
        house_panel::Show(m_pkOkText, true);
    }
}

void mhRepairObjWin::PlayCloseSound()
{
    SilenceChildWindows();
    if (m_bBusy)
        return;
    m_ucKitSlot = 0;
    m_usFurniture = kRepairNone;
}

void mhRepairObjWin::ConfirmRepair()
{
    if (m_pkGame == nullptr)
        return;
    if (m_usFurniture == kRepairNone)
    {
        m_pkGame->LeaveRepairMode();
        return;
    }
    RepairFigures kFigures;
    if (!m_pkGame->ResolveRepair(m_ucKitSlot, m_usFurniture, m_tServerTime, kFigures))
        return;
    // These two values are markers and not hours, so they are sorted out before the sum below uses
    // the remaining time.
    if (kFigures.iRemainingHours == kNeverExpires || kFigures.iRemainingHours == kNoDate)
    {
        m_pkGame->PrintSystemMessage(GetText2ByHash(kRepairNoDateKey));
        return;
    }
    // A kit that would lift the furniture past its maximum is asked about first: with 700 of 720
    // hours left, a 48 hour kit makes 748 and brings up the question, while 600 left makes 648 and
    // posts at once. The 64-bit sum cannot overflow.
    if (static_cast<int64_t>(kFigures.iMaximumHours) < static_cast<int64_t>(kFigures.iRemainingHours) + kFigures.iKitHours)
        m_pkGame->AskThenPost(GetText2ByHash(kRepairOverflowKey), kRepairMsgSend);
    else
        m_pkGame->PostHouseMessage(kRepairMsgSend, 0);
    m_bBusy = true;
}

void mhRepairObjWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kRepairCmdOk)
        ConfirmRepair();
    else if (uiA == kRepairCmdCancel && m_pkGame != nullptr)
        m_pkGame->LeaveRepairMode();
}
