// A list of full-width picture buttons in coloured categories, for the navigation panel.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace vermilo {

// One button: a gradient from the button colour into its category colour, the icon at the left
// edge so that a narrow panel still shows it, and the caption beside it.
class CategoryButton : public QAbstractButton {
  Q_OBJECT
public:
  CategoryButton(const QColor& categoryColor, QWidget* parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  QColor categoryColor_;
  bool hovered_ = false;
};

class CategoryButtons : public QWidget {
  Q_OBJECT
public:
  static constexpr int kButtonHeight = 35;

  explicit CategoryButtons(QWidget* parent = nullptr);

  // Starts a new category; later buttons belong to it.
  void addCategory(const QColor& color);
  CategoryButton* addButton(const QString& objectName, const QString& caption, const QString& hint,
                            const QIcon& icon);
  const QList<CategoryButton*>& buttons() const { return buttons_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QVBoxLayout* layout_;
  QColor currentCategory_;
  QList<CategoryButton*> buttons_;
  bool firstCategory_ = true;
};

} // namespace vermilo
