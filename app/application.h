// Starts the program: the application object, the real services and the main window.
#pragma once

namespace vermilo {

int runApplication(int argc, char** argv);

} // namespace vermilo
