#pragma once
// Where the program keeps its files, and the name its per-user settings are filed under.

#include <string>

namespace horavel::sync {

// The data folder: the folder named by HORAVEL_HOME when it is set and not empty, else the
// folder of the running executable. Databases, the lock file and mas90.ini live there.
std::string DataFolder();

// The file name of the running executable ("horavel").
std::string ExecutableName();

}  // namespace horavel::sync
