// Draws each results list row in the colour of its result's level, read when it is painted.
#pragma once

#include "app/window_style.h"
#include "data/settings_record.h"
#include "results/results_search.h"

#include <QStyledItemDelegate>

namespace vermilo {

class ResultLevelDelegate : public QStyledItemDelegate {
public:
  ResultLevelDelegate(const SettingsRecord& ust, QObject* parent)
      : QStyledItemDelegate(parent), ust_(ust) {}

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (ust_.Pokazuj_kolory != 1)
      return;
    bool ok = false;
    const int value = index.siblingAtColumn(kResultColumn).data().toString().trimmed().toInt(&ok);
    if (!ok)
      return; // group headers and footers
    option->palette.setColor(QPalette::Text, style::colorFromBgr(resultColor(value, ust_)));
  }

private:
  const SettingsRecord& ust_;
};

} // namespace vermilo
