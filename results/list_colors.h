// Draws each results list row in the colour of its result's level, read when it is painted.
#pragma once

#include "app/settings_record.h"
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
    const auto bgr = static_cast<quint32>(resultColor(value, ust_));
    const QColor color(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    option->palette.setColor(QPalette::Text, color);
  }

private:
  const SettingsRecord& ust_;
};

} // namespace vermilo
