#include "client/windows/registry/GameWindowRegistry.h"

#include <map>
#include <string>

namespace
{
std::map<std::string, GameWindowFactory>& Factories()
{
    static std::map<std::string, GameWindowFactory> s_kFactories;
    return s_kFactories;
}
}  // namespace

void RegisterGameWindow(const char* pcClass, GameWindowFactory kFactory)
{
    if (pcClass == nullptr || pcClass[0] == '\0' || !kFactory)
        return;
    Factories()[pcClass] = std::move(kFactory);
}

bool IsGameWindowRegistered(const char* pcClass)
{
    return pcClass != nullptr && Factories().count(pcClass) != 0;
}

PgWin* CreateRegisteredGameWindow(const char* pcClass, PgEventSink* pkOwner, int32_t iArg)
{
    if (pcClass == nullptr)
        return nullptr;
    const auto kIt = Factories().find(pcClass);
    if (kIt == Factories().end())
        return nullptr;
    return kIt->second(pkOwner, iArg);
}

void ClearGameWindowRegistry()
{
    Factories().clear();
}
