#pragma once
// The end of the in-game state's three listener-manager steps. Every listener manager's own
// receiver (the guild controller, the tournament match, the wedding listener, the guild name
// dialog, ...) takes its part of a step and passes the step on; this receiver, installed before
// all of them, ends the steps: the Escape set's part of the listener nodes' windows receives the
// guild controller's windows (the guild NPC menu, the guild menu, the tournament skill window and
// the tournament base, schedule and storage windows; a window the controller has not made enters
// as null, which the Escape handling skips). Main thread only.

void InstallGameGuildListenerSteps();
