// The game program, standard edition: the launcher token is never recorded.
#include "client/app/LauncherHandoff.h"
#include "client/app/application/AppEntry.h"

int main(int argc, char** argv)
{
    SetTokenRecordingEnabled(false);
    return AppWinMain(argc, argv);
}
