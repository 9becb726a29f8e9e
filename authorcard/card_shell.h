// What the card asks of the desktop: open a web or mailto: address.
#pragma once

#include <QString>

namespace authorcard {

class CardShell {
public:
  virtual ~CardShell() = default;
  // Hands the address to the desktop's handler; the card does not wait or look at the result.
  virtual void open(const QString& target) = 0;
};

// Opens through xdg-open, the address as one argument of its own and no shell in between.
class DesktopCardShell : public CardShell {
public:
  void open(const QString& target) override;
};

} // namespace authorcard
