#pragma once
// Conversion of the old look-at, roll and path controllers of scene files older than
// 10.1.0.104 into interpolators of a transform controller, run after such a file is loaded (a
// post-load callback of the animation library): the converted scene holds none of the three
// old controller classes.
class NiObject;
class NiObjectStream;
class NiTimeController;

// The post-load callback: nothing for files of 10.1.0.104 and later, a null object or one that
// is not an NiObjectNET; otherwise ConvertControllersInTree.
void ConvertLegacyControllers(NiObjectStream& kStream, NiObject* pkObject);
// Converts the old controllers of a scene object (in chain order) and then of its children.
void ConvertControllersInTree(NiObjectStream& kStream, NiObject* pkObject);
// Copies flag bits 0 to 4, the frequency and the key range (not the phase).
void CopyLegacyTiming(const NiTimeController* pkFrom, NiTimeController* pkTo);
