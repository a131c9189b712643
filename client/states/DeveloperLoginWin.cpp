/*
 * Builds a small modal login form out of solid-colour images, labels and edit boxes, and turns its
 * input into one submit or one cancel. Opening builds the form, fills in the remembered entries
 * and registers it in a file-wide pointer that does not own it. Button, edit-key and keyboard
 * input arrive by three separate handlers, which lead to Ok or Finish. Ok submits first and then
 * calls Finish, which wipes the password and queues the destruction. The finished flag makes the
 * handlers ignore whatever arrives between closing and destruction.
 */
#include "client/states/DeveloperLoginWin.h"

#include "client/states/DeveloperLogin.h"
#include "client/states/FrontEndHelpers.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <initializer_list>
#include <vector>

namespace
{
// The form's colours (0xRRGGBB): face, caption, white fields, the selected row, and the buttons'
// normal, pressed and hover looks.
constexpr uint32_t kFormFaceColour = 0xD4D0C8;
constexpr uint32_t kFormCaptionColour = 0x0A246A;
constexpr uint32_t kFormFieldColour = 0xFFFFFF;
constexpr uint32_t kFormSelectionColour = 0x0A246A;
constexpr uint32_t kFormButtonNormal = 0xECE9D8;
constexpr uint32_t kFormButtonPressed = 0x9D9A90;
constexpr uint32_t kFormButtonHover = 0xF8F7F0;
constexpr uint32_t kFormFont = 0;
constexpr char kFormCaption[] = "Login Setup";
// "확인" and "취소" in the game's code page.
constexpr char kFormOkText[] = "\xC8\xAE\xC0\xCE";
constexpr char kFormCancelText[] = "\xC3\xEB\xBC\xD2";
constexpr int32_t kFormBoxKeys = kEditEnter | kEditTab | kEditEscape;
constexpr int32_t kFormImeAlphanumeric = 2;

// The form last opened, or null. The window manager may destroy the window on its own, so test the
// pointer with IsAlive before using it.
DeveloperLoginWin* g_pkOpenDeveloperForm = nullptr;

// Dialog units to pixels with the form font's base units (6 x 13 pixels), rounded half up.
int32_t FormUnitsX(int32_t iUnits)
{
    // The 2 is half the divisor and does the rounding: the form's 151 units give (906 + 2) / 4 =
    // 227 pixels.
    return (iUnits * 6 + 2) / 4;
}
int32_t FormUnitsY(int32_t iUnits)
{
    // The same with 13/8: a button's 14 units give (182 + 4) / 8 = 23 pixels.
    return (iUnits * 13 + 4) / 8;
}
DeveloperLoginLayout::Box FormPlace(int32_t iX, int32_t iY, int32_t iW, int32_t iH)
{
    // Only the y position is moved down by the caption strip, sizes are not. The list's (7, 17,
    // 137, 85) becomes x 11, y 20 + 28 = 48, 206 wide and 138 high.
    return {FormUnitsX(iX), DeveloperLoginWin::kCaptionHeight + FormUnitsY(iY), FormUnitsX(iW), FormUnitsY(iH)};
}

DeveloperLoginLayout MakeFormLayout()
{
    DeveloperLoginLayout kLayout;
    kLayout.kForm = {0, 0, FormUnitsX(151), DeveloperLoginWin::kCaptionHeight + FormUnitsY(189)};
    kLayout.kOk = FormPlace(35, 168, 50, 14);
    kLayout.kCancel = FormPlace(94, 168, 50, 14);
    kLayout.kIdBox = FormPlace(7, 123, 137, 14);
    kLayout.kPasswordBox = FormPlace(7, 148, 137, 14);
    kLayout.kList = FormPlace(7, 17, 137, 85);
    kLayout.kServerLabel = FormPlace(10, 8, 35, 8);
    kLayout.kIdLabel = FormPlace(7, 113, 8, 8);
    kLayout.kPasswordLabel = FormPlace(7, 139, 32, 8);
    return kLayout;
}

// An image of solid looks, one per colour, each w x h.
NiRefPtr<WinStateImage> FormSolidImage(uint32_t uiW, uint32_t uiH, std::initializer_list<uint32_t> kColours)
{
    // The looks sit side by side in one texture, so three looks of 75 x 23 pixels make a strip 225
    // pixels wide.
    const uint32_t uiCount = static_cast<uint32_t>(kColours.size());
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiW * uiCount, uiH, PixelFormatDesc::RGBA32));
    uint8_t* pucPixels = spPixels->GetPixels();
    std::vector<WinStateRect> kRects;
    uint32_t uiLook = 0;
    for (uint32_t uiColour : kColours)
    {
        for (uint32_t y = 0; y < uiH; ++y)
            for (uint32_t x = 0; x < uiW; ++x)
            {
                // A row spans the whole strip, not one look. With three looks 75 wide, pixel x 0,
                // y 1 of look 2 is at (225 + 150 + 0) * 4 = byte 1500.
                uint8_t* pucPixel = pucPixels + (y * uiW * uiCount + uiLook * uiW + x) * 4;
                pucPixel[0] = static_cast<uint8_t>(uiColour >> 16);
                pucPixel[1] = static_cast<uint8_t>(uiColour >> 8);
                pucPixel[2] = static_cast<uint8_t>(uiColour);
                pucPixel[3] = 255;
            }
        // The rectangle is given as left, width, top, height, so the third 75 x 23 look is {150,
        // 75, 0, 23}. The order of the colours is the order of the looks.
        kRects.push_back({uiLook * uiW, uiW, 0, uiH});
        ++uiLook;
    }
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromPixelData(spPixels.get());
    return CreateWinStateImageFromRects(spTexture.get(), false, kRects.data(), uiCount);
}

PgWinImage* FormPanel(const DeveloperLoginLayout::Box& kBox, uint32_t uiColour, PgWin* pkParent)
{
    NiRefPtr<WinStateImage> spImage =
        FormSolidImage(static_cast<uint32_t>(kBox.iW), static_cast<uint32_t>(kBox.iH), {uiColour});
    return spImage ? CreateImageControl(kBox.iX, kBox.iY, spImage.get(), pkParent, nullptr, 0) : nullptr;
}

PgWinText* FormLabel(const DeveloperLoginLayout::Box& kBox, const char* pcText, uint32_t uiColour, int32_t iAlign,
                     PgWin* pkParent)
{
    // A missing font yields no label, and Build treats that as failure of the whole form.
    GlyphAtlasFont* pkFont = FindUiFont(kFormFont);
    if (pkFont == nullptr)
        return nullptr;
    PgWinText* pkText = CreateTextControl(kBox.iX, kBox.iY, static_cast<uint32_t>(kBox.iW),
                                          static_cast<uint32_t>(kBox.iH), pkFont, pkParent, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetColorBytes(static_cast<uint8_t>(uiColour >> 16), static_cast<uint8_t>(uiColour >> 8),
                          static_cast<uint8_t>(uiColour), 255);
    pkText->SetAlign(iAlign);
    pkText->SetText(pcText);
    // Captions take no mouse input: a click on a button's caption reaches the button.
    pkText->SetEnabled(false);
    return pkText;
}

// A push button of the form with its caption centred on it.
PgWinBut* FormPushButton(const DeveloperLoginLayout::Box& kBox, const char* pcText, uintptr_t uiCommand,
                         PgWin* pkParent)
{
    // The order matters, since a look is picked by its place in the image: normal, pressed, hover.
    NiRefPtr<WinStateImage> spLooks = FormSolidImage(static_cast<uint32_t>(kBox.iW), static_cast<uint32_t>(kBox.iH),
                                                     {kFormButtonNormal, kFormButtonPressed, kFormButtonHover});
    if (!spLooks)
        return nullptr;
    PgWinBut* pkButton = CreateButtonControl(kBox.iX, kBox.iY, spLooks.get(), pkParent, uiCommand, nullptr, 0);
    // The caption is a child of the button, so its box starts at 0, 0 and not at the button's
    // place in the form.
    if (pkButton == nullptr ||
        FormLabel({0, 0, kBox.iW, kBox.iH}, pcText, 0x000000, 0x1 | 0x4, pkButton) == nullptr)
        return nullptr;
    return pkButton;
}
} // namespace

const DeveloperLoginLayout& GetDeveloperLoginLayout()
{
    // Computed on the first call and kept, so the returned reference stays valid for callers that
    // hold on to it.
    static const DeveloperLoginLayout s_kLayout = MakeFormLayout();
    return s_kLayout;
}

DeveloperLoginWin::~DeveloperLoginWin()
{
    // The comparison matters when a finished form is destroyed after a new one was opened: the old
    // one must not clear the new one's registration.
    if (g_pkOpenDeveloperForm == this)
        g_pkOpenDeveloperForm = nullptr;
}

bool DeveloperLoginWin::Build(AccountFrameWork* pkTarget, const char* pcInfoPath)
{
    m_pkTarget = pkTarget;
    // An empty path stands for "no file" from here on, and Ok turns it back into null.
    m_kInfoPath = pcInfoPath != nullptr ? pcInfoPath : "";
    const DeveloperLoginLayout& kLayout = GetDeveloperLoginLayout();
    NiRefPtr<WinStateImage> spFace =
        FormSolidImage(static_cast<uint32_t>(kLayout.kForm.iW), static_cast<uint32_t>(kLayout.kForm.iH),
                       {kFormFaceColour});
    // The frame has to exist first because the controls below take it as their parent. It starts
    // at 0, 0 and is moved to its place at the end.
    if (!spFace || !CreateFromImage(0, 0, spFace.get(), nullptr, nullptr, "DeveloperLoginWin", 0))
        return false;
    const DeveloperLoginLayout::Box kCaptionBox = {0, 0, kLayout.kForm.iW, kCaptionHeight};
    if (FormPanel(kCaptionBox, kFormCaptionColour, this) == nullptr ||
        FormLabel({4, 0, kLayout.kForm.iW - 8, kCaptionHeight}, kFormCaption, 0xFFFFFF, 0x4, this) == nullptr ||
        FormLabel(kLayout.kServerLabel, "Server List", 0x000000, 0x4, this) == nullptr ||
        FormLabel(kLayout.kIdLabel, "ID", 0x000000, 0x4, this) == nullptr ||
        FormLabel(kLayout.kPasswordLabel, "Password", 0x000000, 0x4, this) == nullptr)
        return false;

    // The list: white field, the selection bar, then a text and a hot area per row.
    if (FormPanel(kLayout.kList, kFormFieldColour, this) == nullptr)
        return false;
    m_pkHighlight = FormPanel({kLayout.kList.iX + 1, kLayout.kList.iY + 1, kLayout.kList.iW - 2, kRowHeight},
                          kFormSelectionColour, this);
    if (m_pkHighlight == nullptr)
        return false;
    for (int32_t i = 0; i < kDeveloperServerCount; ++i)
    {
        // Rows start one pixel inside the field: with the list at y 48, row 2 starts at 48 + 1 +
        // 32 = 81. SelectServer uses the same sum for the bar, so change both together.
        const DeveloperLoginLayout::Box kRow = {kLayout.kList.iX + 1, kLayout.kList.iY + 1 + i * kRowHeight,
                                                kLayout.kList.iW - 2, kRowHeight};
        m_apkRowTexts[i] =
            FormLabel({kRow.iX + 2, kRow.iY, kRow.iW - 4, kRow.iH}, kDeveloperServers[i], 0x000000, 0x4, this);
        // The row's index travels in the command, so row 2 posts 0x102 and OnEvent5 subtracts the
        // base again. The label takes no mouse input, which leaves the click to this button.
        if (m_apkRowTexts[i] == nullptr ||
            CreatePlainButton(kRow.iX, kRow.iY, static_cast<uint32_t>(kRow.iW), static_cast<uint32_t>(kRow.iH), this,
                              COMMAND_SERVER_ROW + static_cast<uintptr_t>(i), nullptr, 0) == nullptr)
            return false;
    }

    if (FormPanel(kLayout.kIdBox, kFormFieldColour, this) == nullptr ||
        FormPanel(kLayout.kPasswordBox, kFormFieldColour, this) == nullptr)
        return false;
    // The edit box is set 2 pixels in from each side of its white field, so 206 pixels leave 202
    // for text. The length limit matches the 255 bytes that the submit step takes.
    m_pkIdBox = CreateEditBox(kLayout.kIdBox.iX + 2, kLayout.kIdBox.iY, static_cast<uint32_t>(kLayout.kIdBox.iW - 4),
                              static_cast<uint32_t>(kLayout.kIdBox.iH), this, kEditStyleSingleLine, kFieldMaxLength,
                              kFormBoxKeys, false, 0, true);
    m_pkPasswordBox = CreateEditBox(kLayout.kPasswordBox.iX + 2, kLayout.kPasswordBox.iY,
                                    static_cast<uint32_t>(kLayout.kPasswordBox.iW - 4),
                                    static_cast<uint32_t>(kLayout.kPasswordBox.iH), this, kEditStylePassword,
                                    kFieldMaxLength, kFormBoxKeys, false, 0, true);
    // Checked here because the loop below and OpenDeveloperLoginWin use the boxes without testing
    // them.
    if (m_pkIdBox == nullptr || m_pkPasswordBox == nullptr)
        return false;
    for (EditBoxWin* pkBox : {m_pkIdBox, m_pkPasswordBox})
    {
        pkBox->SetTextColor(0.0f, 0.0f, 0.0f);
        pkBox->SetCaretColor(0.0f, 0.0f, 0.0f);
        pkBox->SetImeNativeMode(kFormImeAlphanumeric);
    }
    if (FormPushButton(kLayout.kOk, kFormOkText, COMMAND_OK, this) == nullptr ||
        FormPushButton(kLayout.kCancel, kFormCancelText, COMMAND_CANCEL, this) == nullptr)
        return false;

    // The first server, or the remembered one with its ID (the file never holds a password).
    SelectServer(0);
    DeveloperLoginInfo kInfo;
    // Runs after the rows and the bar exist, because SelectServer recolours and moves them. If the
    // read fails, the first server stays selected and the ID box stays empty.
    if (!m_kInfoPath.empty() && ReadDeveloperLoginInfo(m_kInfoPath.c_str(), kInfo))
    {
        SelectServer(kInfo.iServer);
        m_pkIdBox->SetTextCaretEnd(kInfo.kId.c_str());
    }

    const UiWindowManager& kManager = UiWindowManager::Get();
    int32_t iX = 0, iY = 0;
    // Done last, when the frame's size is known. The two 0.5 fractions ask for the middle of the
    // screen.
    PlaceCentredClamped(static_cast<int32_t>(kManager.GetScreenWidth()), static_cast<int32_t>(kManager.GetScreenHeight()),
                        GetWidth(), GetHeight(), 0.5f, 0.5f, iX, iY);
    SetPosition(iX, iY);
    SetMovable(false);
    return true;
}

void DeveloperLoginWin::SelectServer(int32_t iServer)
{
    // An index outside the list keeps the current selection rather than clearing it.
    if (iServer < 0 || iServer >= kDeveloperServerCount)
        return;
    m_iSelected = iServer;
    const DeveloperLoginLayout& kLayout = GetDeveloperLoginLayout();
    if (m_pkHighlight != nullptr)
        m_pkHighlight->SetPosition(kLayout.kList.iX + 1, kLayout.kList.iY + 1 + iServer * kRowHeight);
    for (int32_t i = 0; i < kDeveloperServerCount; ++i)
        if (m_apkRowTexts[i] != nullptr)
        {
            // The chosen row's text turns white to stand out on the dark bar, and the others go
            // back to black. All rows are set each time, so the earlier choice needs no separate
            // reset.
            const uint8_t ucShade = i == iServer ? 255 : 0;
            m_apkRowTexts[i]->SetColorBytes(ucShade, ucShade, ucShade, 255);
        }
}

void DeveloperLoginWin::Ok()
{
    if (m_bFinished)
        return;
    // The texts must be read and submitted before Finish, which empties the password box. The
    // result is not looked at: the form closes whether or not anything was submitted.
    if (m_pkTarget != nullptr && m_pkIdBox != nullptr && m_pkPasswordBox != nullptr)
        SubmitDeveloperLogin(*m_pkTarget, m_iSelected, m_pkIdBox->GetText(), m_pkPasswordBox->GetText(),
                             m_kInfoPath.empty() ? nullptr : m_kInfoPath.c_str());
    Finish();
}

void DeveloperLoginWin::Finish()
{
    if (m_bFinished)
        return;
    // Set before the window is closed, so that a handler called during the closing already sees a
    // finished form and returns.
    m_bFinished = true;
    // Wiped now because the window object lives on until the queued destroy event is handled.
    if (m_pkPasswordBox != nullptr)
        m_pkPasswordBox->ClearAll();
    UiWindowManager& kManager = UiWindowManager::Get();
    kManager.CloseWindow(this);
    // Queued rather than done directly, since Finish is reached from the form's own handlers and
    // deleting the object here would pull it away beneath them.
    kManager.PostEvent(this, UI_EVENT_DESTROY, 0, 0);
    // Unregistering at once lets a new form be opened while this one still waits for its
    // destruction.
    if (g_pkOpenDeveloperForm == this)
        g_pkOpenDeveloperForm = nullptr;
}

void DeveloperLoginWin::OnEvent4(uintptr_t uiA, uintptr_t uiB)
{
    // In an edit event uiA is the key and uiB the address of the box that sent it. Tab compares
    // uiB with both boxes, so an unknown sender moves no focus.
    if (m_bFinished || m_pkIdBox == nullptr || m_pkPasswordBox == nullptr)
        return;
    switch (uiA)
    {
    case kEditEnter:
        Ok();
        break;
    case kEditTab:
        // The box that sent the key has given the focus up; the other one takes it.
        if (uiB == reinterpret_cast<uintptr_t>(m_pkIdBox))
            m_pkPasswordBox->SetFocus();
        else if (uiB == reinterpret_cast<uintptr_t>(m_pkPasswordBox))
            m_pkIdBox->SetFocus();
        break;
    case kEditEscape:
        Finish();
        break;
    default:
        break;
    }
}

void DeveloperLoginWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_bFinished)
        return;
    // The row range is half open: 0x100 to 0x102 are the three rows, and 0x103 is ignored like
    // other unknown commands.
    if (uiA == COMMAND_OK)
        Ok();
    else if (uiA == COMMAND_CANCEL)
        Finish();
    else if (uiA >= COMMAND_SERVER_ROW && uiA < COMMAND_SERVER_ROW + kDeveloperServerCount)
        SelectServer(static_cast<int32_t>(uiA - COMMAND_SERVER_ROW));
}

void DeveloperLoginWin::Update(float)
{
    // A focused box reports Enter and Escape through OnEvent4. Reading the keyboard here as well
    // would answer the same key press by two routes.
    if (m_bFinished || GetFocusedEditBox() != nullptr)
        return;
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    // The release counts, not the press. KeyWasReleased accepts a null keyboard, so none is needed
    // here.
    if (KeyWasReleased(pkKeyboard, kKeyReturn) || KeyWasReleased(pkKeyboard, kKeyNumpadEnter))
        Ok();
    else if (KeyWasReleased(pkKeyboard, kKeyEscape))
        Finish();
}

void DeveloperLoginWin::PlayCloseSound()
{
    // Besides the frame's own handling, this takes the focus from both boxes, so that typing does
    // not stay bound to a form that is closing. The null tests cover a form whose building stopped
    // halfway.
    PgWinFrame::PlayCloseSound();
    if (m_pkIdBox != nullptr)
        m_pkIdBox->KillFocus(true);
    if (m_pkPasswordBox != nullptr)
        m_pkPasswordBox->KillFocus(true);
}

DeveloperLoginWin* OpenDeveloperLoginWin(AccountFrameWork* pkTarget, const char* pcInfoPath)
{
    UiWindowManager& kManager = UiWindowManager::Get();
    // A living form is returned as it is, so the new target and path are ignored in that case.
    if (g_pkOpenDeveloperForm != nullptr && kManager.IsAlive(g_pkOpenDeveloperForm))
        return g_pkOpenDeveloperForm;
    g_pkOpenDeveloperForm = nullptr;
    // The lambda runs Build on the new window. The pointer is registered further down, once the
    // form is complete, so a failed build leaves none registered.
    DeveloperLoginWin* pkForm =
        CreateWindowOf<DeveloperLoginWin>([&](DeveloperLoginWin& kWin) { return kWin.Build(pkTarget, pcInfoPath); });
    if (pkForm == nullptr)
        return nullptr;
    kManager.OpenModal(pkForm);
    kManager.BringToFront(pkForm);
    // The ID box can be used untested because Build succeeds only when both boxes were made.
    pkForm->GetIdBox()->SetFocus();
    g_pkOpenDeveloperForm = pkForm;
    return pkForm;
}

DeveloperLoginWin* GetOpenDeveloperLoginWin()
{
    // Drops a pointer to a window that the manager has already destroyed, so callers get either a
    // living form or null.
    if (g_pkOpenDeveloperForm != nullptr && !UiWindowManager::Get().IsAlive(g_pkOpenDeveloperForm))
        g_pkOpenDeveloperForm = nullptr;
    return g_pkOpenDeveloperForm;
}

void DestroyDeveloperLoginWin()
{
    DeveloperLoginWin* pkForm = GetOpenDeveloperLoginWin();
    if (pkForm == nullptr)
        return;
    // This path skips Finish, so the password is wiped here separately. Nothing is submitted and
    // the entries file is not written.
    if (EditBoxWin* pkBox = pkForm->GetPasswordBox())
        pkBox->ClearAll();
    g_pkOpenDeveloperForm = nullptr;
    UiWindowManager::Get().DestroyWindow(pkForm);
}
