/*
 * Launches xdg-open detached; that process keeps running after the card exits.
 */
#include "authorcard/card_shell.h"

#include <QProcess>
#include <QStringList>

namespace authorcard {

void DesktopCardShell::open(const QString& target) {
  QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{target});
}

} // namespace authorcard
