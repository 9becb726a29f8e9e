// What a page of the main window may ask of the window around it. The pages get this, the
// diary and the services; they never see TForm1 itself.
#pragma once

#include "data/list_row.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vermilo {

class PageHost {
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
  // The hourglass, and the navigation panel's busy bar moving; see BusyScope.
  virtual void setBusyCursor(bool busy) = 0;
  virtual bool isBusyCursor() const = 0;
  virtual void setBusyBarMoving(bool moving) = 0;
  // Lets repaints and timers run in a long step, holding back the person's keys and clicks.
  virtual void letWindowRepaint() = 0;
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

  // ---- the search and results pages ----
  // The navigation panel's "Ładowanie. Czekaj..." over its buttons; see BusyLabelScope.
  virtual void setBusyLabelShown(bool shown) = 0;
  // The header's hidden global average of the last search.
  virtual void setGlobalAverage(const QString& text) = 0;
  // The search wizard's "Anuluj": leaves as the editor's does.
  virtual void Anuluj_nowyClick() = 0;
  // The search wizard's back image: back where the editor came from, or to the start page.
  virtual void backFromSearchPage() = 0;
  // The results list's menu and buttons open the editor: a new measurement, the selected row.
  virtual void Nowe_badanieExecute() = 0;
  virtual void edytuk_wynikClick() = 0;

  // ---- the column view page ----
  // The navigation panel's bar as a progress bar: `value` of `maximum`.
  virtual void setBusyBarProgress(int value, int maximum) = 0;

  // ---- the deletion page ----
  // The search wizard's years as the last load left them, and the one chosen there.
  virtual QStringList yearList() const = 0;
  virtual int yearListIndex() const = 0;
  // The page's back image: back where the editor came from, or to the start page.
  virtual void backFromDeletePage() = 0;
};

// The hourglass for as long as the scope lasts, however it is left; with `moveBar` the busy
// bar moves too. A scope inside another leaves the cursor as the outer one wants it.
class BusyScope {
public:
  explicit BusyScope(PageHost& host, bool moveBar = false)
      : host_(host), wasBusy_(host.isBusyCursor()), moveBar_(moveBar) {
    host_.setBusyCursor(true);
    if (moveBar_)
      host_.setBusyBarMoving(true);
  }
  ~BusyScope() {
    if (moveBar_)
      host_.setBusyBarMoving(false);
    host_.setBusyCursor(wasBusy_);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  PageHost& host_;
  bool wasBusy_;
  bool moveBar_;
};

// The navigation panel's "Ładowanie. Czekaj..." for as long as the scope lasts.
class BusyLabelScope {
public:
  explicit BusyLabelScope(PageHost& host) : host_(host) { host_.setBusyLabelShown(true); }
  ~BusyLabelScope() { host_.setBusyLabelShown(false); }
  BusyLabelScope(const BusyLabelScope&) = delete;
  BusyLabelScope& operator=(const BusyLabelScope&) = delete;

private:
  PageHost& host_;
};

} // namespace vermilo
