#pragma once
// Test support: what the character selection state reads when a test enters it the way the
// program does (the state makes its windows and its 3D screen on every entry). The selection
// files (the menu bar and name box scenes, the background with its four anchors, the glow and the
// fairy) are copied into the menu folder; the sample character set (its tables, models and action
// files, written by the project's own writer) is written, loaded and pointed at for the scope's
// length, so that an avatar of a sample class stands as a figure at its anchor. Make the scope after
// the test's program folder is set up and let it go after the selection state has left (the
// figures are assembled from the set's models and tables).
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/tests/StatesSampleSets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

class CharSelectScreenScope
{
public:
    CharSelectScreenScope() : m_bFiles(statessets::CopySampleCharSelectFiles(GetResMenuPath())) {}
    CharSelectScreenScope(const CharSelectScreenScope&) = delete;
    CharSelectScreenScope& operator=(const CharSelectScreenScope&) = delete;

    bool Ready() const { return m_bFiles && m_kCharacters.Ready(); }
    // What failed, for the assertion message.
    std::string Describe() const
    {
        return std::string("selection files ") + (m_bFiles ? "copied" : "missing") + "; characters " +
               m_kCharacters.Describe();
    }
    const SampleCharacterScope& Characters() const { return m_kCharacters; }

private:
    SampleCharacterScope m_kCharacters;
    bool m_bFiles;
};

// An avatar record of the avatar list (121 bytes) as a world manager sends it: number, name,
// level, slot, the map name, and the appearance (class in bits 2-6 of the shape byte, gender in
// bit 7; hair, hair colour and face 1). A class of the sample lines (1, 8, 15, 22 and the classes
// after each) stands as a figure on the selection screen; class 0 has no body.
inline AvatarRecord SelectionAvatar(uint8_t ucSlot, const char* pcName, uint8_t ucClass = 1, uint8_t ucGender = 0,
                                    uint16_t usLevel = 10, const char* pcMap = "")
{
    AvatarRecord kRecord{};
    kRecord[0] = static_cast<uint8_t>(0x20 + ucSlot);
    std::memcpy(kRecord.data() + 4, pcName, std::min<size_t>(std::strlen(pcName), 16));
    kRecord[20] = static_cast<uint8_t>(usLevel & 0xFF);
    kRecord[21] = static_cast<uint8_t>(usLevel >> 8);
    kRecord[22] = ucSlot;
    std::memcpy(kRecord.data() + 23, pcMap, std::min<size_t>(std::strlen(pcMap), 12));
    kRecord[40] = static_cast<uint8_t>(((ucClass & 0x1F) << 2) | (ucGender != 0 ? 0x80 : 0));
    kRecord[41] = 1;
    kRecord[42] = 1;
    kRecord[43] = 1;
    return kRecord;
}
