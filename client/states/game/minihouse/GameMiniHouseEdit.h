#pragma once
// What the mini-house interface of the in-game state asks of the house's own windows (the panel,
// the guest book, the edit room, the repair-kit, menu, password, emotion and mouse-control
// windows), through one operation their library installs at start-up; an operation nobody
// installed is passed over and reported once ("<name>: not built; skipped"). The state's own
// part (which window opens, closes or takes the place of another, the house state, the requests)
// is done before the window is asked.
//
// Also the department-29 name dialog: one listener of the packet-listener tree for the run, made
// on first use. Main thread only.
#include "client/app/framework/PgEventNode.h"

#include <cstdint>
#include <functional>

class GameFrameWork;
class PgWin;

enum class MiniHouseWinOp : int
{
    kIsPanelShown,           // answers whether the house panel is shown with its parents
    kHidePanel,              // the house panel hidden
    kSaveGuestBookPage,      // a: the guest book window
    kCloseEditRoom,          // a: the edit room window (its own close)
    kResetRepairKit,         // a: the repair-kit window
    kClearPasswordText,      // a: the password window
    kSetMenuCaption,         // a: the menu window, b: the caption text
    kShowFurnitureInfo,      // a: the emotion window, b: the MiniHouseFurnitureInfo record
    kHideMouseControlMarker, // a: the mouse-control window
    kShowGuildName,          // a: the information window, b: the guild's name
    kCopyGreeting,           // a: the information window, b: the settings window
    kCount,
};
const char* GetMiniHouseWinOpName(MiniHouseWinOp eOp);

// What the emotion window shows for a clicked piece of furniture.
struct MiniHouseFurnitureInfo
{
    uint16_t usFurnitureId = 0xFFFF;
    uint8_t ucFlag = 0;
    bool bHighlighted = false;
    int32_t iX = 0;
    int32_t iY = 0;
};

struct GameMiniHouseWindowHooks
{
    std::function<bool(GameFrameWork* pkState, MiniHouseWinOp eOp, uintptr_t uiA, uintptr_t uiB)> kWindowOp;
};
GameMiniHouseWindowHooks& GetGameMiniHouseWindowHooks();
// Runs kWindowOp (its answer), or reports the operation once and answers false.
bool RunMiniHouseWinOp(GameFrameWork* pkState, MiniHouseWinOp eOp, uintptr_t uiA = 0, uintptr_t uiB = 0);

// The department-29 name dialog: a name is asked once (an input box) and sent as (29, 9) to the
// world manager; its answer (29, 10) prints the text of its result code.
class GuildNameDialog final : public PgEventNode
{
public:
    static constexpr uint32_t kNameBytes = 16;
    // 0 idle, 2 ended (cancelled or answered).
    static constexpr int32_t kStateEnded = 2;

    // With a name: (29, 9) with it; else an input box asks for one.
    void OnClick();
    // Event 27 of the input box: cancelled → ended; else the name kept and sent.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // (29, 10): the result's text (true); every other message false.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

    // The name stored (up to 16 bytes, from a 17-byte zero-filled field).
    void SetName(const char* pcName);
    const char* GetName() const { return m_acName; }
    int32_t GetDialogState() const { return m_iState; }

private:
    void SendName();
    void Print(const char* pcText);

    char m_acName[kNameBytes + 1] = {};
    int32_t m_iState = 0;
};

// The run's dialog, made on first use (under the tree's root); its owner becomes pkOwner when given.
GuildNameDialog* GetGuildNameDialog(PgEventSink* pkOwner = nullptr);
// Forgets the dialog (the program's end, tests).
void ReleaseGuildNameDialog();

// Installs the mini-house interface's receivers: the house's framework messages this file carries
// out, the toggles of the house menu and inventory, the guild-house entrance click, the two Escape
// layers of the house, the per-frame house edit mouse, and the name dialog's popup entry; every
// other operation goes on to the receiver installed before.
void InstallGameMiniHouseEdit();
