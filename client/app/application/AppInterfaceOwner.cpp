#include "client/app/application/AppInterfaceOwner.h"

namespace
{
AppInterfaceOwner* s_pkInterfaceOwner = nullptr;
}  // namespace

bool AppInterfaceOwner::InitFonts()
{
    // No interface to draw text with: nothing to load, and nothing failed.
    return true;
}

void AppInterfaceOwner::ReleaseFonts() {}
void AppInterfaceOwner::ReleaseUiTextures() {}

bool AppInterfaceOwner::InitCursor()
{
    // No game cursor to make: the desktop's cursor stays the pointer, and start-up goes on.
    return true;
}

void AppInterfaceOwner::UpdateCursor(float) {}
void AppInterfaceOwner::SetCursorPosition(int32_t, int32_t) {}
void AppInterfaceOwner::DrawCursor() {}
void AppInterfaceOwner::ShowCursor() {}
void AppInterfaceOwner::RebuildCursorDeviceObjects() {}
void AppInterfaceOwner::ReleaseCursor() {}
void AppInterfaceOwner::PublishInput(NiInputKeyboard*, NiInputMouse*) {}
void AppInterfaceOwner::ApplyDisplayMode(int32_t, int32_t, int32_t) {}
void AppInterfaceOwner::ShowNotice(const char*) {}
void AppInterfaceOwner::RestoreEditCaret() {}

bool AppInterfaceOwner::RegisterBrowserClass()
{
    return true;
}

void AppInterfaceOwner::ReleaseBrowser() {}

AppInterfaceOwner& GetAppInterfaceOwner()
{
    static AppInterfaceOwner s_kDefault;
    return s_pkInterfaceOwner != nullptr ? *s_pkInterfaceOwner : s_kDefault;
}

bool HasAppInterfaceOwner()
{
    return s_pkInterfaceOwner != nullptr;
}

void SetAppInterfaceOwner(AppInterfaceOwner* pkOwner)
{
    s_pkInterfaceOwner = pkOwner;
}
