/*
 * Builds the window tests' services around a temporary folder. Its path names the printout file
 * and goes into the Services bundle, and WindowFixture adds a diary on it.
 */
#include "tests/support/window_fixture.h"

namespace vermilo::test {

WindowServices::WindowServices(const QDateTime& now, bool withDatabase)
    : folder(withDatabase), printing(folder.filePath(QStringLiteral("printout.pdf"))),
      clock(now), services{prompts,  shell,         printing, clock,
                           regional, folder.path(), office,   reportMaker} {}

WindowFixture::WindowFixture(const QDateTime& now, bool withDatabase)
    : WindowServices(now, withDatabase), diary(regional, folder.path()) {}

} // namespace vermilo::test
