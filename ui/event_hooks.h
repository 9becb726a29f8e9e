// Small event filters of the main window: reactions of single widgets, and the window's keys.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace vermilo {

// Hands the events of the widgets it watches to `react`, which returns true to consume one.
class EventHook : public QObject {
public:
  using React = std::function<bool(QObject* watched, QEvent* event)>;
  explicit EventHook(React react, QObject* owner = nullptr)
      : QObject(owner), react_(std::move(react)) {}
  void watch(QObject* object) { object->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return react_(watched, event); }

private:
  React react_;
};

// The keys of one window, before its focused control sees them: keys without modifiers (the
// keypad's aside), and none while a drop-down list, a menu or a modal window is open. `handle`
// returns true when it used the key.
class WindowKeys : public QObject {
public:
  using Handle = std::function<bool(QObject* watched, int key)>;
  WindowKeys(QWidget* window, Handle handle)
      : QObject(window), window_(window), handle_(std::move(handle)) {
    qApp->installEventFilter(this);
  }
  ~WindowKeys() override { qApp->removeEventFilter(this); }
  WindowKeys(const WindowKeys&) = delete;
  WindowKeys& operator=(const WindowKeys&) = delete;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_ ||
        QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr)
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
      return false;
    return handle_(watched, key->key());
  }

private:
  QWidget* window_;
  Handle handle_;
};

} // namespace vermilo
