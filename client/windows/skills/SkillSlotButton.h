#pragma once
// The skill window's row controls: SkillSlotButton, the 32 x 32 skill icon with level bars that
// shows an active, passive or guild tournament skill and posts its row to the window on a click
// (active skills only); and the tournament skill finders the guild tournament windows share.
// Main thread only.
#include "client/ui/controls/ItemSlotButton.h"

#include <cstdint>

class SkillSlotButton : public IconMaterialBut
{
public:
    enum Kind : int32_t
    {
        KIND_ACTIVE = 0,
        KIND_PASSIVE = 1,
    };

    // The icon button at (x, y) under the parent; the row index is stored. Cleared.
    bool Create(int32_t iX, int32_t iY, int32_t iRow, PgWin* pkParent);

    // Stores kind and id in every case. 0xFFFF: no icon, hidden, disabled. Kind 0 shows the
    // active skill's view row (ids of 20000 and above without level bars), kind 1 the passive
    // view row without level bars; a missing view row leaves the picture as it was.
    void SetSkill(uint16_t usSkillId, int32_t iKind);
    // Shows the first tournament skill after the row index whose key matches; its row index,
    // or -1 (button cleared) when there is none.
    int32_t SetGuildTournamentSkill(int32_t iAfter, int32_t iKey);

    // Click and right click post {command id, row} and {second id, row} to the parent, for
    // active skills only.
    void OnClick() override;
    void OnRightClick() override;
    void ShowTooltip() override;

    uint16_t GetSkillId() const { return m_usSkillId; }
    int32_t GetRow() const { return m_iRow; }
    int32_t GetKind() const { return m_iKind; }
    bool IsTournamentSkill() const { return m_ucTournament != 0; }
    int32_t GetTournamentKey() const { return m_iTournamentKey; }
    int32_t GetTournamentRowId() const { return m_iTournamentRowId; }

private:
    uint16_t m_usSkillId = 0xFFFF;
    int32_t m_iRow = -1;
    int32_t m_iKind = KIND_ACTIVE;
    int32_t m_iTournamentKey = -1;
    int32_t m_iTournamentRowId = -1;
    uint8_t m_ucTournament = 0;
};

SkillSlotButton* CreateSkillSlotButton(int32_t iX, int32_t iY, int32_t iRow, PgWin* pkParent);

// The first row at or after the index that holds data, of the GuildTournamentSkill and
// GuildTournamentSkillDesc tables; -1 past the last row (or without the table).
int32_t GetGuildTournamentSkillRow(int32_t iIndex);
int32_t GetGuildTournamentSkillDescRow(int32_t iIndex);
