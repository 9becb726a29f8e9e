/*
 * Drives the main window for tests on top of WindowServices. It builds the diary, the current
 * results and the form in that order, because each takes the ones before it by reference. The
 * unique_ptr members are destroyed in reverse order, form first.
 */
#include "tests/support/main_window_fixture.h"

#include "tests/support/measurements.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace vermilo::test {

QString MainWindowFixture::loadedText() {
  return QStringLiteral("Zakończono ładowanie danych z powodzeniem - ZAPRASZAM");
}

MainWindowFixture::MainWindowFixture(const QDateTime& now, bool withDatabase)
    : WindowServices(now, withDatabase) {}

MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::create() {
  diary = std::make_unique<Diary>(regional, folder.path());
  results = std::make_unique<CurrentResults>(*diary, regional);
  form = std::make_unique<TForm1>(services, *diary, *results);
  form->show();
}

void MainWindowFixture::start() {
  create();
  // QTRY_COMPARE keeps the event loop running until the deferred load reports success, failing the
  // test after its timeout.
  QTRY_COMPARE(status(), loadedText());
}

int MainWindowFixture::page() const { return child<QStackedWidget>("PC1")->currentIndex(); }

QString MainWindowFixture::status() const { return child<QLabel>("et_laczenie")->text(); }

int MainWindowFixture::panelWidth() const { return child<QFrame>("Listwa")->width(); }

void MainWindowFixture::setSettings(const QString& assignments) {
  // The UPDATE has no WHERE, so it changes every row of Ustawienia.
  execOnFile(folder.databasePath(), QStringLiteral("UPDATE Ustawienia SET ") + assignments);
}

void MainWindowFixture::search(int mode, const QString& year) {
  child<QComboBox>("cmb_wyniki")->setCurrentIndex(mode);
  child<QComboBox>("cmb_rok")->setCurrentText(year);
  QTest::mouseClick(child<QPushButton>("pokaz_wyniki"), Qt::LeftButton);
}

} // namespace vermilo::test
