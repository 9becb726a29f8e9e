// Starts the program: the application object, the real services and the main window.
#pragma once

class QCoreApplication;

namespace vermilo {

// Loads Qt's Polish texts for its standard dialogs; false when they are not installed.
bool installPolishTranslations(QCoreApplication& app);
// The program's name as the desktop knows it. Window titles stay exactly as each window sets
// them: nothing is appended to them.
void setApplicationIdentity();

int runApplication(int argc, char** argv);

} // namespace vermilo
