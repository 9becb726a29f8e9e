// Today and now: the one source of time for the whole program.
#pragma once

#include <QDate>
#include <QDateTime>

namespace vermilo {

class Clock {
public:
  virtual ~Clock() = default;
  virtual QDate today() const = 0;
  virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
  QDate today() const override { return QDate::currentDate(); }
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still; tests set it where they need it.
class FixedClock final : public Clock {
public:
  explicit FixedClock(QDateTime now) : now_(std::move(now)) {}
  QDate today() const override { return now_.date(); }
  QDateTime now() const override { return now_; }
  void set(const QDateTime& now) { now_ = now; }

private:
  QDateTime now_;
};

} // namespace vermilo
