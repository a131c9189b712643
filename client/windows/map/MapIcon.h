#pragma once
// Map icons: every symbol on the mini map and the full map (the player arrow, NPCs and gates,
// party members, tournament position markers, quest balls and quest areas) is a small window
// whose picture is centred on the icon's position, so that moving the icon to a map point puts
// the middle of the picture there. NPC icons can carry three quest marks above them that follow
// the player's quest progress with that NPC, checked once a second. The map windows hold their
// icons in plain lists; the icon layer (the parent) and the window manager hold the references.
// Main thread only.
#include "client/ui/window/PgWin.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <vector>

class NiPoint3;

class NiNode;
class PgWinImage;
class WinStateImage;

class MapIcon : public PgWin
{
public:
    ~MapIcon() override;

    // A window of the picture's first-state size at (x, y) under the parent, with the picture as
    // an image control at (-(w / 2) - 1, -(h / 2) - 1) inside it. False without a picture; true
    // even when the image control could not be made.
    virtual bool Create(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent);
    // The base inside test at (x + width / 2, y + height / 2): the clickable rectangle is the
    // centred picture's.
    bool IsPointInside(int32_t iX, int32_t iY) override;

    PgWinImage* GetImage() const { return m_pkImage; }

protected:
    using PgWin::Create;

private:
    PgWinImage* m_pkImage = nullptr;
};

// What an NPC icon asks the game about its NPC once a second: whether the character of the handle
// exists, and the best quest state to mark above it (quest book, with the NPC's mob id and 6): 0
// when there is none.
struct NpcQuestMarkHooks
{
    bool (*m_pfnFindNpc)(uint16_t usHandle, uint16_t& rusMobId) = nullptr;
    bool (*m_pfnBestQuestState)(uint16_t usMobId, uint32_t& ruiState) = nullptr;
};
void SetNpcQuestMarkHooks(const NpcQuestMarkHooks& kHooks);

class NpcMapIcon final : public MapIcon
{
public:
    static constexpr uint32_t kMarkCount = 3;

    ~NpcMapIcon() override;

    // MapIcon::Create; then, with marks, the three mark pictures centred two thirds of the
    // icon's height above its centre, hidden and without input.
    bool CreateWithMarks(int32_t iX, int32_t iY, WinStateImage* pkImage, WinStateImage* const* ppkMarks,
                         PgWin* pkParent);
    // More than a second after the last mark update: hides the marks and shows the one of the
    // NPC's best quest state (4 or 5: second, 6: first, 8: third).
    void Update(float fTime) override;

    void SetHandle(uint16_t usHandle) { m_iHandle = usHandle; }
    int32_t GetHandle() const { return m_iHandle; }
    PgWinImage* GetQuestMark(uint32_t uiMark) const { return uiMark < kMarkCount ? m_apkMarks[uiMark] : nullptr; }

private:
    PgWinImage* m_apkMarks[kMarkCount] = {};
    int32_t m_iHandle = -1;
    float m_fLastMarkUpdate = 0.0f;
};

class PartyMapIcon final : public MapIcon
{
public:
    void SetRecord(const void* pkRecord) { m_pkRecord = pkRecord; }
    const void* GetRecord() const { return m_pkRecord; }

private:
    const void* m_pkRecord = nullptr;
};

// A quest ball or a quest area of the full map: the quest and target it stands for and the
// place's centre in world units.
class QuestMapIcon : public MapIcon
{
public:
    void SetQuest(uint16_t usQuestId, uint16_t usTargetId)
    {
        m_usQuestId = usQuestId;
        m_usTargetId = usTargetId;
    }
    uint16_t GetQuestId() const { return m_usQuestId; }
    uint16_t GetTargetId() const { return m_usTargetId; }
    void SetPlace(uint32_t uiX, uint32_t uiY)
    {
        m_uiX = uiX;
        m_uiY = uiY;
    }
    uint32_t GetPlaceX() const { return m_uiX; }
    uint32_t GetPlaceY() const { return m_uiY; }

private:
    uint16_t m_usQuestId = 0xFFFF;
    uint16_t m_usTargetId = 0xFFFF;
    uint32_t m_uiX = 0;
    uint32_t m_uiY = 0;
};
class QuestBallIcon final : public QuestMapIcon
{
};
class QuestAreaIcon final : public QuestMapIcon
{
};

class PositionMapIcon final : public MapIcon
{
public:
    void SetPlace(uint32_t uiX, uint32_t uiY)
    {
        m_uiX = uiX;
        m_uiY = uiY;
    }
    uint32_t GetPlaceX() const { return m_uiX; }
    uint32_t GetPlaceY() const { return m_uiY; }

private:
    uint32_t m_uiX = 0;
    uint32_t m_uiY = 0;
};

// Registered and created, or null (no picture).
MapIcon* CreateMapIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent);
// ppkMarks: three pictures, or null for an icon without marks.
NpcMapIcon* CreateNpcMapIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, WinStateImage* const* ppkMarks,
                             PgWin* pkParent);
PartyMapIcon* CreatePartyMapIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent);
QuestBallIcon* CreateQuestBallIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent);
QuestAreaIcon* CreateQuestAreaIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent);
PositionMapIcon* CreatePositionMapIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent);

// An image control of the picture centred on (x, y): at (x - w / 2 - 1, y - h / 2 - 1).
PgWinImage* CreateCenteredImage(WinStateImage* pkImage, int32_t iX, int32_t iY, PgWin* pkParent);
// Detaches the child from the node, dropping the node's reference; answers it as a window, or
// null when it is not one (or was not a child).
NiRefPtr<PgWin> DetachChildWindow(NiNode* pkNode, NiAVObject* pkChild);
// Takes a map window's icon out of its layer and unregisters it from the window manager, so that
// a removed icon is neither drawn, updated, hit-tested nor kept alive.
void RemoveMapIcon(NiNode* pkLayer, PgWin* pkIcon);
// Detaches the icon and attaches it again as the layer's last child (drawn over the others).
void RaiseMapIcon(PgWin* pkLayer, PgWin* pkIcon);
// Removes every icon of the list from the layer (the list is emptied first, so removal never
// walks a list that changes under it).
template <class T>
void RemoveMapIcons(PgWin* pkLayer, std::vector<T*>& rkIcons)
{
    const std::vector<T*> kIcons = rkIcons;
    rkIcons.clear();
    for (T* pkIcon : kIcons)
        if (pkIcon != nullptr)
            RemoveMapIcon(pkLayer, pkIcon);
}
// Turns an icon to a character's direction: the direction with y and z negated as a look
// rotation, so that the arrow points the way the character faces on the north-up map. A
// direction without a horizontal part (none yet, or straight up) keeps the icon as it is: it has
// no turn about the vertical axis and would collapse the picture.
void TurnMapIcon(PgWin* pkIcon, const NiPoint3& kDirection);
// Enables and shows, or disables and hides, a map window's control (none: nothing).
void ShowMapControl(PgWin* pkControl, bool bShown);
