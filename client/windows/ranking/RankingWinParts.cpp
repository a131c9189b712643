#include "client/windows/ranking/RankingWinParts.h"

#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>

namespace ranking_parts
{

PgWinText* TextAtNodeMoved(GameWindowBuild& kBuild, const char* pcNode, int32_t iDx, int32_t iDy, uint32_t uiFont)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!GetNodeScreenRect(kBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    PgWinText* pkText = CreateTextControl(iX + iDx - kBuild.GetOriginX(), iY + iDy - kBuild.GetOriginY(),
                                          static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)),
                                          FindUiFont(uiFont), kBuild.GetWindow(), nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(5);
        pkText->SetEnabled(false);
    }
    return pkText;
}

PgWinBut* CaptionedButton(GameWindowBuild& kBuild, uintptr_t uiCommand, std::initializer_list<const char*> kNodes,
                          const char* pcCaption, bool bGreen)
{
    PgWinBut* pkButton = kBuild.ButtonFromNodes(uiCommand, kNodes);
    if (PgWinText* pkCaption = CreateButtonCaption(pkButton, pcCaption))
        if (bGreen)
            pkCaption->SetColorBytes(102, 255, 51, 255);
    return pkButton;
}
}  // namespace ranking_parts
