#pragma once
// What the account state takes from front-end parts built elsewhere, each through a replaceable
// operation that the owning library installs at start-up. An operation nobody installed is
// passed over and reported once ("<name>: not built; skipped"). Main thread only.
#include <functional>

class AccountFrameWork;
class PgWin;

struct FrontEndSeams
{
    // The world selection window (with its exit window), created hidden with the account state
    // as its owner; null when it cannot be built.
    std::function<PgWin*(AccountFrameWork* pkOwner)> kCreateWorldWindow;
    // Refreshes the world window's status lamps from the stored world list.
    std::function<void(PgWin* pkWorldWindow)> kRefreshWorldStatus;
    // The world number selected in the world window; negative when none.
    std::function<int(PgWin* pkWorldWindow)> kGetSelectedWorld;
    // The publisher edition's developer login dialog, opened over the game window.
    std::function<void(AccountFrameWork* pkTarget)> kOpenDeveloperLogin;
    // The login scene's screen-effect settings ("Account\Account.conf" under the menu folder).
    std::function<void(const char* pcPath)> kLoadScreenEffectSettings;
    // The decal shadows of the login scene: three probes under the caster node that follow the
    // casters over the receivers under "ShadowNode" (built when entering, updated every frame).
    std::function<void(AccountFrameWork* pkState)> kBuildLoginShadows;
    std::function<void(AccountFrameWork* pkState)> kUpdateLoginShadows;
};

FrontEndSeams& GetFrontEndSeams();
