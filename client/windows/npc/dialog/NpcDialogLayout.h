#pragma once
// The NPC dialog's text layout rules, free of windows so that they can be checked alone: the line
// records a dialog text is measured into, the wrapped height of those records at a width, the
// search for a pleasant box width (neither a long strip nor a tall column), and the bounded text
// buffer the dialog's texts are collected in (1024 bytes with the terminator; a longer text is
// cut at a character boundary of the game's code page). Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One line of a dialog text: its measured size; a fixed record (the button row, an answer button)
// is never wrapped.
struct DialogLineRecord
{
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    bool bFixed = false;
};

// The widest box the dialog text may take, whatever the caller allows.
constexpr uint32_t kDialogMaxBoxWidth = 600;
// The dialog's text buffers, terminator included.
constexpr size_t kDialogTextBytes = 1024;

// The height of the records wrapped at the width: the width is first raised to the widest fixed
// record; a record q = width / w times as wide (q at least 1, width not exactly w) takes q + 1 rows
// of its height, every other record one.
uint32_t MeasureWrappedHeight(const std::vector<DialogLineRecord>& kRecords, uint32_t uiWidth);

// Narrows or widens w (bisection, at most 50 rounds, until the step is at most 5) so that the box
// is not more than 2.4 times as wide as high; then widens it by the shortest remainder + 40 when a
// line would end less than 60 pixels into its last row, and holds it to 600. rh is recomputed at
// every change of w.
void FitDialogWidth(const std::vector<DialogLineRecord>& kRecords, uint32_t& ruiWidth, uint32_t& ruiHeight);

// The widest fixed record (0 without one): a dialog box is never made narrower than its button
// row, whatever the width search found.
uint32_t WidestFixedRecord(const std::vector<DialogLineRecord>& kRecords);

// A text collected up to uiCapacity - 1 bytes. An append that does not fit whole keeps the longest
// prefix that ends on a character boundary and marks the buffer full; later appends are dropped.
class DialogTextBuffer
{
public:
    explicit DialogTextBuffer(size_t uiCapacity = kDialogTextBytes) : m_uiCapacity(uiCapacity) {}

    void Append(std::string_view kText);
    // The text as a buffer of the default size keeps it.
    static std::string Bounded(std::string_view kText);
    void Clear()
    {
        m_kText.clear();
        m_bFull = false;
    }
    const std::string& Get() const { return m_kText; }
    bool Empty() const { return m_kText.empty(); }
    bool IsFull() const { return m_bFull; }

private:
    std::string m_kText;
    size_t m_uiCapacity;
    bool m_bFull = false;
};

// The text with every "%n" replaced by the name (at most 16 bytes of it, cut at a character
// boundary), held to kDialogTextBytes - 1 bytes the same way.
std::string ReplacePlayerNameTag(std::string_view kText, std::string_view kName);
// The name as the dialog shows it: at most 16 bytes, cut at a character boundary.
std::string DialogOwnName(std::string_view kName);
