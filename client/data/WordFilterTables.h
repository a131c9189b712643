#pragma once
// The three word-list tables of the chat and name filters. Rows: a 32-byte zero-terminated word
// at byte 0, then a terminated text at byte 32 (replacement or action name) or, for the name
// list, a 32-bit mode at byte 32 (0 the whole name, 1 contained anywhere).
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class SlanderFilterTable final : public TableFile, public TableSingleton<SlanderFilterTable>
{
public:
    static constexpr const char* kFileName = "SlanderFilter.qzt";
    static constexpr uint32_t kLayoutId = 44;
    static const TableRowRule& GetRowRule();
};

class EmotionFilterTable final : public TableFile, public TableSingleton<EmotionFilterTable>
{
public:
    static constexpr const char* kFileName = "EmotionFilter.qzt";
    static constexpr uint32_t kLayoutId = 44;
    static const TableRowRule& GetRowRule();
};

class BadNameFilterTable final : public TableFile, public TableSingleton<BadNameFilterTable>
{
public:
    static constexpr const char* kFileName = "BadNameFilter.qzt";
    static constexpr uint32_t kLayoutId = 24;
    static const TableRowRule& GetRowRule();
};

// Word rows: the word and the text that follows it.
struct WordTextRow
{
    const char* pcWord;
    const char* pcText;
};
WordTextRow ReadWordTextRow(const uint8_t* pucRow);

struct BadNameRow
{
    const char* pcName;
    uint32_t uiMode;
};
BadNameRow ReadBadNameRow(const uint8_t* pucRow);
