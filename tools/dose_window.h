// TF_Dawkowanie: the table of insulin doses by glucose band, where the person sets a dose.
#pragma once

#include "data/database.h"
#include "data/list_table.h"
#include "ui/services.h"

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace vermilo {

class Diary;

class TF_Dawkowanie : public QDialog {
  Q_OBJECT
public:
  using ExportHandler = std::function<void(const ListTable& table, const QString& header)>;

  // Reads and changes the table `Dawkowanie` with a query of its own on the diary's connection.
  TF_Dawkowanie(const Services& services, Diary& diary, QWidget* parent = nullptr);
  ~TF_Dawkowanie() override;

  // Creates the window, shows it modally and frees it; `onExport` answers its export button.
  static void open(const Services& services, Diary& diary, QWidget* parent,
                   const ExportHandler& onExport = {});

  void FormCreate();
  void FormActivate();
  void Timer1Timer();
  void Laduj_dawki();
  void edytujClick();
  void ListaDblClick();
  void IloscExit();
  void ZapiszClick();
  void anulujClick();
  void eksportClick();
  void zamknijClick();

  // The list as it is shown, in the shape every export takes.
  ListTable listTable() const;
  bool isEditing() const;

signals:
  void exportRequested(const ListTable& table, const QString& header);

protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void setBusy(bool busy);
  void setEditing(bool editing);

  Services services_;
  Diary& diary_;
  DataSet fdq;
  Command fdq_command;
  bool busy_ = false;
  bool shownOnce_ = false;
  int editItem_ = -1; // list position of the row being edited
  qint64 editId_ = 0; // its key

  QStackedWidget* PC1 = nullptr;
  QWidget* A_Pocz = nullptr;
  QFrame* Panel1 = nullptr;
  QWidget* A_Wyniki = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* edytuj = nullptr;
  QToolButton* eksport = nullptr;
  QToolButton* zamknij = nullptr;
  QLineEdit* Item = nullptr; // hidden mirrors of the row being edited
  QLineEdit* id = nullptr;
  QFrame* Panel_gora = nullptr;
  QLineEdit* poziom = nullptr;
  QLineEdit* Ilosc = nullptr;
  QPushButton* Zapisz = nullptr;
  QPushButton* anuluj = nullptr;
  QTableWidget* Lista = nullptr;
  QTimer* Timer1 = nullptr;
};

} // namespace vermilo
