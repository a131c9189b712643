/*
 * Gives the character hooks defaults that do nothing, and one static pointer that decides whether
 * they or an installed owner answer. The default steps return true so that start-up goes on.
 */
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

bool AppCharacterOwner::CreateMainChar()
{
    return true;
}

bool AppCharacterOwner::PreloadBaseModels()
{
    return true;
}

bool AppCharacterOwner::InitOverheadText()
{
    return true;
}

void AppCharacterOwner::ShutdownOverheadText() {}
void AppCharacterOwner::ReleaseCharacters() {}
void AppCharacterOwner::ReleaseModelCache() {}
void AppCharacterOwner::QuestFrame() {}
void AppCharacterOwner::TakeScreenshot() {}

const char* AppCharacterOwner::GetOwnCharacterName()
{
    return nullptr;
}

AppCharacterOwner& GetAppCharacterOwner()
{
    // Made at the first call that gets here, so callers have a valid object without a null check.
    static AppCharacterOwner s_kDefault;
    return s_pkCharacterOwner != nullptr ? *s_pkCharacterOwner : s_kDefault;
}

void SetAppCharacterOwner(AppCharacterOwner* pkOwner)
{
    s_pkCharacterOwner = pkOwner;
}
