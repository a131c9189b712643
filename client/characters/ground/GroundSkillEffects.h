#pragma once
// GroundSkillEffects: the marks of skills that act on an area of the ground. The server announces
// an area with a 16-byte record (7/12, or each record of 7/13): its key, the skill view id and the
// point; the two ground effects named by the skill's ActiveSkillView row are placed on the ground
// under the point, the second chained to follow the first, and the area is listed. The server's
// object removal (6/5) of the key removes the oldest area with that key and its effects.
//
// One program-wide list (Get), in announcement order; Clear drops the records (the effect
// manager's own reset removes the effects when the world goes). Main thread only.
#include <cstdint>
#include <list>
#include <span>

using EffectId = uint32_t;

struct GroundSkillRecord
{
    static constexpr size_t kSize = 16;
    uint16_t usKey = 0;
    uint16_t usViewId = 0;
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    EffectId uiFirst = 0;
    EffectId uiSecond = 0;
    // An effect started when the area goes (none is set by the announcement).
    EffectId uiThird = 0;
};

class GroundSkillEffects
{
public:
    // ActiveSkillView row offsets of the two ground-effect names (64-byte text fields).
    static constexpr size_t kFirstNameOffset = 455;
    static constexpr size_t kSecondNameOffset = 519;
    static constexpr size_t kNameSize = 64;

    static GroundSkillEffects& Get();

    // A record shorter than 16 bytes, or whose view id has no row, adds nothing (false).
    // Otherwise both effects are made at the ground point (registered; the first started with the
    // second as its follow-up) and the record is appended, even when an effect's scene could not
    // be had. True.
    bool Add(std::span<const uint8_t> kEntry);
    // The first record with the key: its two effects removed from the effect manager, its third
    // started when set, the record dropped. False when none matches.
    bool Remove(uint16_t usKey);
    void Clear() { m_kRecords.clear(); }
    const std::list<GroundSkillRecord>& GetRecords() const { return m_kRecords; }

private:
    std::list<GroundSkillRecord> m_kRecords;
};
