#pragma once
// The common part of the two text tables (TextData, TextData2; layout id 385): rows read as
// TextTableRow (TableRows.h), a u32 key, voice clip and sound effect names and the text ("None" names
// no clip or sound). A key index sorted by unsigned key is built over the rows at
// every load and freed at unload; its pointers point into the loaded file.
//
// Contract: loaded on the main thread at start-up; looked up on the main thread with one binary
// search and no allocation. Rows too short for the text or with an unterminated name or text
// fail the load.
#include "client/data/format/TableFile.h"

#include <cstdint>
#include <memory>

struct TextIndexEntry
{
    uint32_t m_uiKey;
    const char* m_pcText;
    const char* m_pcVoice;
    const char* m_pcSound;
};

class TextTableFile : public TableFile
{
public:
    static constexpr uint32_t kLayoutId = 385;
    static constexpr uint32_t kVoiceOffset = 4;
    static constexpr uint32_t kSoundOffset = 36;
    static constexpr uint32_t kTextOffset = 68;
    static constexpr uint32_t kNameSize = 32;
    static constexpr uint32_t kMinRowLength = kTextOffset + 1;
    static const TableRowRule& GetRowRule();

    TextTableFile();
    ~TextTableFile() override;

    // Builds the key index (absent for a table without rows); true.
    bool OnLoaded() override;
    // Frees the key index.
    void OnUnload() override;

    // The entry of the key (the first row with it, in row order, when several share it); null
    // when no loaded row has it.
    const TextIndexEntry* FindEntry(uint32_t uiKey) const;

protected:
    void ReleaseRowViews() override;

private:
    std::unique_ptr<TextIndexEntry[]> m_pkIndex;
    uint32_t m_uiIndexCount = 0;
};
