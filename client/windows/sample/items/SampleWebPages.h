#pragma once
// The sample data set's web pages and the registry settings that point the game at them: the
// beginner's guide ("Web/swf/beginners_guide.html") and the item mall's page ("Web/mall.html")
// below the program folder, and "Registry.ini" beside the program with "Web Root" (the local
// "Web" folder as a file:// root) and "Shop Url" (the mall page). The pages are plain English
// text; the browser opens them from the folder.
#include <string>

// The file:// address of the sample mall page of the program folder (what the launcher hands the
// game as its store address); "" when the folder's absolute path is not a plain path.
std::string SampleMallAddress(const std::string& kProgramFolder);
// Writes the pages and the settings file; false when a file cannot be written.
bool WriteSampleWebPages(const std::string& kProgramFolder);
