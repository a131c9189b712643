#pragma once
// The loading screen's two images, under the ResMenu folder: the picture over the whole screen
// and the progress bar's strip (the bar shows as much of it, from the left, as it is long).
inline constexpr const char* kLoadingImageName = "loading\\NowLoading.TGA";
inline constexpr const char* kProgressBarImageName = "loading\\ProgressBar.tga";

// Writes both images of the sample data set into "ResMenu\loading\" of the program folder (game
// or host path); false when a file cannot be written.
bool WriteSampleLoadingImages(const char* pcProgramFolder);
