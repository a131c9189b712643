#pragma once
// Popup menus: StackPanelWin, a sizable frame that stacks up to 20 entry windows and sizes
// itself to them, and its entries, buttons with a text label: a plain entry, a check entry with
// a tick box, and a submenu entry that opens another panel. A chosen entry tells the game three
// ways: the button notification to its panel (handed to the panel's listener state), a raw
// notification with its own command, and a raw notification of kind 14 carrying
// {tag, tick state, user data}. The game sends kind 15 {tag, tick state} to set check entries.
// Main thread only.
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/scene/UiSceneSeam.h"

#include <cstdint>
#include <memory>

class ListRowBut;
class StackPanelWin;

// The record of raw notification 14.
struct PopupChoice
{
    uint32_t m_uiTag = 0;
    uint32_t m_uiTicked = 0;
    uintptr_t m_uiUserData = 0;
};
// The record of raw notification 15.
struct PopupCheckState
{
    uint32_t m_uiTag = 0;
    uint32_t m_uiTicked = 0;
};

class PopupMenuEntry : public PgWinBut
{
public:
    static constexpr int kChoiceKind = 14;
    static constexpr int kCheckKind = 15;

    ~PopupMenuEntry() override;

    virtual void GetEntrySize(int32_t& riWidth, int32_t& riHeight) const { GetSize(riWidth, riHeight); }
    // The image size operations; entries have no image, so nothing changes.
    virtual void FitToPanel(uint32_t uiWidth, uint32_t uiHeight);

    // Frees the previous command data; stores the kind and takes the data.
    void SetCommand(uint32_t uiKind, std::unique_ptr<uint8_t[]> spData);
    uint32_t GetCommandKind() const { return m_uiCommandKind; }
    const uint8_t* GetCommandData() const { return m_spCommandData.get(); }
    void SetTag(uint32_t uiTag) { m_uiTag = uiTag; }
    uint32_t GetEntryTag() const { return m_uiTag; }
    void SetUserData(uintptr_t uiData) { m_uiUserData = uiData; }
    uintptr_t GetUserData() const { return m_uiUserData; }
    PgWin* GetInner() const { return m_pkInner; }

    // The pointer is over the entry where its row is drawn: the inner control sits 5 pixels into
    // the box and a centred label draws its line from the middle of its box down, so the row the
    // player sees starts below the box's top. The band is the entry's height from the drawn
    // line's top, as wide as the box plus the inner control's offset; rows of a panel stay apart
    // by the panel's gap, so one pointer position is over one row at most.
    bool IsPointInside(int32_t iX, int32_t iY) override;
    // The band's top in the entry's own pixels (0 without an inner control).
    int32_t GetRowTop() const;

protected:
    uint32_t m_uiCommandKind = 0;
    std::unique_ptr<uint8_t[]> m_spCommandData;
    uint32_t m_uiTag = 0;
    uintptr_t m_uiUserData = 0;
    PgWin* m_pkInner = nullptr;
};

class PopupMenuItem : public PopupMenuEntry
{
public:
    // Notification to the panel; the own command when set; kind 14 {tag, 0, user data}; then
    // every popup closes.
    void OnClick() override;
    // Label colour: look 0 white, 1 (0, 255, 204), 2 (54, 255, 0); look 3 keeps it.
    void OnButtonState(uint32_t uiLook) override;
    // Button at (5, 5) of w x h and a centred white label (font 1 when large) with input off.
    virtual bool Create(uint32_t uiWidth, uint32_t uiHeight, const char* pcText, PgWin* pkParent,
                        uintptr_t uiCommandId, const char* pcName, int32_t iID, bool bLargeFont);
    UiLabel* GetLabel() const { return static_cast<UiLabel*>(m_pkInner); }

protected:
    using PopupMenuEntry::Create;
};

class PopupMenuCheckItem : public PopupMenuEntry
{
public:
    // Notification to the panel; the tick toggles; kind 14 {tag, new tick, user data}. The
    // menu stays open.
    void OnClick() override;
    // A notice from its own tick box (command 100) counts as a click.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Kind 15 with the entry's tag: the tick takes the record's state.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // Tick box from "Game\Option_Graphic.nif" ("ChrOlineChNor" plus "ChrOlineChClick"), label at
    // (box width + 5, 5) aligned 4; false when the font, scene or a part fails.
    virtual bool Create(const char* pcText, PgWin* pkParent, uintptr_t uiCommandId, const char* pcName, int32_t iID);

    bool IsTicked() const;
    void SetTicked(bool bTicked);
    ListRowBut* GetTickBox() const;

protected:
    using PopupMenuEntry::Create;
};

class PopupSubmenuItem : public PopupMenuItem
{
public:
    ~PopupSubmenuItem() override;
    // Notification to the panel; kind 14 {tag, 0}; with a submenu: placed at the panel's right
    // edge level with the entry, given the panel's listener and opened after the entry's panel.
    void OnClick() override;
    void SetSubmenu(StackPanelWin* pkPanel);
    StackPanelWin* GetSubmenu() const { return m_spSubmenu.get(); }

private:
    NiRefPtr<StackPanelWin> m_spSubmenu;
};

class StackPanelWin : public PgWinSizableFrame
{
public:
    static constexpr uint32_t kMaxEntries = 20;
    static constexpr int32_t kMargin = 5;
    static constexpr int32_t kGap = 4;

    ~StackPanelWin() override;

    // While Escape is down the panel queues its own close event.
    void Update(float fTime) override;
    // An entry's notification {command id, argument} goes to the listener state's framework
    // message (a, b, 0).
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // A sizable frame (no parent) of 2 x corner + 128 by 2 x corner + 12.
    virtual bool Create(NiTexture* pkTexture, uint32_t uiCornerHeight, uint32_t uiCornerWidth, PgEventSink* pkListener);

    // False when 20 entries are held. The entry becomes a child: the first at (5, 5), every
    // later one below the previous with a gap of 4.
    bool AddItem(PopupMenuEntry* pkEntry);
    // Removes and releases every entry.
    void Clear();
    // Fits the entries to the widest and tallest and sizes the panel to
    // max(widest, minimum) + 2 x corner + 10 by sum(height + 4) + 2 x corner + 10.
    void Layout(uint32_t uiMinimumWidth);
    // Visible and one of the entries carries the tag.
    bool HasTag(uint32_t uiTag) const;

    uint32_t GetEntryCount() const { return m_uiCount; }
    PopupMenuEntry* GetEntry(uint32_t uiIndex) const
    {
        return uiIndex < kMaxEntries ? m_aspEntries[uiIndex].get() : nullptr;
    }

protected:
    using PgWinSizableFrame::Create;

private:
    uint32_t m_uiCount = 0;
    NiRefPtr<PopupMenuEntry> m_aspEntries[kMaxEntries];
};

// Entry and panel factories; null when the font, the create or an inner part fails.
PopupMenuItem* CreatePopupMenuItem(const char* pcText, uintptr_t uiCommandId, uintptr_t uiIgnored, PgWin* pkParent,
                                   const char* pcName, int32_t iID, bool bLargeFont);
PopupMenuCheckItem* CreatePopupMenuLabel(const char* pcText, uintptr_t uiCommandId, uintptr_t uiIgnored,
                                         PgWin* pkParent, const char* pcName, int32_t iID);
PopupSubmenuItem* CreatePopupSubmenuItem(const char* pcText, uintptr_t uiCommandId, uintptr_t uiIgnored,
                                         PgWin* pkParent, const char* pcName, int32_t iID);
StackPanelWin* CreateStackPanelWin(NiTexture* pkTexture, uint32_t uiCornerHeight, uint32_t uiCornerWidth,
                                   PgEventSink* pkListener);

// Menu entries the game puts menus together from.
PopupMenuItem* GetResolutionMenu(uint32_t uiIndex);
PopupMenuItem* GetGraphicOptionItem(uint32_t uiIndex, const char* pcText, uint32_t uiValue);
PopupMenuItem* GetNamedMenuItem(const char* pcText);
PopupMenuItem* GetCountMenuItem(uint32_t uiAmount);
PopupMenuItem* GetCountMenuItem2(uint32_t uiAmount);
PopupSubmenuItem* GetCascadeSubmenuItem(uint32_t uiIndex);
// Entries made once and reused; the argument (data or text) is stored at every call.
PopupMenuItem* GetPopupEntryTag1(uintptr_t uiData);
PopupMenuItem* GetPopupEntryTag8();
PopupMenuItem* GetPopupEntryTag2(uintptr_t uiData);
PopupMenuItem* GetCommonPopupMenu();
PopupMenuItem* GetPopupEntryTag3(uintptr_t uiData);
PopupMenuItem* GetPopupEntryTag10(uintptr_t uiData);
PopupMenuItem* GetPopupEntryTag4(uintptr_t uiData);
PopupMenuItem* GetPopupEntryTag5();
PopupMenuItem* GetPopupEntryTag7(const char* pcText);
// The "stick" action's entry (tag 6), labelled with the action's name when the action table has
// it, else "Stick"; the text goes to the shared buffer as the command argument and user data.
PopupMenuItem* GetStickMenuItem(const char* pcText);
// The label of the "stick" (follow) entry: the action row's name when the table has it, else "Stick".
const char* GetStickMenuLabel();
PopupMenuItem* GetPopupEntryTag1005(const char* pcText);
PopupMenuItem* GetPopupEntryTag1013(const char* pcText);
PopupSubmenuItem* GetSubmenuStyleItem(uint32_t uiIndex);
// Entries made anew at every call.
PopupMenuItem* GetPopupEntry183();
PopupMenuItem* GetPopupEntryTag1000(uint32_t uiFlag);
PopupMenuItem* GetPopupEntry186();
PopupMenuItem* GetPopupEntry187();
// The shared 256-byte text buffer of the menu entries.
const char* GetPopupSharedText();
// The value stored with the k-th graphic option entry.
uint32_t GetGraphicOptionValue(uint32_t uiIndex);
// Releases the cached entries and panels (the resolution and graphic option entries excepted).
void ReleasePopupMenus();
// Releases every cached entry (end of the program and tests).
void ReleaseAllPopupMenus();
