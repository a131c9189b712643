/*
 * Small helpers for the front-end screens: loading a picture as a texture, placing windows,
 * reading key changes, checking typed names, and lighting or moving the figure nodes of a scene.
 * They are largely independent and keep no state here; the timer reset writes to values held
 * elsewhere. The name checks build on each other, with BreaksNameCharacterRules joining the single
 * tests into one answer.
 */
#include "client/states/FrontEndHelpers.h"

#include "client/states/game/requests/ChatInputText.h"

#include "client/data/text/WordFilter.h"

#include "client/characters/model/CharSceneHelpers.h"
#include "client/ui/window/PgWinBut.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "client/windows/prison/PrisonWindows.h"

#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/NiTextureFormatPrefs.h"
#include "engine/input/NiInputKeyboard.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstring>

void ResetTimerWindowTimes()
{
    // Both functions hand out a reference to the stored value, so the assignment changes the timer
    // itself.
    KingdomQuestTimeLeft() = 0;
    PrisonSecondsLeft() = 0;
}

NiRefPtr<NiSourceTexture> LoadTextureFromImageFile(const char* pcPath)
{
    if (pcPath == nullptr)
        return NiRefPtr<NiSourceTexture>();
    // The picture is decoded by whichever converter is current. Without one, or when the file
    // cannot be read, the caller gets an empty pointer and must test it.
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    if (pkConverter == nullptr)
        return NiRefPtr<NiSourceTexture>();
    NiRefPtr<NiPixelData> spPixels = pkConverter->ReadImageFile(pcPath, nullptr);
    if (!spPixels)
        return NiRefPtr<NiSourceTexture>();
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    // No smaller mip levels are made for these pictures.
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

void PlaceCentredClamped(int32_t iAreaW, int32_t iAreaH, int32_t iW, int32_t iH, float fX, float fY, int32_t& riX,
                         int32_t& riY)
{
    // The fraction picks a pixel from 0 to area - 1, and half the size is taken off. A width of
    // 227 on 1024 at 0.5 gives 511 - 113 = 398.
    int32_t iX = static_cast<int32_t>(fX * static_cast<float>(iAreaW - 1)) - iW / 2;
    int32_t iY = static_cast<int32_t>(fY * static_cast<float>(iAreaH - 1)) - iH / 2;
    if (iX < 0)
        iX = 0;
    if (iY < 0)
        iY = 0;
    // This runs after the test for negative values and so has the last word: a window 1100 wide on
    // 1024 is first set to 0 and then to -76, with its right edge on the border.
    if (iX + iW > iAreaW)
        iX = iAreaW - iW;
    if (iY + iH > iAreaH)
        iY = iAreaH - iH;
    riX = iX;
    riY = iY;
}

bool KeyWasReleased(const NiInputKeyboard* pkKeyboard, uint32_t uiKey)
{
    uint32_t uiModifiers = 0;
    // Key 0 counts as "no key" and never reports a release; a null keyboard answers false as well.
    return uiKey != 0 && pkKeyboard != nullptr && pkKeyboard->IsKeyJustReleased(uiKey, uiModifiers);
}

bool KeyWentDown(const NiInputKeyboard* pkKeyboard, uint32_t uiKey)
{
    uint32_t uiModifiers = 0;
    return uiKey != 0 && pkKeyboard != nullptr && pkKeyboard->IsKeyJustPressed(uiKey, uiModifiers);
}

bool HasNonHangulChar(const char* pcText)
{
    if (pcText == nullptr)
        return false;
    const auto* pucText = reinterpret_cast<const uint8_t*>(pcText);
    for (size_t i = 0; pucText[i] != 0; ++i)
    {
        // Single-byte characters pass, as does a lead byte at the very end of the text, which has
        // no second byte to judge.
        if (!IsLeadByte(pucText[i]) || pucText[i + 1] == 0)
            continue;
        // Numbers the double-byte characters from B0 A1, which is 176 * 94 + 161 - 16705 = 0, up
        // to C8 FE at 2349. For example C8 AE gives 18800 + 174 - 16705 = 2269 and is accepted.
        const int32_t iIndex = pucText[i] * 94 + pucText[i + 1] - 16705;
        if (iIndex < 0 || iIndex > 2349)
            return true;
        // Steps over the second byte, which would otherwise be read as the start of a new
        // character.
        ++i;
    }
    return false;
}

bool HasNonWordChar(const char* pcText)
{
    if (pcText == nullptr)
        return false;
    for (const char* pc = pcText; *pc != 0; ++pc)
    {
        const char c = *pc;
        // Only ASCII letters, digits and the underscore count, so the lead byte of a double-byte
        // character already makes the answer true.
        const bool bWord = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!bWord)
            return true;
    }
    return false;
}

// Looks at no more than the first 90 bytes. The string_view argument selects the other overload,
// so this is not a recursion.
bool ContainsNameSymbol(const char* pcText)
{
    // One symbol set for names typed anywhere (the chat input's name checks hold it).
    return pcText != nullptr && ContainsNameSymbol(std::string_view(pcText, strnlen(pcText, 90)));
}

bool BreaksNameCharacterRules(const char* pcText)
{
    // True means the name is refused. The tests run from left to right and stop at the first hit.
    return HasNonHangulChar(pcText) || ContainsNameSymbol(pcText) || IsForbiddenName(pcText) ||
           HasNonWordChar(pcText);
}

void DigestText::Clear()
{
    // sizeof covers the whole buffer because acText is an array; with a pointer it would clear
    // only a few bytes.
    std::memset(acText, 0, sizeof(acText));
}

void AttachFigureLights(NiNode* pkNode, float fAmbientGrey)
{
    if (pkNode == nullptr)
        return;
    NiRefPtr<NiAmbientLight> spAmbient(new NiAmbientLight());
    spAmbient->SetDimmer(1.0f);
    spAmbient->SetAmbientColor(NiColorRGB(fAmbientGrey, fAmbientGrey, fAmbientGrey));
    spAmbient->SetDiffuseColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    spAmbient->SetSpecularColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    NiRefPtr<NiDirectionalLight> spDirectional(new NiDirectionalLight());
    spDirectional->SetDimmer(1.0f);
    spDirectional->SetAmbientColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    spDirectional->SetDiffuseColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    spDirectional->SetSpecularColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    // The casts give both lights one common type, which the braced list needs. Each light is told
    // to affect the node and is also attached as its child.
    for (NiLight* pkLight : {static_cast<NiLight*>(spAmbient.get()), static_cast<NiLight*>(spDirectional.get())})
    {
        pkLight->AttachAffectedNode(pkNode);
        pkLight->SetSwitch(true);
        pkNode->AttachChild(pkLight);
    }
}

void FitFrameToTurnButtons(PgWin* pkFrame, PgWinBut* pkLeft, PgWinBut* pkRight)
{
    // Both minimums are taken before a button moves, as the loop changes the positions they come
    // from.
    const int32_t iLeft = std::min(pkLeft->GetX(), pkRight->GetX());
    const int32_t iTop = std::min(pkLeft->GetY(), pkRight->GetY());
    for (PgWinBut* pkButton : {pkLeft, pkRight})
        pkButton->SetPosition(pkButton->GetX() - iLeft, pkButton->GetY() - iTop);
    // Measured after the shift: buttons 20 wide at x 10 and 60 move to 0 and 50, and the frame
    // becomes 70 wide. The frame's own position stays as it was.
    pkFrame->SetWidth(static_cast<uint32_t>(
        std::max(pkLeft->GetX() + pkLeft->GetWidth(), pkRight->GetX() + pkRight->GetWidth())));
    pkFrame->SetHeight(static_cast<uint32_t>(
        std::max(pkLeft->GetY() + pkLeft->GetHeight(), pkRight->GetY() + pkRight->GetHeight())));
}

void TakeFigureNodes(NiNode* pkBackground, NiNode* pkParent, NiRefPtr<NiNode>& rspAvatar, NiRefPtr<NiNode>& rspFace)
{
    // The caller's pointers are overwritten even when a node is not found, and are then null.
    rspAvatar = AsNode(pkBackground->FindObjectByName("Avatar01"));
    rspFace = AsNode(pkBackground->FindObjectByName("Avatar_Face"));
    for (NiNode* pkNode : {rspAvatar.get(), rspFace.get()})
    {
        if (pkNode == nullptr)
            continue;
        // The node leaves its old parent before it joins the new one. The caller's smart pointer
        // keeps it alive in between.
        if (NiNode* pkOldParent = pkNode->GetParent())
            pkOldParent->DetachChild(pkNode);
        pkParent->AttachChild(pkNode);
    }
}
