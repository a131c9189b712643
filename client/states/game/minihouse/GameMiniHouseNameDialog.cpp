// The department-29 name dialog: a name chosen once (from the character menu's entry or an input
// box) goes to the world manager as (29, 9); the answer (29, 10) is told with the text of its
// result code.
#include "client/app/net/NetworkManager.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
constexpr uint32_t kNameDialogTitle = 0x159C5589;
constexpr uint32_t kNameDialogInfoBox = 1;
constexpr int kNameDialogShowText = 24;
// The result codes of (29, 10) and how each is told: a modeless box or a printed line, of the
// first or the second text table.
struct NameDialogResult
{
    uint16_t usCode;
    uint32_t uiKey;
    bool bSecondTable;
    bool bBox;
};
constexpr NameDialogResult kNameDialogResults[] = {
    {3280, 0x7DDDB5F7, false, true},  {3281, 0x7DDDB5F7, false, true},  {3283, 0x7DDDB5F7, false, true},
    {3282, 0x2A140234, false, false}, {3284, 0xC4C9EA1F, false, true},  {3285, 0xBDBBBE16, false, false},
    {3286, 0xB1DBBE52, false, false}, {7112, 0xF68B4770, true, true},   {7120, 0x55F0B0D4, true, false},
    {7257, 0x7FE7AEF4, true, false},  {7258, 0xD388523C, true, false},
};
constexpr uint32_t kNameDialogDiceText = 0xB1DBBE52;

NiRefPtr<GuildNameDialog>& NameDialogSingleton()
{
    static NiRefPtr<GuildNameDialog> s_spDialog;
    return s_spDialog;
}

// Whether the player has joined the dice game (asked for the owner, the in-game state).
bool NameDialogDiceJoined(PgEventSink* pkOwner)
{
    return RunGameOperation(dynamic_cast<GameFrameWork*>(pkOwner), GameOperation::kDiceGameJoined);
}
}  // namespace

void GuildNameDialog::SetName(const char* pcName)
{
    std::memset(m_acName, 0, sizeof(m_acName));
    if (pcName != nullptr)
        std::memcpy(m_acName, pcName, strnlen(pcName, kNameBytes));
}

void GuildNameDialog::SendName()
{
    // The name as its 16-byte zero-padded field.
    uint8_t aucBody[kNameBytes] = {};
    std::memcpy(aucBody, m_acName, strnlen(m_acName, kNameBytes));
    NetworkManager::Instance().SendToWorld(29, 9, aucBody, static_cast<int>(sizeof(aucBody)));
}

void GuildNameDialog::OnClick()
{
    if (m_acName[0] != '\0')
    {
        SendName();
        return;
    }
    InputBoxWin* pkBox = CreateInputBoxWin();
    if (pkBox == nullptr)
        return;
    pkBox->SetText(GetTextByHash(kNameDialogTitle));
    pkBox->SetOwner(this);
    UiWindowManager& kUi = UiWindowManager::Get();
    pkBox->SetPosition((static_cast<int32_t>(kUi.GetScreenWidth()) - pkBox->GetWidth()) / 2,
                       (static_cast<int32_t>(kUi.GetScreenHeight()) - pkBox->GetHeight()) / 2);
    kUi.OpenWindow(pkBox);
}

void GuildNameDialog::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    if (iKind != InputBoxWin::kAnswerEvent || uiData == 0)
        return;
    const auto& kAnswer = *reinterpret_cast<const InputBoxAnswer*>(uiData);
    if (kAnswer.m_uiCode != 0)
    {
        m_iState = kStateEnded;
        return;
    }
    SetName(kAnswer.m_pcText);
    SendName();
}

void GuildNameDialog::Print(const char* pcText)
{
    // The owner (the in-game state) prints it.
    SendEvent(kNameDialogShowText, reinterpret_cast<uintptr_t>(pcText), this);
}

bool GuildNameDialog::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 29 || iCommand != 10)
        return false;
    ByteReader kReader = rkPayload;
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return true;
    for (const NameDialogResult& rkResult : kNameDialogResults)
    {
        if (rkResult.usCode != usCode)
            continue;
        const char* pcText = rkResult.bSecondTable ? GetText2ByHash(rkResult.uiKey) : GetTextByHash(rkResult.uiKey);
        if (rkResult.bBox)
            ShowMessageWinModeless(kNameDialogInfoBox, "%s", pcText);
        else
            Print(pcText);
        break;
    }
    if (NameDialogDiceJoined(GetOwner()))
        Print(GetTextByHash(kNameDialogDiceText));
    else
        m_iState = kStateEnded;
    return true;
}

GuildNameDialog* GetGuildNameDialog(PgEventSink* pkOwner)
{
    NiRefPtr<GuildNameDialog>& rspDialog = NameDialogSingleton();
    if (!rspDialog)
        rspDialog = new GuildNameDialog();
    if (pkOwner != nullptr)
        rspDialog->SetOwner(pkOwner);
    return rspDialog.get();
}

void ReleaseGuildNameDialog()
{
    NiRefPtr<GuildNameDialog>& rspDialog = NameDialogSingleton();
    if (!rspDialog)
        return;
    rspDialog->SetOwner(nullptr);
    rspDialog->MarkSubtreeFinished();
    rspDialog = nullptr;
}
