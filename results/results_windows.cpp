// The windows that open over the results page's snapshot: the distribution of levels, the
// quick statistics and the doctor's statistics.
#include "analysis/doctor_view_window.h"
#include "analysis/level_distribution_window.h"
#include "analysis/quick_stats_window.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "export/export_dialog.h"
#include "results/results_page.h"
#include "ui/page_host.h"

#include <QLabel>

namespace vermilo {

void ResultsPage::progiClick() {
  TF_progi::open(services_, diary_.Ust, results_.snapshot(), host_, window(),
                 [this](TF_progi& progi) {
                   connect(&progi, &TF_progi::exportRequested, &progi,
                           [this, &progi](const ListTable& table, const QString& header) {
                             showExportDialog(services_, table, header, &progi);
                           });
                 });
}

void ResultsPage::Szybkastatystyka1Click() {
  TF_szybka_stat::open(services_, diary_.Ust, results_.snapshot(), host_, window());
}

void ResultsPage::showDoctorStatistics() {
  DoctorViewWindow::open(services_, diary_.Ust, results_.snapshot(), window());
}

} // namespace vermilo
