// The find-group dialog of the results list: pick one day, every other day group folds.
#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vermilo {

class TF_Znajdz_grupe : public QDialog {
  Q_OBJECT
public:
  TF_Znajdz_grupe(const QStringList& headers, QWidget* parent);

  // The header chosen with "Zastosuj"; empty when the dialog was left without a choice.
  QString chosenGroup() const { return chosen_; }

  void ListaClick();
  void ZnajdzClick();
  void Button1Click();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QListWidgetItem* selectedEntry() const;

  QListWidget* Lista = nullptr;
  QLineEdit* grupa = nullptr;
  QPushButton* Znajdz = nullptr;
  QPushButton* Button1 = nullptr;
  QString chosen_;
};

} // namespace vermilo
