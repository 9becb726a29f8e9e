// Starts the program: the application object, the real services and the main window.
#pragma once

namespace vermilo {

// The program's name as the desktop knows it. Window titles stay exactly as each window sets
// them: nothing is appended to them.
void setApplicationIdentity();

int runApplication(int argc, char** argv);

} // namespace vermilo
