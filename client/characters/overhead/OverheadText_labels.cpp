// Labels: name plates over given world points, for screens whose figures stand outside the
// world's character pass (the avatars of the character selection stand under the anchors of
// their scene, where their own translations say nothing of where they are seen).
#include "client/characters/overhead/OverheadText.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/screen/NiScreenElements.h"

#include <string>

namespace
{
// The label's corner from the projected point, as a character's plate.
constexpr float kLabelOffsetX = 139.0f;
constexpr float kLabelOffsetY = 22.0f;
}  // namespace

NamePlate* OverheadText::ShowLabel(uint16_t usKey, const char* pcText, const NiPoint3& kWorld, const NiCamera* pkCamera)
{
    if (!IsInitialised() || pcText == nullptr || pcText[0] == '\0' || pkCamera == nullptr)
        return nullptr;
    NamePlate* pkPlate = FindNamePlateOfKind(usKey, kLabelKind);
    if (pkPlate == nullptr)
    {
        // A label takes a free cell only: the plates of the world never give way to it.
        const int32_t iCell = FirstFreeCell(m_kPlates);
        if (iCell < 0)
            return nullptr;
        pkPlate = CreateElement(m_kPlates, iCell, usKey);
        if (pkPlate == nullptr)
            return nullptr;
        pkPlate->m_iKind = kLabelKind;
        pkPlate->m_uiColor = kLabelColour;
    }
    pkPlate->m_kHoverText = pcText;
    SetPlateText(*pkPlate, pcText);
    // Seen from where the camera stands: never faded, never out of range.
    if (PlaceElementAt(*pkPlate, pkPlate->m_spQuad.get(), pkCamera->GetTranslate(), kWorld, kLabelOffsetX,
                       kLabelOffsetY, pkCamera))
        pkPlate->m_spQuad->Update(m_fFrameTime, true);
    return pkPlate;
}

void OverheadText::RemoveLabels()
{
    for (auto kIt = m_kPlates.kElements.begin(); kIt != m_kPlates.kElements.end();)
    {
        NamePlate* pkPlate = kIt->get();
        ++kIt;
        if (pkPlate->m_iKind == kLabelKind)
            RemoveNamePlate(pkPlate);
    }
}
