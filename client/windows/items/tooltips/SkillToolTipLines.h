#pragma once
// The lines of the skill tooltip and their composition: up to 40 lines of text and colour written
// through one cursor, for an active skill (with the player's empowerment and the effects of worn
// item sets), a production or gathering skill, a passive skill or a guild tournament skill. The
// composition reads the skill tables, the text tables, the own character's level, class, skills
// and worn items; it makes no window and measures nothing itself (long texts are cut into lines by
// the wrap function it is given). Texts of the text tables are filled with FormatGameText, never
// used as printf formats. Main thread only.
#include "client/windows/items/ItemInfoLines.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kSkillTooltipLineCount = 40;

class SkillTooltipLines
{
public:
    void Clear();
    // Writes at the cursor and advances; nothing once the cursor is at 40.
    bool Write(std::string_view kText, LineColour kColour = kLineWhite);
    // Writes the line at an index without moving the cursor (nothing past 39).
    void Set(uint32_t uiLine, std::string_view kText, LineColour kColour = kLineWhite);
    // " " unless the cursor is at 0 or the line before reads " ".
    void Separator();
    uint32_t GetCursor() const { return m_uiCursor; }
    void SetCursor(uint32_t uiCursor) { m_uiCursor = uiCursor; }
    const ItemInfoLine& GetLine(uint32_t uiIndex) const { return m_akLines[uiIndex < kSkillTooltipLineCount ? uiIndex : 0]; }

private:
    std::array<ItemInfoLine, kSkillTooltipLineCount> m_akLines;
    uint32_t m_uiCursor = 0;
};

// Cuts a text into the lines that fit the tooltip's 200 pixels.
using SkillTextWrap = std::function<std::vector<std::string>(std::string_view kText)>;

// One active set bonus that names the skill: the set's display name and the effect row's values.
struct SkillSetEffect
{
    std::string m_kSetName;     // SetItemView row, byte 32
    std::string m_kEffectText;  // SetItemEffect row, byte 32
    uint32_t m_uiKind = 0;      // byte 232
    int32_t m_iValue = 1000;    // byte 236 (1000 = no change)
};

// The set effects of worn sets that name the skill (its family name, or one of its three set-effect
// names), each only once its set is worn with enough members.
std::vector<SkillSetEffect> CollectSkillSetEffects(uint16_t usSkillId);

// A duration as hours, minutes and seconds in the texts of the first table; empty for 0 ms. Each
// call answers its own text, so two durations can be formatted for one line.
std::string FormatSkillDuration(uint32_t uiMilliseconds);

// The fills; each clears the lines first and answers the number of lines used (0 when a row is
// missing).
uint32_t ComposeSkillTooltip(SkillTooltipLines& rkLines, uint16_t usSkillId, bool bEmpowered,
                             const uint8_t* pucLevels, bool bLearnedWarning, const SkillTextWrap& kWrap);
uint32_t ComposePassiveSkillTooltip(SkillTooltipLines& rkLines, uint16_t usSkillId, bool bLearnedWarning,
                                    const SkillTextWrap& kWrap);
// False (the lines untouched) without a row or with the description "-".
bool ComposeGuildTournamentSkillTooltip(SkillTooltipLines& rkLines, uint16_t usKey, const SkillTextWrap& kWrap);
// The name of a guild tournament skill (its look row's name, by the skill id) when the skill has a
// GuildTournamentSkill row; empty otherwise.
std::string GuildTournamentSkillName(uint16_t usSkillId);
