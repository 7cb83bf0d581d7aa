#pragma once
// Where the running program's file lies, for what is written beside it (screenshots).

#include <string>

namespace platform {

// The folder of the program's executable, without a trailing slash; "." when it cannot be told.
std::string ProgramFolder();

}  // namespace platform
