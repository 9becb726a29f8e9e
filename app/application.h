// Starts the program: the application object, the real services and the main window.
#pragma once

class QCoreApplication;

namespace vermilo {

// Loads Qt's Polish texts for its standard dialogs; false when they are not installed.
bool installPolishTranslations(QCoreApplication& app);

int runApplication(int argc, char** argv);

} // namespace vermilo
