/*
 * Turns a table of creator functions into registered game states and remembers the id each slot
 * received. Creators must be installed before RegisterFrameWorks runs, since it reads the table
 * once and does not look back. If the account slot has no creator, a standby state takes it:
 * NotifyStandbyKey records an Escape press in a shared flag, and that state's next Update acts on
 * it.
 */
#include "client/app/application/FrameWorkRegistry.h"

#include "client/app/framework/PgFrameWork.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "platform/os/OsServices.h"
#include "platform/window/WindowMessages.h"

#include <array>
#include <string>

namespace
{
constexpr const char* kSlotNames[kFrameWorkSlotCount] = {
    "AccountFrameWork", "LoginWorldNetFrameWork", "ZoneLoginNetFrameWork", "CharSelectFrameWork",
    "CharCreateFrameWork", "LoadingFrameWork", "GameFrameWork", "LinkFrameWork", "CHairShopFrameWork",
};

// The table is built on first use, so a creator can be installed even while other files' globals
// are still being initialised.
std::array<FrameWorkCreator, kFrameWorkSlotCount>& Creators()
{
    static std::array<FrameWorkCreator, kFrameWorkSlotCount> s_akCreators;
    return s_akCreators;
}

std::array<FrameWorkId, kFrameWorkSlotCount> s_auiIds{};
bool s_bStandby = false;
bool s_bEscapePressed = false;

bool DefaultQuitConfirm()
{
    constexpr unsigned kMbYesNo = 0x4;
    constexpr int kIdYes = 6;
    return os::MessageBoxA(nullptr, "Quit the game?", "MarovaDovera", kMbYesNo) == kIdYes;
}

std::function<bool()> s_kQuitConfirm = &DefaultQuitConfirm;

// Runs in the account state's place until that state is built: nothing to draw, Escape asks to quit.
class StandbyFrameWork : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(StandbyFrameWork, PgFrameWork)
public:
    bool OnEnter(const FrameWorkMessage* pkArgs) override
    {
        // An Escape pressed before this state was entered must not raise the question.
        s_bEscapePressed = false;
        return PgFrameWork::OnEnter(pkArgs);
    }
    void Update(float fFrameTime) override
    {
        PgFrameWork::Update(fFrameTime);
        if (!s_bEscapePressed)
            return;
        // Cleared before asking, so that one key press asks only once even if the answer is no.
        s_bEscapePressed = false;
        if (s_kQuitConfirm && s_kQuitConfirm())
            PgFrameWorkManager::Instance().RequestQuit(0);
    }
};
}  // namespace

void SetFrameWorkCreator(int iSlot, FrameWorkCreator kCreator)
{
    if (iSlot >= 0 && iSlot < kFrameWorkSlotCount)
        Creators()[static_cast<size_t>(iSlot)] = std::move(kCreator);
}

void RegisterFrameWorks()
{
    // A repeated registration decides anew, so the standby mark goes once an account creator has
    // been installed.
    s_bStandby = false;
    for (int i = 0; i < kFrameWorkSlotCount; ++i)
    {
        std::unique_ptr<PgFrameWork> spState;
        const FrameWorkCreator& kCreator = Creators()[static_cast<size_t>(i)];
        // Only an empty creator is reported as a seam. A creator that returns null gives id 0
        // without a report, and in the account slot it does not bring in the standby state.
        if (kCreator)
            spState = kCreator();
        else if (i == kAccountFrameWork)
        {
            ReportSeam(kSlotNames[i]);
            spState = std::make_unique<StandbyFrameWork>();
            s_bStandby = true;
        }
        else
            ReportSeam(kSlotNames[i]);
        s_auiIds[static_cast<size_t>(i)] = spState != nullptr ? PgFrameWorkManager::Instance().Register(spState) : 0;
    }
}

FrameWorkId GetFrameWorkId(int iSlot)
{
    if (iSlot < 0 || iSlot >= kFrameWorkSlotCount)
        return 0;
    return s_auiIds[static_cast<size_t>(iSlot)];
}

void ResetFrameWorkIds()
{
    s_auiIds.fill(0);
    s_bStandby = false;
    s_bEscapePressed = false;
}

const char* GetFrameWorkSlotName(int iSlot)
{
    return (iSlot >= 0 && iSlot < kFrameWorkSlotCount) ? kSlotNames[iSlot] : "";
}

bool IsStandbyFrameWorkInUse()
{
    return s_bStandby;
}

void SetStandbyQuitConfirm(std::function<bool()> kConfirm)
{
    // An empty function restores the built-in message box.
    s_kQuitConfirm = kConfirm ? std::move(kConfirm) : std::function<bool()>(&DefaultQuitConfirm);
}

// Only sets the flag; the question is asked from Update, not from inside key handling.
void NotifyStandbyKey(uint32_t uiVirtualKey)
{
    if (s_bStandby && uiVirtualKey == wnd::VK_ESCAPE)
        s_bEscapePressed = true;
}
