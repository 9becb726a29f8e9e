// The windows that open over the results page's snapshot: the distribution of levels, the
// quick statistics and the doctor's statistics; the export header they and the main window share.
#include "analysis/doctor_view_window.h"
#include "analysis/level_distribution_window.h"
#include "analysis/quick_stats_window.h"
#include "export/export_dialog.h"
#include "results/results_page.h"

#include <QLabel>

namespace vermilo {

QString ResultsPage::exportHeader() const {
  return et_wyniki_gora->text() + u' ' + panel_srednia->text();
}

void ResultsPage::progiClick() {
  TF_progi::open(services_, diary_, snapshot_, host_, window(), [this](TF_progi& progi) {
    connect(&progi, &TF_progi::exportRequested, &progi,
            [this, &progi](const ListTable& table, const QString& header) {
              showExportDialog(services_, table, header, &progi);
            });
  });
}

void ResultsPage::Szybkastatystyka1Click() {
  TF_szybka_stat::open(services_, diary_, snapshot_, host_, window());
}

void ResultsPage::statystykiLekarzClick() {
  DoctorViewWindow::open(services_, diary_, snapshot_, window());
}

} // namespace vermilo
