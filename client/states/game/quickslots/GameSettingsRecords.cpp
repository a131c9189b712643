// The player's settings records sent to the world manager (department 28): the compressed
// shortcut block, the quick-slot layout, the window layout, the key remapping and the chat
// options, each in its fixed zero-padded body and flushed at once.
#include "client/app/options/GameOptions.h"
#include "client/app/options/KeyMapRecord.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/protocol/GameRequests.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatPanelWin.h"

#include <array>
#include <cstring>

namespace
{
constexpr uint8_t kDeptOption = 28;
constexpr uint16_t kCmdShortcut = 16;
constexpr uint16_t kCmdQuickSlotLayout = 17;
constexpr uint16_t kCmdChatOptions = 20;
constexpr uint16_t kCmdWindowLayout = 21;
constexpr uint16_t kCmdKeyMapping = 22;
constexpr size_t kChatOptionsBody = 64;
constexpr size_t kWindowLayoutBody = 392;
constexpr size_t kKeyMappingBody = 308;

// Window layout record: entry count, 24 fraction pairs, the two panels' sizes.
constexpr uint32_t kLayoutEntries = 24;
constexpr size_t kLayoutCountAt = 6;
constexpr size_t kLayoutPlacesAt = 10;
constexpr size_t kChatPanelWidthAt = 202;
constexpr size_t kSysPanelWidthAt = 206;
constexpr size_t kChatPanelHeightAt = 210;
constexpr size_t kSysPanelHeightAt = 214;
constexpr size_t kLayoutScreenWidthAt = 218;
constexpr size_t kLayoutScreenHeightAt = 222;

void PutU32(uint8_t* pucAt, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        pucAt[i] = static_cast<uint8_t>(uiValue >> (8 * i));
}

void PutFloat(uint8_t* pucAt, float fValue)
{
    uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    PutU32(pucAt, uiBits);
}

GameRequest OptionRequest(uint16_t usCommand, const uint8_t* pucRecord, size_t uiRecordSize, size_t uiBodySize)
{
    GameRequest kRequest;
    kRequest.ucDepartment = kDeptOption;
    kRequest.usCommand = usCommand;
    kRequest.eRoute = RequestRoute::World;
    kRequest.bFlush = true;
    kRequest.kBody.assign(uiBodySize, 0);
    std::memcpy(kRequest.kBody.data(), pucRecord, std::min(uiRecordSize, uiBodySize));
    return kRequest;
}
} // namespace

bool GameQuickSlots::SendShortcutData()
{
    std::array<uint8_t, ShortcutData::kBlockSize> kBlock{};
    if (!ShortcutData::Get().WriteToStream(kBlock))
        return false;
    return m_rkGame.SendRequest(OptionRequest(kCmdShortcut, kBlock.data(), kBlock.size(), kBlock.size()));
}

bool GameQuickSlots::SendQuickSlotLayout()
{
    ReceivedSettings& rkSettings = ReceivedSettings::Get();
    auto& rkLayout = rkSettings.EditQuickSlotLayout();
    rkLayout[7] = rkSettings.GetShownSubBars();
    rkLayout[6] = 5;
    return m_rkGame.SendRequest(OptionRequest(kCmdQuickSlotLayout, rkLayout.data(), rkLayout.size(), rkLayout.size()));
}

bool GameQuickSlots::SendChatOptions()
{
    // The switches in force (the server's record taken on entry, as the game page left them).
    SystemOptionsToBytes(GetSystemOptions(), ReceivedSettings::Get().EditChatOptions().data());
    const auto& kRecord = ReceivedSettings::Get().GetChatOptions();
    return m_rkGame.SendRequest(OptionRequest(kCmdChatOptions, kRecord.data(), kRecord.size(), kChatOptionsBody));
}

bool GameQuickSlots::SendWindowLayout()
{
    auto& rkRecord = ReceivedSettings::Get().EditWindowLayout();
    PutU32(&rkRecord[kLayoutCountAt], kLayoutEntries);
    const UiWindowManager& rkUi = UiWindowManager::Get();
    const float fScreenW = static_cast<float>(rkUi.GetScreenWidth());
    const float fScreenH = static_cast<float>(rkUi.GetScreenHeight());
    for (uint32_t i = 0; i < kLayoutEntries; ++i)
    {
        // A window that does not exist keeps the fractions last received.
        PgWin* pkWin = m_rkGame.Interface().GetLayoutWindow(static_cast<int32_t>(i));
        if (pkWin == nullptr)
            continue;
        if (fScreenW > 0.0f && fScreenH > 0.0f)
        {
            PutFloat(&rkRecord[kLayoutPlacesAt + 8 * i], static_cast<float>(pkWin->GetX()) / fScreenW);
            PutFloat(&rkRecord[kLayoutPlacesAt + 8 * i + 4], static_cast<float>(pkWin->GetY()) / fScreenH);
        }
        const bool bChat = pkWin == m_rkGame.GetWindows().m_pkChatDisplayWin;
        if (!bChat && pkWin != m_rkGame.GetWindows().m_pkSysMsgDisplayWin)
            continue;
        if (const auto* pkPanel = dynamic_cast<const ChatPanelWin*>(pkWin))
        {
            int32_t iWidth = 0;
            int32_t iHeight = 0;
            pkPanel->GetPanelSize(iWidth, iHeight);
            PutU32(&rkRecord[bChat ? kChatPanelWidthAt : kSysPanelWidthAt], static_cast<uint32_t>(iWidth));
            PutU32(&rkRecord[bChat ? kChatPanelHeightAt : kSysPanelHeightAt], static_cast<uint32_t>(iHeight));
        }
    }
    // The screen size the fractions were taken at: the entry restores the layout only on a screen
    // of that width or height, so a record sent without it would never be restored.
    const GameOptions& kOptions = GetGameOptions();
    PutU32(&rkRecord[kLayoutScreenWidthAt], static_cast<uint32_t>(kOptions.iScreenWidth));
    PutU32(&rkRecord[kLayoutScreenHeightAt], static_cast<uint32_t>(kOptions.iScreenHeight));
    return m_rkGame.SendRequest(OptionRequest(kCmdWindowLayout, rkRecord.data(), rkRecord.size(), kWindowLayoutBody));
}

bool GameQuickSlots::SendKeyMapping()
{
    // The key map in use (the remapping window edits it; a server copy replaces it on entry).
    std::array<uint8_t, ReceivedSettings::kKeyMappingSize> kRecord{};
    KeyMapRecordToBytes(GetKeyMapRecord(), kRecord.data());
    return m_rkGame.SendRequest(OptionRequest(kCmdKeyMapping, kRecord.data(), kRecord.size(), kKeyMappingBody));
}

void GameQuickSlots::SendChangedSettings()
{
    ShortcutData& rkData = ShortcutData::Get();
    std::array<uint8_t, ShortcutData::kBlockSize> kBlock{};
    // A block that does not fit stays changed (the shortcut data logs it) and is tried again at
    // the next save; the server keeps its older copy meanwhile.
    if (rkData.TakeChangedBlock(kBlock))
        m_rkGame.SendRequest(OptionRequest(kCmdShortcut, kBlock.data(), kBlock.size(), kBlock.size()));
    if (rkData.IsOptionsChanged())
    {
        SendQuickSlotLayout();
        rkData.SetModified(false);
    }
}

void GameQuickSlots::SendPlayerSettings()
{
    SendShortcutData();
    SendQuickSlotLayout();
    SendWindowLayout();
    SendKeyMapping();
    SendChatOptions();
}
