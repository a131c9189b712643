#pragma once
// Message texts for the result codes the server sends: a fixed table of 278 codes, most of which
// name a text key of one of the two text tables (codes of one group share one key), two the
// literal "DB error" and six the empty text. Any other code gives the generic error heading of
// TextData, a colon, a blank and the code.
//
// The keys are the game's own: a code's text lies under kErrorTextKeyBase + the group's lowest
// code in its table, the generic heading under kGenericErrorTextKey in TextData. Main thread only.
#include <cstdint>

inline constexpr uint32_t kErrorTextKeyBase = 0x7E000000;
inline constexpr uint32_t kGenericErrorTextKey = kErrorTextKeyBase;

struct ErrorCodeTextEntry
{
    enum Source : uint8_t
    {
        kErrorTextFromTextData,
        kErrorTextFromTextData2,
        kErrorTextDbError,
        kErrorTextEmpty
    };

    int32_t m_iCode;
    Source m_eSource;
    // The text key for the two table sources; 0 otherwise.
    uint32_t m_uiKey;
};

// The table's entry for a code; null for codes outside the table.
const ErrorCodeTextEntry* FindErrorCodeTextEntry(int32_t iCode);
// The number of codes in the table (278).
uint32_t GetErrorCodeTextEntryCount();
// The table's entries in ascending code order.
const ErrorCodeTextEntry* GetErrorCodeTextEntries();

// The message text of a result code (callers widen the reply's 16-bit result field). Table codes
// answer their text lookup (with its voice and sound) or their fixed text; other codes answer
// "<generic error text>: <code>" in one of eight rotating buffers of this function, valid until
// seven further such texts have been made.
const char* GetErrorCodeText(int32_t iCode);
