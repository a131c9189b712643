/*
 * Keeps two copies of the key map apart while the player edits. Row names come from the window's
 * own entries, but key texts come from the program-wide record, so a capture changes only the
 * record. Button events reach OnEvent5; BeginCapture empties the game's bindings and Update then
 * feeds CaptureFrame once per frame until a key finishes it. Apply goes from record to file to
 * entries, while Default, Cancel and closing go from file to entries to record. Bindings emptied
 * for a capture come back only through a LoadKeyMapping call, not when the capture ends.
 */
#include "client/windows/keymap/KeyRemappingWin.h"

#include "client/app/options/KeyBindingList.h"
#include "client/app/options/OptionFiles.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <cstdio>
#include <string>

namespace
{
constexpr uint32_t kRemapTitleKey = 0x244566A7;
constexpr uint32_t kRowNameKey = 0xECE5F444;
// Tab t covers kTabSizes[t] entries starting at kTabFirst[t]: 0-23, 24-47 and 48-95. Each start is
// the sum of the sizes before it, so the two tables must change together. With 24 rows a page,
// only the third tab has a second page.
constexpr uint32_t kTabSizes[3] = {24, 24, 48};
constexpr uint32_t kTabFirst[3] = {0, 24, 48};
constexpr uint32_t kTabTextKeys[3] = {0xF1F7FCF9, 0x97AF01E7, 0x534A3742};
constexpr uint8_t kKeyMapDepartment = 28;
constexpr uint8_t kKeyMapSendCommand = 22;

// Lays a centred text on the rectangle of another control. A null control gives a null text, so
// callers can pass an optional button straight in and test only the result.
PgWinText* TextOver(PgWin* pkOver, PgWin* pkParent, const char* pcText)
{
    if (pkOver == nullptr)
        return nullptr;
    PgWinText* pkText = CreateTextControl(pkOver->GetX(), pkOver->GetY(), static_cast<uint32_t>(pkOver->GetWidth()),
                                          static_cast<uint32_t>(pkOver->GetHeight()), FindUiFont(0), pkParent, nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(5);
        pkText->SetText(pcText);
        pkText->SetEnabled(false);
    }
    return pkText;
}

}  // namespace

bool KeyRemappingWin::LoadFromScene(PgEventSink* pkOwner, KeyRemappingOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\KeyRemappingWin.nif", "KeyRemappingWin", pkOwner) || !kBuild.CommonNodes(kRemapTitleKey))
        return false;
    if (PgWinText* pkTitle = kBuild.GetTitle())
    {
        // Centred both ways, two pixels below the node's top.
        pkTitle->SetAlign(5);
        pkTitle->SetY(pkTitle->GetY() + 2);
    }
    char acName[32];
    char acSecond[32];
    for (uint32_t t = 0; t < 3; ++t)
    {
        std::snprintf(acName, sizeof(acName), "Tab%02u_On", t + 1);
        std::snprintf(acSecond, sizeof(acSecond), "Tab%02u_Off", t + 1);
        // The command numbers 10 to 12 are what OnEvent5 turns back into tab indexes by
        // subtracting 10.
        PgWinBut* pkTab = kBuild.ButtonFromNodes(10 + t, {acName, acSecond});
        if (pkTab == nullptr)
            return false;
        m_apkTabLabels[t] = TextOver(pkTab, this, GetTextByHash(kTabTextKeys[t]));
        if (m_apkTabLabels[t] != nullptr)
            m_apkTabLabels[t]->SetColorBytes(255, 255, 0, 255);
    }
    kBuild.Image("Plane", kGameWinTexture);
    for (uint32_t r = 0; r < kRowsPerPage; ++r)
    {
        std::snprintf(acName, sizeof(acName), "SlotBox%02u", r + 1);
        PgWinImage* pkBox = kBuild.Image(acName, kGameWinTexture);
        if (pkBox == nullptr)
            return false;
        // The row numbers written here and on the key text below are placeholders; RefreshRows at
        // the end of the build clears them.
        m_apkNames[r] = TextOver(pkBox, this, FormatGameText(GetTextByHash(kRowNameKey), {int64_t{r}}).c_str());
        std::snprintf(acName, sizeof(acName), "SlotMap%02u", r + 1);
        std::snprintf(acSecond, sizeof(acSecond), "SlotMap%02uOver", r + 1);
        m_apkRows[r] = kBuild.ButtonFromNodes(15, {acName, acSecond, acSecond});
        if (m_apkRows[r] == nullptr)
            return false;
        // All rows share command 15, so this argument is the only thing that tells OnEvent5 which
        // row was clicked.
        m_apkRows[r]->SetCommandArg(r);
        m_apkKeys[r] = TextOver(m_apkRows[r], this, std::to_string(r).c_str());
    }
    kBuild.Button(13, "PrePage");
    kBuild.Button(14, "NextPage");
    const std::pair<uintptr_t, uint32_t> akButtons[] = {{16, 0x9BF9F4F6}, {17, 0x9005EDF9}, {18, 0x97E7FBF5}};
    const char* const apcStems[] = {"Apply", "Default", "Cancel"};
    for (size_t i = 0; i < 3; ++i)
    {
        const std::string kStem = apcStems[i];
        PgWinBut* pkButton = kBuild.ButtonFromNodes(akButtons[i].first,
                                      {(kStem + "Nor").c_str(), (kStem + "Over").c_str(), (kStem + "Click").c_str()});
        if (PgWinText* pkLabel = TextOver(pkButton, this, GetTextByHash(akButtons[i].second)))
            pkLabel->SetColorBytes(255, 255, 255, 255);
    }
    kBuild.Place(0.5f, 0.5f);
    // The copy depends on a successful load: after a failed one the window's entries still hold
    // zero codes, and copying them would wipe the record.
    if (m_pkGame != nullptr && !m_pkGame->HasServerKeyMap() && LoadKeyMapping(m_kEntries, 1, *m_pkGame))
        CopyEntriesToKeyMap(m_kEntries, GetKeyMapRecord());
    RefreshRows();
    return true;
}

// Every row is blanked and hidden first because ShowPage stops at the end of the list and leaves
// the remaining rows untouched; they would otherwise keep the previous page's content.
void KeyRemappingWin::RefreshRows()
{
    for (uint32_t r = 0; r < kRowsPerPage; ++r)
    {
        if (m_apkNames[r] != nullptr)
            m_apkNames[r]->SetText("");
        if (m_apkKeys[r] != nullptr)
            m_apkKeys[r]->SetText("");
        if (m_apkRows[r] != nullptr)
            m_apkRows[r]->SetVisible(false);
    }
    ShowPage(kTabSizes[m_uiTab], kTabFirst[m_uiTab]);
}

void KeyRemappingWin::ShowPage(uint32_t uiCount, uint32_t uiFirst)
{
    const KeyMapRecord& kRecord = GetKeyMapRecord();
    for (uint32_t j = 0; j < kRowsPerPage; ++j)
    {
        // The index within the tab. Row 3 on page 1 of the third tab gives 1 * 24 + 3 = 27, which
        // is entry 48 + 27 = 75.
        const uint32_t i = m_uiPage * kRowsPerPage + j;
        if (i >= uiCount || uiFirst + i >= static_cast<uint32_t>(kKeyMapSlotCount))
            break;
        const int iEntry = static_cast<int>(uiFirst + i);
        const KeyMapEntry& kEntry = m_kEntries[static_cast<size_t>(iEntry)];
        // An entry named " " ends the tab's list.
        if (kEntry.kName == " ")
            break;
        if (m_apkNames[j] != nullptr)
            m_apkNames[j]->SetText(kEntry.kName.c_str());
        // The codes are read from the record, not from kEntry, so that a capture not yet applied
        // is visible. The leading :: is needed because the class's own GetKeyText(row) hides the
        // global function.
        if (m_apkKeys[j] != nullptr)
            m_apkKeys[j]->SetText(::GetKeyText(GetKeyMapKey(kRecord, iEntry), GetKeyMapModifier(kRecord, iEntry)).c_str());
        if (m_apkRows[j] != nullptr)
            m_apkRows[j]->SetVisible(true);
    }
}

uint32_t KeyRemappingWin::CountShownRows() const
{
    uint32_t uiShown = 0;
    for (PgWinBut* pkRow : m_apkRows)
        uiShown += pkRow != nullptr && pkRow->IsVisible() ? 1 : 0;
    return uiShown;
}

void KeyRemappingWin::SelectTab(uint32_t uiTab)
{
    if (uiTab >= 3)
        return;
    m_uiTab = uiTab;
    // Back to the first page, since the page number of the third tab may not exist elsewhere: page
    // 1 of a 24-entry tab would start at index 24 and show nothing.
    m_uiPage = 0;
    RefreshRows();
    if (m_apkRows[m_uiSelectedRow] != nullptr)
        m_apkRows[m_uiSelectedRow]->SetEnabled(true);
}

void KeyRemappingWin::BeginCapture(uint32_t uiRow)
{
    if (uiRow >= kRowsPerPage)
        return;
    // An earlier capture may have left its row disabled, whether or not it finished; that row is
    // released before another is taken.
    if (m_bSuspended)
    {
        if (m_apkRows[m_uiSelectedRow] != nullptr)
            m_apkRows[m_uiSelectedRow]->SetEnabled(true);
        m_bSuspended = false;
    }
    m_bCapturing = false;
    // Redrawing puts back the key text of a row whose capture was abandoned. It must come before
    // the prompt is set below, which it would erase.
    RefreshRows();
    const uint32_t uiEntry = uiRow + m_uiPage * kRowsPerPage + kTabFirst[m_uiTab];
    if (uiEntry >= static_cast<uint32_t>(kKeyMapSlotCount))
        return;
    m_uiSelectedRow = uiRow;
    // The entry is fixed here, so changing the tab or page during the capture does not redirect
    // the codes to another entry.
    m_uiSelectedEntry = uiEntry;
    m_bCapturing = true;
    if (m_apkKeys[uiRow] != nullptr)
        m_apkKeys[uiRow]->SetText(GetTextByHash(kCaptureTextKey));
    // No game command may fire while keys are pressed for the capture.
    if (m_pkGame != nullptr)
        if (KeyBindingList* pkBindings = m_pkGame->GetKeyBindings())
            for (size_t uiLeft = pkBindings->GetBindings().size(); uiLeft > 0; --uiLeft)
                pkBindings->RemoveCommand(pkBindings->GetBindings().front().iCommand);
    if (m_apkRows[uiRow] != nullptr)
        m_apkRows[uiRow]->SetEnabled(false);
    // Stays set after the capture finishes, because CaptureFrame clears only m_bCapturing; the
    // next BeginCapture or the closing resets it.
    m_bSuspended = true;
}

// Starts each frame from the codes the entry has in the record and lets CaptureKeyFrame change
// them.
void KeyRemappingWin::CaptureFrame(const KeyCaptureInput& kInput)
{
    if (!m_bCapturing)
        return;
    KeyMapRecord& kRecord = GetKeyMapRecord();
    const int iEntry = static_cast<int>(m_uiSelectedEntry);
    uint8_t ucModifier = GetKeyMapModifier(kRecord, iEntry);
    uint8_t ucKey = GetKeyMapKey(kRecord, iEntry);
    const bool bFinished = CaptureKeyFrame(kInput, ucModifier, ucKey);
    // Written back in unfinished frames too, since the record is what carries the codes over to
    // the next frame.
    if (kInput.bHasKeyboard)
        SetKeyMapCodes(kRecord, iEntry, ucModifier, ucKey);
    if (!bFinished)
        return;
    // The entry just captured wins. If entry 40 takes the combination of entry 5, entry 5 is
    // cleared here; left to LoadKeyMapping, the lower entry 5 would keep it and entry 40 would
    // lose its new key.
    ClearDuplicateKeys(kRecord, iEntry);
    if (m_apkKeys[m_uiSelectedRow] != nullptr)
        m_apkKeys[m_uiSelectedRow]->SetText(::GetKeyText(ucKey, ucModifier).c_str());
    m_bCapturing = false;
    // The whole page is redrawn because an entry that just lost its combination may be on it.
    RefreshRows();
}

void KeyRemappingWin::Update(float)
{
    // This is also what makes the captured row clickable again, on the first frame after the
    // capture has ended.
    if (!m_bCapturing)
    {
        for (PgWinBut* pkRow : m_apkRows)
            if (pkRow != nullptr)
                pkRow->SetEnabled(true);
        return;
    }
    const UiWindowManager& kUi = UiWindowManager::Get();
    CaptureFrame(KeyCaptureInput::FromDevices(kUi.GetKeyboard(), kUi.GetMouse()));
}

// Overwrites the record with the window's entries, which discards any capture not yet applied.
void KeyRemappingWin::CopyEntriesAndRedraw()
{
    CopyEntriesToKeyMap(m_kEntries, GetKeyMapRecord());
    RefreshRows();
}

void KeyRemappingWin::Apply()
{
    if (m_pkGame == nullptr)
        return;
    // The record must be saved before the load, which reads the same file back into the entries
    // and binds them.
    SaveKeyMapFile();
    LoadKeyMapping(m_kEntries, 0, *m_pkGame);
    // The body is built from the record: 242 bytes plus 66 zero bytes, 308 in all.
    m_pkGame->SendRequest(WindowRequest{kKeyMapDepartment, kKeyMapSendCommand, BuildKeyMapRequestBody(GetKeyMapRecord())});
    m_pkGame->RefreshKeyMapping();
}

void KeyRemappingWin::RestoreDefaults()
{
    if (m_pkGame == nullptr)
        return;
    // Without the defaults file nothing changes: an unapplied capture is neither saved nor sent.
    if (!LoadKeyMapping(m_kEntries, 1, *m_pkGame))
        return;
    // The defaults must reach the record before Apply, which saves the record and not the entries;
    // without this copy the old map would be saved and loaded over them.
    CopyEntriesAndRedraw();
    Apply();
}

void KeyRemappingWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case 10:
    case 11:
    case 12: SelectTab(static_cast<uint32_t>(uiA - 10)); return;
    case 13:
        if (m_uiPage > 0)
        {
            --m_uiPage;
            RefreshRows();
        }
        return;
    case 14:
        // The next page must start inside the tab. On the third tab page 0 passes (24 < 48) and
        // page 1 does not (48 < 48); the other tabs stop at once (24 < 24).
        if ((m_uiPage + 1) * kRowsPerPage < kTabSizes[m_uiTab])
        {
            ++m_uiPage;
            RefreshRows();
        }
        return;
    case 15: BeginCapture(static_cast<uint32_t>(uiB)); return;
    case 16: Apply(); return;
    case 17: RestoreDefaults(); return;
    case 18:
        if (m_pkGame != nullptr)
            LoadKeyMapping(m_kEntries, 0, *m_pkGame);
        // Runs even when the load fails: captures never touch the entries, so copying them back is
        // enough to undo the captures.
        CopyEntriesAndRedraw();
        UiWindowManager::Get().CloseWindow(this);
        return;
    default: return;
    }
}

// Does the closing work besides the sound: it ends a capture, releases its row and reloads the
// file, which also restores the bindings BeginCapture removed.
void KeyRemappingWin::PlayCloseSound()
{
    if (m_bSuspended)
    {
        if (m_apkRows[m_uiSelectedRow] != nullptr)
            m_apkRows[m_uiSelectedRow]->SetEnabled(true);
        m_bSuspended = false;
    }
    m_bCapturing = false;
    // A missing or foreign file leaves the entries; the record is then put back from them, so a
    // dropped capture never survives the closing.
    if (m_pkGame != nullptr)
        LoadKeyMapping(m_kEntries, 0, *m_pkGame);
    CopyEntriesAndRedraw();
    PgWinFrame::PlayCloseSound();
}

KeyRemappingWin* CreateKeyRemappingWin(PgEventSink* pkOwner, KeyRemappingOwner* pkGame)
{
    return CreateGameWindow<KeyRemappingWin>(pkOwner, pkGame);
}
