#pragma once
// QuestTextBuilder: the places where the monsters and NPCs of the player's accepted quests can be
// found (QuestTargetList, read by the map and the journal), the groups of monsters that drop one
// quest item, and the short progress texts of a quest: the tooltip over a monster still needed
// for a quest, and the text of a quest's map marker.
//
// One builder exists while the player is in the game world (GetQuestTextBuilder makes it,
// DestroyQuestTextBuilder forgets it). Quest records are those of the quest book's quest data;
// places are MobCoordinate rows, kept by row index. Names come from the MobInfo, MobViewInfo and
// ItemInfo tables (an id without a row gives an empty name); the texts of the text table used as
// formats are filled with their arguments, never used as formats. The plain text tooltip the
// monster tooltip is shown in is a window of the interface, reached through MobTooltipHooks (an
// unset hook does nothing). Main thread only.
#include <cstdint>
#include <functional>
#include <list>
#include <string>

class Char;
class NiPoint3;
class QuestBook;
class QuestRecord;

// One place where a quest target can be found: the quest and a MobCoordinate row.
struct QuestTarget
{
    const QuestRecord* pkQuest = nullptr;
    uint32_t uiCoordinateRow = 0;
};

// The program-wide list of quest targets, in insertion order.
std::list<QuestTarget>& GetQuestTargetList();

// A quest of the target list seen through the player's progress in it (the journal's locate
// button and the full map's quest guide ask it).
struct QuestEntry
{
    // True while the quest is not finished and its progress differs from its goal: the player has
    // a progress entry for it, the entry is not completed (state 2 or 4) and neither finish flag
    // (place reached, talk done) is set, and some counted objective (kinds 1 to 3) has a counter
    // other than its count. No entry, or every counter at its count: false.
    static bool IsOpen(const QuestBook& kBook, const QuestRecord& kQuest);
};

// One monster standing for the monsters that drop one quest item.
struct DropGroup
{
    uint16_t usQuestId = 0;
    uint16_t usMobId = 0;
    std::string kName;
};

// The plain text tooltip window and the projection of the application camera.
struct MobTooltipHooks
{
    // Empties the tooltip's lines.
    std::function<void()> kClear;
    // Sets the tooltip's text (it fits itself to it); false when there is no tooltip window.
    std::function<bool(const char* pcText)> kSetText;
    // The tooltip's width and height in pixels now.
    std::function<void(int32_t& riWidth, int32_t& riHeight)> kGetSize;
    // Moves the tooltip's top-left corner to the screen point.
    std::function<void(int32_t iX, int32_t iY)> kMoveTo;
    // The screen point of a world point through the application camera; false when it does not
    // project.
    std::function<bool(const NiPoint3& kPoint, float& rfX, float& rfY)> kProject;
};
MobTooltipHooks& GetMobTooltipHooks();

class QuestTextBuilder
{
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint32_t kTextKind2 = 0x3C497E96;
    static constexpr uint32_t kTextKind3 = 0x8DECE4E2;
    static constexpr uint32_t kTextPlace = 0x39323D31;

    // The quest book whose data and progress the builder reads (the game's quest database when
    // none was given).
    void SetQuestBook(const QuestBook* pkBook) { m_pkBook = pkBook; }

    // Registers every accepted, unfinished quest (states 6, 7, 8), then collects the targets and
    // drop groups of every registered quest.
    void RegisterAllQuests();
    // Registers the first quest of the id (a quest already registered is added again) with its
    // targets and drop groups; nothing for an unknown id.
    void RegisterQuest(uint16_t usQuestId);
    // Unregisters the first registered quest of the id, removing its targets and drop groups.
    void UnregisterQuest(uint16_t usQuestId);
    // Empties the registered quests and the target list (the drop groups stay).
    void ClearTargets();

    // No second target objective, no first item objective, and a first target other than the
    // end NPC.
    static bool IsSingleTargetQuest(const QuestRecord& kQuest);
    bool IsTargetNeeded(const QuestRecord& kQuest, uint16_t usMobId) const;
    // Whether the full map still points at the target: the quest is open (QuestEntry::IsOpen), or
    // an objective of the target still has a counter below its count (0 without a progress entry).
    bool IsTargetPending(const QuestRecord& kQuest, uint16_t usTargetId) const;
    // The monster of the quest's drop group that rumMobId belongs to (by its MobViewInfo name);
    // false, rumMobId kept, when there is none.
    bool FindDropGroupTarget(const QuestRecord& kQuest, uint16_t& rusMobId) const;

    const std::string& GetText() const { return m_kText; }
    void ClearText() { m_kText.clear(); }

    // The line operations: each appends to rkOut and leaves its last line in the text.
    void AppendNameLine(const QuestRecord& kQuest, std::string& rkOut);
    void AppendLevelLine(const QuestRecord& kQuest, std::string& rkOut);
    void AppendMobLines(const QuestRecord& kQuest, std::string& rkOut, uint16_t usMobId, bool bFilter);
    void AppendItemLines(const QuestRecord& kQuest, std::string& rkOut, uint16_t usItemId, bool bFilter);
    void AppendPlaceLine(const QuestRecord& kQuest, std::string& rkOut);

    // The whole progress text of a quest (its map marker's tooltip), kept as the text.
    const std::string& BuildQuestText(const QuestRecord& kQuest, uint16_t usMobId);
    // The tooltip text of the monster (monster id, handle); rebuilt only when another character
    // than last time is given. Answers whether it was rebuilt.
    bool UpdateMobTooltip(uint16_t usMobId, uint16_t usHandle);
    // The same for a character (its model's monster id and its handle).
    bool UpdateMobTooltip(const Char& kChar);
    // The tooltip's horizontal and vertical margins, and how far above the projected point its
    // text ends.
    static constexpr int32_t kTooltipMargin = 7;
    static constexpr float kTooltipRaise = 3.0f;
    // The tooltip's top-left corner for the projected point (sx, sy) and the tooltip's size: its
    // text centred 5 pixels left of the point and ending 38 pixels above it.
    static void MobTooltipCorner(float fX, float fY, int32_t iWidth, int32_t iHeight, int32_t& riLeft,
                                 int32_t& riTop);
    // Places the plain text tooltip with the builder's text over the world point raised by 3;
    // nothing when the point does not project. Answers whether it was placed.
    bool DrawMobTooltip(float fX, float fY, float fZ);

    const std::list<const QuestRecord*>& GetRegisteredQuests() const { return m_kQuests; }
    const std::list<DropGroup>& GetDropGroups() const { return m_kDropGroups; }
    uint16_t GetLastTooltipHandle() const { return m_usLastTooltipChar; }
    // The character of the handle left the world (the character manager removed it): a character
    // that comes later under the same handle (a monster risen again) is another one, and its
    // tooltip is built afresh from the progress of then.
    void ForgetTooltipCharacter(uint16_t usHandle)
    {
        if (usHandle == m_usLastTooltipChar)
            m_usLastTooltipChar = kNone;
    }

private:
    const QuestBook* Book() const;
    void CollectTargets(const QuestRecord& kQuest);
    void AddMobPlaces(const QuestRecord& kQuest, uint16_t usMobId);
    void CollectDropGroups(const QuestRecord& kQuest);
    void AppendLine(std::string& rkOut, std::string kLine);

    const QuestBook* m_pkBook = nullptr;
    std::list<const QuestRecord*> m_kQuests;
    std::string m_kText;
    std::list<DropGroup> m_kDropGroups;
    uint16_t m_usCurrentTarget = kNone;
    uint16_t m_usLastTooltipChar = kNone;
};

// The builder, made on first use.
QuestTextBuilder& GetQuestTextBuilder();
// Forgets the builder (its lists and text go with it).
void DestroyQuestTextBuilder();
// Whether a builder exists now.
bool HasQuestTextBuilder();
