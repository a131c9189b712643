#pragma once
// The prison, report and promise messages and requests of the in-game state: the arrest and
// release orders of the game-master window, the report form and its answers, the promise (mentor)
// list's answers and rewards, and the block-list requests. The windows these reach whose classes
// other parts build (the prison countdown, the report window, the move-mode window, the NPC dialog)
// are reached through GamePrisonWindowHooks; an operation nobody installed is reported once and
// skipped. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class ByteReader;
class GameFrameWork;

constexpr size_t kArrestRecordSize = 98;
constexpr size_t kReportTextLimit = 2048;
constexpr size_t kReportFormTextSize = 128;

// The 98-byte arrest record of (31, 1) and (31, 9) (laid out by BuildPrisonOrder): the target's
// 16-byte name, a 16-bit value, a text terminated in 16 bytes, the reason terminated in 64.
struct ArrestRecord
{
    uint8_t aucBytes[kArrestRecordSize] = {};
};

// The money text of an amount: gems, gold, silver and copper, each when not 0, each its number
// followed by its unit word.
std::string FormatPrisonMoneyText(int64_t iAmount);

// The report form of (32, 6) as the report window takes it.
struct ReportFormRecord
{
    uint16_t usCode = 0;
    uint32_t uiReportNumber = 0;
    uint8_t ucState = 0;
    // Terminated: the 128 bytes of the message and a zero.
    char acText[kReportFormTextSize + 1] = {};
};

// The report form of (32, 6): code, report number and status, then up to 128 bytes of text, copied
// terminated (a text without a zero is cut at 128 bytes). False for a message shorter than its
// seven header bytes.
bool ReadReportForm(ByteReader& rkPayload, ReportFormRecord& rkForm);

enum class GamePrisonWindowOp : int
{
    kPrisonCountdown,        // a: the seconds
    kReportNotSending,       // the report window leaves its sending state
    kReportValue,            // a: the value of (32, 2) code 3904
    kReportCancelled,        // a: the value of (32, 4)
    kReportForm,             // a: the ReportFormRecord (code 3904 or 3936); the window opens when not shown
    kMoveModeValues,         // a, b: the two values of (37, 61); the move-mode window opens with the
                             // values 0 and 1 and the second-table texts 0x598881B7 and 0xD60A0715 first
    kNpcDialogPage,          // a: the page; the dialog opens and its busy flag clears
    kReportOpen,             // the report window's report operation (opens it for a new report)
    kReportRefused,          // the report window shows the refusal of (32, 2)
    kCount,
};
const char* GetGamePrisonWindowOpName(GamePrisonWindowOp eOp);

struct GamePrisonWindowHooks
{
    std::function<void(GameFrameWork* pkState, GamePrisonWindowOp eOp, uintptr_t uiA, uintptr_t uiB)> kWindowOp;
};
GamePrisonWindowHooks& GetGamePrisonWindowHooks();
void RunGamePrisonWindowOp(GameFrameWork* pkState, GamePrisonWindowOp eOp, uintptr_t uiA = 0, uintptr_t uiB = 0);

// The local date of a time value in the text table's date format (at most 31 characters); empty
// for a time the clock cannot show. Promise and wedding dates.
std::string FormatLocalDate(uint32_t uiTime);
