// Windows that close without a sound: the window manager asks the closing window and then every
// window below it for its close sound, so each of these windows' close hooks must silence its
// controls too, not only leave its own sound out.
#include "client/ui/tests/UiTestSupport.h"

#include "client/ui/controls/MessageWin.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/character/ReportWin.h"
#include "client/windows/character/ReviveMenuWin.h"
#include "client/windows/dice/DiceWindows.h"
#include "client/windows/guild/GuildNoticeEditorWin.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "client/windows/guild/npc/GuildCreateWin.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/windows/guild/tournament/GuildTournamentBaseWin.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/windows/hud/GatherBarWin.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/storage/GuildAcademyStorageWin.h"
#include "client/windows/items/trade/UserTradeWin.h"
#include "client/windows/mall/MallWindows.h"
#include "client/windows/minihouse/entrance/HouseEntranceWindows.h"
#include "client/windows/minihouse/inventory/EditRoomWin.h"
#include "client/windows/minihouse/inventory/MyHomeWindows.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"

#include <functional>

namespace silentclose
{
// Checks, one window type at a time, how many close sounds are heard when a window with controls
// is closed. A table row pairs a maker, which builds the window and hangs three controls below it,
// with the expected number of sounds. The test opens the window, zeroes this counter, installs
// CountCloseSounds as the sound player, closes the window and compares. The rows share the
// counter, so it has to be zeroed before each close.
int g_iCloseSounds = 0;
void CountCloseSounds(UiSound eSound)
{
    // Other sounds reach the same player and are ignored, so they cannot disturb the count.
    if (eSound == UiSound::WindowClose)
        ++g_iCloseSounds;
}

// The window of class T with two controls and a control below one of them (sounds on, as every
// control is made).
template <class T>
PgWin* WithControls()
{
    // The qualified PgWin::Create runs the base version even where T overrides it, so the window
    // needs none of the set-up T's own Create would do. T's other virtual methods, the close hooks
    // among them, still apply.
    T* pkWin = CreateWindowOf<T>([](T& kWin) { return kWin.PgWin::Create(0, 0, 100, 100, nullptr, "Silent", 0); });
    if (pkWin == nullptr)
        return nullptr;
    // Two direct controls and one nested below the first: silencing the direct children alone
    // would still leave one sound.
    RecordingWin* pkFirst = CreateRecordingWin(1, 1, 10, 10, pkWin);
    CreateRecordingWin(20, 1, 10, 10, pkWin);
    CreateRecordingWin(1, 1, 5, 5, pkFirst);
    return pkWin;
}

struct Case
{
    const char* pcName;
    // The makers return the base pointer, so windows of different types fit in one table.
    std::function<PgWin*()> kMake;
    // The plain frame expects 4: itself, its two controls and the nested one.
    int iCloseSounds;
};
}  // namespace silentclose

TEST_F(UiTest, WindowsThatCloseSilentlyKeepTheirControlsSilentToo)
{
    using namespace silentclose;
    const Case akCases[] = {
        // A plain frame sounds once for itself and once per control: the counter is live.
        {"PgWinFrame", &WithControls<PgWinFrame>, 4},
        {"InputBoxWin", &WithControls<InputBoxWin>, 0},
        {"ReportWin", &WithControls<ReportWin>, 0},
        {"ReviveMenuWin", &WithControls<ReviveMenuWin>, 0},
        {"MoneyWin", &WithControls<MoneyWin>, 0},
        {"HolyRewardMoneyWin", &WithControls<HolyRewardMoneyWin>, 0},
        {"GuildAcademyStorageWin", &WithControls<GuildAcademyStorageWin>, 0},
        {"ItemMallMenuWin", &WithControls<ItemMallMenuWin>, 0},
        {"NPCDialogWin", &WithControls<NPCDialogWin>, 0},
        {"UserTradeWin", &WithControls<UserTradeWin>, 0},
        {"GuildCreateWin", &WithControls<GuildCreateWin>, 0},
        {"GuildMenuWin", &WithControls<GuildMenuWin>, 0},
        {"GuildNoticeEditorWin", &WithControls<GuildNoticeEditorWin>, 0},
        {"GuildWarStateWin", &WithControls<GuildWarStateWin>, 0},
        {"GuildNpcMenuWin", &WithControls<GuildNpcMenuWin>, 0},
        {"GuildTournamentBaseWin", &WithControls<GuildTournamentBaseWin>, 0},
        {"GTGuildListWin", &WithControls<GTGuildListWin>, 0},
        {"GuildAcademyMenuWin", &WithControls<GuildAcademyMenuWin>, 0},
        {"GuildAcademyNoticeEditorWin", &WithControls<GuildAcademyNoticeEditorWin>, 0},
        {"MyHomeMouseControl", &WithControls<MyHomeMouseControl>, 0},
        {"mhRepairObjWin", &WithControls<mhRepairObjWin>, 0},
        {"MiniHomeSetting", &WithControls<MiniHomeSetting>, 0},
        {"mhEditRoomWin", &WithControls<mhEditRoomWin>, 0},
        {"mhPortalListWin", &WithControls<mhPortalListWin>, 0},
        {"HouseInputPasswordWin", &WithControls<HouseInputPasswordWin>, 0},
        {"HouseJoinWin", &WithControls<HouseJoinWin>, 0},
        {"HouseGuestBookWin", &WithControls<HouseGuestBookWin>, 0},
        {"MHDiceMoneyWin", &WithControls<MHDiceMoneyWin>, 0},
        {"CastingBarWin", &WithControls<CastingBarWin>, 0},
        {"GatherBarWin", &WithControls<GatherBarWin>, 0},
    };
    for (const Case& kCase : akCases)
    {
        // The rows share the same checks, so the trace is what names the window in a failure.
        SCOPED_TRACE(kCase.pcName);
        PgWin* pkWin = kCase.kMake();
        ASSERT_NE(pkWin, nullptr);
        ASSERT_TRUE(Ui().OpenWindow(pkWin));
        g_iCloseSounds = 0;
        // Installed after opening, so that only the close is counted.
        SetUiSoundPlayer(&CountCloseSounds);
        EXPECT_TRUE(Ui().CloseWindow(pkWin));
        // Removed before the window is destroyed, so that nothing from its destruction is counted.
        // The close above uses EXPECT, not ASSERT, so this line runs even when closing fails.
        SetUiSoundPlayer(nullptr);
        EXPECT_EQ(g_iCloseSounds, kCase.iCloseSounds);
        // Closing leaves the window alive, so it is destroyed here before the next row makes its
        // own.
        Ui().DestroyWindow(pkWin);
    }
}
