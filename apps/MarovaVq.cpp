// The game program, publisher edition: the launcher token is recorded in the user's data folder
// (readable by the user alone) for the publisher's launcher, and F1 on the login screen opens the
// developer login form.
#include "client/app/application/LauncherHandoff.h"
#include "client/app/application/AppEntry.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/states/AccountFrameWork.h"
#include "client/ui/window/UiToolkit.h"
#include "client/world/map/WorldMap.h"

int main(int argc, char** argv)
{
    SetTokenRecordingEnabled(true);
    InstallUiToolkit();
    InstallFrontEndStates(true);
    InstallCharacterSubsystem();
    InstallWorldHooks();
    return AppWinMain(argc, argv);
}
