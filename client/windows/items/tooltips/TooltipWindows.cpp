/*
 * Ties window class names to the functions that make them, so that a tooltip can be created by
 * name. Registering builds nothing: each lambda looks up the frame texture when it is called and
 * ignores its sink and number arguments.
 */
#include "client/windows/items/tooltips/TooltipWindows.h"

#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/items/tooltips/InfoToolTipWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/tooltips/SkillToolTipWin.h"
#include "client/windows/items/tooltips/TextToolTipWin.h"
#include "client/windows/registry/GameWindowRegistry.h"

namespace
{
// Tooltip frames: interface texture 1 with 7-pixel corners.
constexpr uint32_t kTooltipTexture = 1;
constexpr uint32_t kTooltipCorner = 7;
}  // namespace

void RegisterTooltipWindows()
{
    RegisterGameWindow("ItemToolTipWin", [](PgEventSink*, int32_t) -> PgWin* {
        return CreateItemToolTipWin(FindUiTexture(kTooltipTexture), kTooltipCorner, kTooltipCorner);
    });
    RegisterGameWindow("InfoToolTipWin", [](PgEventSink*, int32_t) -> PgWin* {
        return CreateInfoToolTipWin(FindUiTexture(kTooltipTexture), kTooltipCorner, kTooltipCorner);
    });
    RegisterGameWindow("SkillToolTipWin", [](PgEventSink*, int32_t) -> PgWin* {
        return CreateSkillToolTipWin(FindUiTexture(kTooltipTexture), kTooltipCorner, kTooltipCorner);
    });
    // The texture has to be available when the window is made, not at registration; a null texture
    // makes BuildTooltipFrame fail, and the creation with it.
    RegisterGameWindow("TextToolTipWin", [](PgEventSink*, int32_t) -> PgWin* {
        return CreateTextToolTipWin(FindUiTexture(kTooltipTexture), kTooltipCorner, kTooltipCorner);
    });
}
