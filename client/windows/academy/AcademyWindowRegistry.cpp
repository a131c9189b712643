/*
 * Ties the academy windows' class names to factories, so that a window can be built from its name
 * and an owner alone. Each factory drops the registry's integer argument, because the Create
 * functions take only the event sink, and hands back what its Create function returns. No window
 * is built during registration: the lambdas capture nothing and do their work when they are called
 * later.
 */
#include "client/windows/academy/AcademyItemCompensationWin.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"

void RegisterAcademyWindows()
{
    RegisterGameWindow(AcademyWindowClass::kMenu, [](PgEventSink* pkOwner, int32_t) { return CreateGuildAcademyMenuWin(pkOwner); });
    RegisterGameWindow(AcademyWindowClass::kRanking, [](PgEventSink* pkOwner, int32_t) { return CreateGuildAcademyRanking(pkOwner); });
    RegisterGameWindow(AcademyWindowClass::kHonor, [](PgEventSink* pkOwner, int32_t) { return CreateGuildAcademyHonorWin(pkOwner); });
    RegisterGameWindow(AcademyWindowClass::kMoneyCompensation,
                       [](PgEventSink* pkOwner, int32_t) { return CreateGuildAcademyMoneyCompensation(pkOwner); });
    RegisterGameWindow(AcademyWindowClass::kItemCompensation,
                       [](PgEventSink* pkOwner, int32_t) { return CreateGuildAcademyItemCompensation(pkOwner); });
    RegisterGameWindow(AcademyWindowClass::kAcademy, [](PgEventSink* pkOwner, int32_t) { return CreateGuildAcademyWin(pkOwner); });
    RegisterGameWindow(AcademyWindowClass::kSelect, [](PgEventSink* pkOwner, int32_t) { return CreateGuildAcademySelect(pkOwner); });
    RegisterGameWindow(AcademyWindowClass::kNoticeEditor,
                       [](PgEventSink* pkOwner, int32_t) { return CreateGuildAcademyNoticeEditorWin(pkOwner); });
}
