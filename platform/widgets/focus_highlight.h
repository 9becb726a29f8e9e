// FocusHighlight: gives an entry field the tooltip background while it has the focus.
#pragma once

#include <QColor>
#include <QHash>
#include <QObject>

class QWidget;

namespace vermilo {

// Watches the fields it is given: on focus their background (QPalette::Base) takes the
// palette's ToolTipBase colour; on leaving it returns to the colour the field had before.
class FocusHighlight : public QObject {
  Q_OBJECT

public:
  explicit FocusHighlight(QObject* parent = nullptr);

  void watch(QWidget* field);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void paint(QWidget* field, bool focused);

  QHash<const QObject*, QColor> normal_; // the background each field had when it was registered
};

} // namespace vermilo
