#pragma once
// The sample data set's ground-mark scenes, made by the project's own writers, in
// "<program>ResSystem\Misc\": the move-target mark "MoveTargetPoint.nif" (a flat magenta square
// drawn by its own colour), the selection mark "CharSelectMark.nif" and the skill-area mark
// "SkillAreaMark.nif" (a "Plane01" whose look is a white texture drawn by emissive colour), and
// the shadow decal "DecalPlane_Shadow.nif" (an "Editable Mesh" whose clamped look is a dark disc
// on white, which the shadow layer multiplies the ground by).

// False when a file cannot be written.
bool WriteSampleMarkScenes(const char* pcProgramFolder);
