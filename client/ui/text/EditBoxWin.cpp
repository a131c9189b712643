/*
 * Assembles the visible edit box from a text control, a blinking caret and a bridge to the hidden
 * input field. A change event makes the text control fetch the text from the bridge; a key event
 * climbs from the text control to the box and on to its parent, and the box gives up the focus.
 * One global pointer names the focused box, and SetFocus and KillFocus change it together with the
 * window manager's focus and the text-input focus. Creating a box needs a font source set
 * beforehand.
 */
#include "client/ui/text/EditBoxWin.h"

#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <algorithm>
#include <cstring>

namespace
{
EditBoxWin* g_pkFocusedEditBox = nullptr;
int32_t g_iCaretBlinkTime = 530;
EditFontSource g_pfnFontSource = nullptr;

// Calling clear() alone sets the length to 0 and leaves the characters in memory, so the wipe runs
// first, while size() still covers them.
void WipeString(std::string& kText)
{
    WipeBytes(kText.data(), kText.size());
    kText.clear();
}
}  // namespace

EditBoxWin* GetFocusedEditBox()
{
    return g_pkFocusedEditBox;
}

int32_t GetCaretBlinkTime()
{
    return g_iCaretBlinkTime;
}

void SetCaretBlinkTime(int32_t iMilliseconds)
{
    g_iCaretBlinkTime = std::max(1, iMilliseconds);
}

void RestoreFocusedEditCaret()
{
    if (g_pkFocusedEditBox != nullptr)
        g_pkFocusedEditBox->RestoreFocus();
}

void GiveKeyboardFocusToGameWindow()
{
    if (g_pkFocusedEditBox != nullptr)
        g_pkFocusedEditBox->KillFocus(true);
    wnd::TextInputFocus::Get().Set(nullptr);
}

void SetEditFontSource(EditFontSource pfnSource)
{
    g_pfnFontSource = pfnSource;
}

void SetNodeXY(NiAVObject* pkNode, float fX, float fY)
{
    if (pkNode == nullptr)
        return;
    const NiPoint3 kOld = pkNode->GetTranslate();
    pkNode->SetTranslate(fX, fY, kOld.z);
}

// ---- EditTextNode ---------------------------------------------------------------------------------

EditTextNode::~EditTextNode()
{
    WipeString(m_kText);
}

void EditTextNode::SetText(const char* pcText)
{
    const char* pcNew = pcText != nullptr ? pcText : "";
    // The old characters go before the base class stores the new ones, since a string that grows
    // moves to new memory and leaves them behind. Equal text is not wiped, so the node's own text
    // can be passed in.
    if (m_kText != pcNew)
        WipeBytes(m_kText.data(), m_kText.size());
    UiTextElements::SetText(pcNew);
    if (m_ucAutoAlign == 0 || !m_spFont)
        return;
    TextSize kSize;
    m_spFont->MeasureText(m_kText.c_str(), static_cast<int32_t>(m_kText.size()), kSize);
    ApplyAutoAlign(kSize.cx);
}

void EditTextNode::SetRect(const UiRect& kRect)
{
    UiTextElements::SetRect(kRect);
    if (m_ucAutoAlign == 0 || !m_spFont)
        return;
    TextSize kSize;
    m_spFont->MeasureTaggedText(m_kText.c_str(), static_cast<int32_t>(m_kText.size()), kSize, m_iLineSpacing,
                                m_ucWrap != 0, m_ucTags != 0, &kRect);
    ApplyAutoAlign(kSize.cx);
}

// Swaps the low four bits of the alignment for 3 when the text is wider than the rectangle and for
// 1 when it fits. With m_iAlign 0x11, a text 120 wide in a rectangle 100 wide gives 0x10 | 3 =
// 0x13 and turns clipping on; exactly 100 still fits and gives 0x11.
void EditTextNode::ApplyAutoAlign(int32_t iWidth)
{
    const bool bWider = iWidth > m_kRect.m_iRight - m_kRect.m_iLeft;
    SetClip(bWider);
    const int32_t iFormat = (m_iAlign & ~0x0F) | (bWider ? 3 : 1);
    if (iFormat != m_iAlign)
    {
        m_iAlign = iFormat;
        MarkForLayout();
    }
}

PasswordTextNode::~PasswordTextNode()
{
    WipeString(m_kReal);
}

void PasswordTextNode::SetText(const char* pcText)
{
    const std::string_view kText(pcText != nullptr ? pcText : "");
    // Besides saving work, this return protects a caller passing m_kReal's own characters, which
    // the next step would wipe before the copy.
    if (kText == m_kReal)
        return;
    WipeString(m_kReal);
    m_kReal.assign(kText);
    // The base class sees just stars, one per byte, so a two-byte character shows as two.
    UiTextElements::SetText(std::string(m_kReal.size(), '*').c_str());
}

// ---- EditTextWin ----------------------------------------------------------------------------------

EditTextWin::~EditTextWin()
{
    if (m_spTextNode)
        m_spTextNode->SetText("");
}

NiRefPtr<UiTextElements> EditTextWin::MakeNode(GlyphAtlasFont* pkFont)
{
    return NiRefPtr<UiTextElements>(new EditTextNode(pkFont));
}

NiRefPtr<UiTextElements> PasswordEditTextWin::MakeNode(GlyphAtlasFont* pkFont)
{
    return NiRefPtr<UiTextElements>(new PasswordTextNode(pkFont));
}

bool EditTextWin::Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                         PgWin* pkParent)
{
    if (pkFont == nullptr || !PgWinText::Create(iX, iY, uiWidth, uiHeight, nullptr, pkParent, nullptr, 0))
        return false;
    // MakeNode is called here rather than in a constructor, where the password control's version
    // could not be reached yet.
    AttachTextNode(MakeNode(pkFont));
    return true;
}

const char* EditTextWin::GetText() const
{
    const char* pcText = m_spTextNode ? m_spTextNode->GetText() : nullptr;
    return pcText != nullptr ? pcText : "";
}

void EditTextWin::SetAutoAlign(bool bAuto)
{
    if (EditTextNode* pkNode = dynamic_cast<EditTextNode*>(m_spTextNode.get()))
        pkNode->SetAutoAlign(bAuto);
}

void EditTextWin::OnEvent3(uintptr_t /*uiA*/, uintptr_t uiB)
{
    EditBoxBridge* pkBridge = reinterpret_cast<EditBoxBridge*>(uiB);
    if (pkBridge == nullptr || pkBridge->GetTarget() != this)
        return;
    // The event brings the bridge, not the text, so a late event still shows the newest text.
    const char* pcText = pkBridge->GetText();
    SetText(pcText != nullptr ? pcText : "");
}

// Passes the key one level up with this control as the sender. For Enter, uiA stays 1 from the
// bridge to this control, to the box and to the box's parent, while uiB names a new sender at each
// step.
void EditTextWin::OnEvent4(uintptr_t uiA, uintptr_t /*uiB*/)
{
    if (PgWin* pkParent = GetParentWin())
        PostUiEvent(pkParent, UI_EVENT_EDIT_KEY, uiA, reinterpret_cast<uintptr_t>(this));
}

EditTextWin* CreateEditTextControl(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                                   PgWin* pkParent)
{
    return CreateWindowOf<EditTextWin>(
        [&](EditTextWin& kWin) { return kWin.Create(iX, iY, uiWidth, uiHeight, pkFont, pkParent); });
}

EditTextWin* CreatePasswordTextControl(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                                       PgWin* pkParent)
{
    return CreateWindowOf<PasswordEditTextWin>(
        [&](PasswordEditTextWin& kWin) { return kWin.Create(iX, iY, uiWidth, uiHeight, pkFont, pkParent); });
}

// ---- EditBoxWin -----------------------------------------------------------------------------------

EditBoxWin::EditBoxWin() = default;

EditBoxWin::~EditBoxWin()
{
    // No focus may point at a box that is gone, and nothing typed into it stays in memory.
    if (g_pkFocusedEditBox == this)
    {
        g_pkFocusedEditBox = nullptr;
        wnd::TextInputFocus::Get().Set(nullptr);
    }
    if (m_spBridge)
    {
        // ClearAll has to come before ClearTarget, because it empties the drawn text through the
        // target.
        m_spBridge->ClearAll();
        m_spBridge->ClearTarget();
    }
    if (m_spText)
        m_spText->SetText("");
}

void EditBoxWin::OnDestroy()
{
    // The focus goes first, so that no more keys reach the field while its texts are wiped.
    KillFocus(true);
    if (m_spBridge)
        m_spBridge->ClearAll();
    if (m_spText)
        m_spText->SetText("");
}

bool EditBoxWin::Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent, uint32_t uiStyle,
                        int32_t iMaxLength, int32_t iKeyFlags, bool bClearAfterSubmit, int32_t iFontIndex,
                        bool bAutoFocus)
{
    GlyphAtlasFont* pkFont = g_pfnFontSource != nullptr ? g_pfnFontSource(iFontIndex) : nullptr;
    if (pkFont == nullptr)
        return false;
    m_spFont = pkFont;
    if (!PgWin::Create(iX, iY, uiWidth, uiHeight, pkParent, nullptr, 0))
        return false;
    const bool bMultiLine = (uiStyle & wnd::ES_MULTILINE) != 0;
    const UiRect kRect{iX, iY, iX + static_cast<int32_t>(uiWidth), iY + static_cast<int32_t>(uiHeight)};
    // The field gets just the low 16 bits of the style, while m_uiStyle keeps all of them. A
    // single line passes no rectangle and so gets the bridge's wide default, whatever the width of
    // the box.
    m_spBridge = CreateEditBridge(uiStyle & 0xFFFFu, iKeyFlags, iMaxLength, bClearAfterSubmit,
                                  bMultiLine ? &kRect : nullptr, m_spFont.get());
    if (!m_spBridge)
        return false;
    m_uiStyle = uiStyle;

    EditTextWin* pkText = (uiStyle & wnd::ES_PASSWORD) != 0
                              ? CreatePasswordTextControl(0, 0, uiWidth, uiHeight, m_spFont.get(), this)
                              : CreateEditTextControl(0, 0, uiWidth, uiHeight, m_spFont.get(), this);
    if (pkText == nullptr)
        return false;
    m_spText = pkText;
    if (bMultiLine)
    {
        m_spText->GetTextNode()->SetWrap(true);
        m_spText->SetAutoAlign(false);
    }
    m_spBridge->SetTarget(m_spText.get());

    m_ucAutoFocus = bAutoFocus ? 1 : 0;
    // The button covers the whole box; OnEvent5 then takes the focus on an event with uiA 0.
    if (bAutoFocus && CreatePlainButton(0, 0, uiWidth, uiHeight, this, 0, nullptr, 0) == nullptr)
        return false;
    CreateCaret();
    return true;
}

void EditBoxWin::CreateCaret()
{
    TextSize kBar;
    m_spFont->MeasureText("|", 1, kBar);
    const int32_t iHeight = kBar.cy;
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, false, 1, 1, 1, 4, 4, 2, 2));
    const int iHandle = spData->InsertPolygon(4);
    // For a bar 14 high the quad is 2 by 16. Placed 2 above the line, it runs from -2 to 14, so it
    // ends level with the bar.
    spData->SetRectangle(iHandle, 0.0f, 0.0f, 2.0f, static_cast<float>(iHeight + 2));
    spData->UpdateBound();
    m_spCaret = new NiScreenElements(spData.get());
    m_spCaretMaterial = new NiMaterialProperty();
    m_spCaretMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    m_spCaret->AttachProperty(m_spCaretMaterial.get());
    NiVertexColorProperty* pkVertexColor = new NiVertexColorProperty();
    // Vertex colours are ignored and just the emissive part lights the caret, so SetCaretColor
    // needs to change a single value.
    pkVertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    pkVertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    m_spCaret->AttachProperty(pkVertexColor);
    m_spCaret->SetTranslate(0.0f, -2.0f, 0.0f);
    m_spCaret->SetAppCulled(true);
    AttachChild(m_spCaret.get());
    UpdateProperties();
    UpdateNode(0.0f, false);
}

void EditBoxWin::SetWidth(uint32_t uiWidth)
{
    PgWin::SetWidth(uiWidth);
    if (m_spText)
        m_spText->SetWidth(uiWidth);
}

void EditBoxWin::SetHeight(uint32_t uiHeight)
{
    PgWin::SetHeight(uiHeight);
    if (m_spText)
        m_spText->SetHeight(uiHeight);
}

void EditBoxWin::Update(float fTime)
{
    if (!m_spCaret)
        return;
    if (g_pkFocusedEditBox != this)
    {
        m_spCaret->SetAppCulled(true);
        return;
    }
    const int32_t iNow = static_cast<int32_t>(fTime * 1000.0f);
    // SetFocus leaves the phase and the last toggle at 0, so the first Update after it, at 12 s
    // for example, finds 12000 >= 530, sets the phase to 1 and shows the caret at once. It hides
    // again from 12530.
    if (iNow >= m_iLastToggle + g_iCaretBlinkTime)
    {
        m_iCaretPhase = 1 - m_iCaretPhase;
        m_iLastToggle = iNow;
    }
    m_spCaret->SetAppCulled(m_iCaretPhase != 1);

    int32_t iX = 0;
    int32_t iY = 0;
    const char* pcText = m_spText ? m_spText->GetText() : "";
    if (pcText != nullptr && pcText[0] != '\0')
    {
        // A password is measured as the stars that are drawn, or the caret would stand beside
        // them.
        std::string kMeasured = (m_uiStyle & wnd::ES_PASSWORD) != 0 ? std::string(std::strlen(pcText), '*') : pcText;
        UiTextElements* pkNode = m_spText->GetTextNode();
        TextSize kOffset;
        // The node's own spacing, wrap, tags and rectangle are used, so the caret lands where the
        // node draws the character.
        m_spFont->MeasureCaretOffset(kMeasured.c_str(), m_spBridge ? m_spBridge->GetSelectionStart() : 0, kOffset,
                                     pkNode->GetLineSpacing(), pkNode->GetWrap(), pkNode->GetTags(), &pkNode->GetRect(),
                                     0x11);
        WipeBytes(kMeasured.data(), kMeasured.size());
        // Text 140 wide in a box 100 wide would put the caret outside; it stays at 99.
        iX = std::min(kOffset.cx, GetWidth() - 1);
        iY = kOffset.cy;
    }
    SetNodeXY(m_spCaret.get(), static_cast<float>(iX), static_cast<float>(iY - 2));
    m_spCaret->Update(0.0f);
}

bool EditBoxWin::IsCaretShown() const
{
    // Also false during the dark half of a blink, so it does not tell whether the box has the
    // focus.
    return m_spCaret && !m_spCaret->GetAppCulled();
}

int32_t EditBoxWin::GetCaretX() const
{
    return m_spCaret ? static_cast<int32_t>(m_spCaret->GetTranslate().x) : 0;
}

int32_t EditBoxWin::GetCaretY() const
{
    return m_spCaret ? static_cast<int32_t>(m_spCaret->GetTranslate().y) : 0;
}

void EditBoxWin::PlayCloseSound()
{
    KillFocus(true);
    PgWin::PlayCloseSound();
}

void EditBoxWin::OnEvent4(uintptr_t uiA, uintptr_t /*uiB*/)
{
    if (PgWin* pkParent = GetParentWin())
        PostUiEvent(pkParent, UI_EVENT_EDIT_KEY, uiA, reinterpret_cast<uintptr_t>(this));
    // The parent's event waits in the queue, so this runs before the parent reacts. A parent that
    // wants more typing in this box has to call SetFocus again.
    KillFocus(true);
}

void EditBoxWin::OnEvent5(uintptr_t uiA, uintptr_t /*uiB*/)
{
    if (uiA == 0 && m_ucFocusable != 0 && m_ucAutoFocus != 0)
        SetFocus();
}

const char* EditBoxWin::GetText()
{
    return m_spBridge ? m_spBridge->GetText() : nullptr;
}

const char* EditBoxWin::GetEnteredText()
{
    return m_spBridge ? m_spBridge->GetEnteredText() : nullptr;
}

void EditBoxWin::SetText(const char* pcText)
{
    if (m_spBridge)
        m_spBridge->SetText(pcText);
}

void EditBoxWin::SetTextCaretEnd(const char* pcText)
{
    if (!m_spBridge)
        return;
    m_spBridge->SetText(pcText);
    // The End key takes the field's normal path; HandleMessage lets it through because Shift is
    // not down.
    if (wnd::TextInputField* pkField = m_spBridge->GetWindow())
        pkField->KeyDown(wnd::VK_END, false, false);
}

void EditBoxWin::ClearAll()
{
    if (m_spBridge)
        m_spBridge->ClearAll();
}

void EditBoxWin::SetTextColor(float fR, float fG, float fB)
{
    if (m_spText)
        m_spText->SetColor(fR, fG, fB, 1.0f);
}

void EditBoxWin::SetCaretColor(float fR, float fG, float fB)
{
    if (!m_spCaretMaterial)
        return;
    // Setting the emissive colour moves the material's revision on by one, so the renderer
    // rebuilds its record of the material.
    m_spCaretMaterial->SetEmittance(NiColorRGB(fR, fG, fB));
}

void EditBoxWin::SetFocus()
{
    if (m_ucFocusable == 0 || !m_spBridge)
        return;
    // The box that had the focus before needs no call for its caret: its next Update sees that
    // this pointer has changed and hides it.
    g_pkFocusedEditBox = this;
    UiWindowManager::Get().SetFocus(this);
    m_spBridge->SetFocus();
    m_iCaretPhase = 0;
    m_iLastToggle = 0;
    if (m_spText)
        m_spText->SetVisible(true);
}

void EditBoxWin::KillFocus(bool bShow)
{
    if (g_pkFocusedEditBox != this)
        return;
    // Cleared first, so that a call coming back through the window manager ends at the check
    // above.
    g_pkFocusedEditBox = nullptr;
    // Another window may have taken the focus already and keeps it.
    if (UiWindowManager::Get().GetFocus() == this)
        UiWindowManager::Get().SetFocus(nullptr);
    if (m_spText)
        m_spText->SetVisible(bShow);
    wnd::TextInputFocus::Get().Set(nullptr);
}

bool EditBoxWin::IsFocused() const
{
    return g_pkFocusedEditBox == this;
}

void EditBoxWin::SetFocusLock(bool bFocusable)
{
    // Despite the name, true allows the focus and false forbids it.
    m_ucFocusable = bFocusable ? 1 : 0;
    if (!bFocusable)
        KillFocus(true);
}

void EditBoxWin::RestoreFocus()
{
    if (m_ucFocusable == 0 || g_pkFocusedEditBox != this || !m_spBridge)
        return;
    if (wnd::TextInputFocus::Get().GetField() != m_spBridge->GetWindow())
        m_spBridge->SetFocus();
}

void EditBoxWin::SetImeNativeMode(int32_t iMode)
{
    if (m_spBridge && m_spBridge->GetWindow() != nullptr)
        m_spBridge->GetWindow()->SetNativeMode(iMode == 1);
}

int32_t EditBoxWin::GetImeMode() const
{
    if (!m_spBridge || m_spBridge->GetWindow() == nullptr)
        return 0;
    // 1 is native, 2 is not, and 0 means there is no field. SetImeNativeMode accepts the result,
    // as any value but 1 turns native mode off.
    return m_spBridge->GetWindow()->IsNativeMode() ? 1 : 2;
}

void EditBoxWin::SelectAll()
{
    // An end of -1 stands for the end of the text.
    if (m_spBridge && m_spBridge->GetWindow() != nullptr)
        m_spBridge->GetWindow()->SetSelection(0, -1);
}

EditBoxWin* CreateEditBox(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent, uint32_t uiStyle,
                          int32_t iMaxLength, int32_t iKeyFlags, bool bClearAfterSubmit, int32_t iFontIndex,
                          bool bAutoFocus)
{
    return CreateWindowOf<EditBoxWin>([&](EditBoxWin& kWin) {
        return kWin.Create(iX, iY, uiWidth, uiHeight, pkParent, uiStyle, iMaxLength, iKeyFlags, bClearAfterSubmit,
                           iFontIndex, bAutoFocus);
    });
}
