// What a page of the main window may ask of the window around it: the pages, the navigation
// panel and the ways between them, besides the busy feedback every long step shows. The pages
// get this, the diary and the services; they never see TForm1 itself.
#pragma once

#include "data/list_row.h"
#include "ui/busy_feedback.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vermilo {

class PageHost : public BusyFeedback {
public:
  // The pages of the main window, in the order of its page stack.
  enum Page { PageStart = 0, PageEditor, PageSearch, PageResults, PageColumns, PageDelete };

  virtual ~PageHost() = default;

  virtual void showPage(int page) = 0;
  virtual int currentPage() const = 0;
  // The status line of the start page.
  virtual void setStatus(const QString& text) = 0;
  // Reads the header's summary again (latest result, the week's average).
  virtual void Statystyka() = 0;
  // The navigation panel, as the auto-hide setting moves it.
  virtual bool isNavigationOpen() const = 0;
  virtual void openNavigation() = 0;
  virtual void closeNavigation() = 0;
  // Opens the settings dialog (from the editor's save-mode caption).
  virtual void ustawieniaExecute() = 0;

  // ---- the editor page ----
  // The results list's selected row, to open for a change; nothing when none is selected.
  virtual std::optional<ListRow> listRowToChange() const = 0;
  // Writes a changed row back into the results list.
  virtual void rewriteChangedListRow(const ListRow& row) = 0;
  // Runs the last search again and shows its results: the list no longer matches the diary.
  virtual void refreshResults() = 0;

  // ---- the search and results pages ----
  // The search wizard's "Anuluj": leaves as the editor's does.
  virtual void Anuluj_nowyClick() = 0;
  // The search wizard's back image: back where the editor came from, or to the start page.
  virtual void backFromSearchPage() = 0;
  // The results list's menu and buttons open the editor: a new measurement, the selected row.
  virtual void Nowe_badanieExecute() = 0;
  virtual void edytuk_wynikClick() = 0;

  // ---- the deletion page ----
  // The search wizard's years as the last load left them, and the one chosen there.
  virtual QStringList yearList() const = 0;
  virtual int yearListIndex() const = 0;
  // The page's back image: back where the editor came from, or to the start page.
  virtual void backFromDeletePage() = 0;
};

} // namespace vermilo
