#include "client/app/application/AppCharacterOwner.h"

namespace
{
AppCharacterOwner* s_pkCharacterOwner = nullptr;
}  // namespace

void AppCharacterOwner::SetCharacterDistances(float, float) {}

bool AppCharacterOwner::LoadActionFiles()
{
    // Without characters there is nothing to load, and nothing failed.
    return true;
}

AppCharacterOwner& GetAppCharacterOwner()
{
    static AppCharacterOwner s_kDefault;
    return s_pkCharacterOwner != nullptr ? *s_pkCharacterOwner : s_kDefault;
}

void SetAppCharacterOwner(AppCharacterOwner* pkOwner)
{
    s_pkCharacterOwner = pkOwner;
}
