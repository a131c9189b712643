#include "client/app/application/AppInterfaceOwner.h"

namespace
{
AppInterfaceOwner* s_pkInterfaceOwner = nullptr;
}  // namespace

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
