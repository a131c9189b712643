#pragma once
// Connects the academy controller, its member list, request nodes and windows with the guild
// controller and the guild member manager (the academy's answers to their questions). Called once
// by the program's start (and by tests that need the same wiring).
void InstallGuildAcademy();
