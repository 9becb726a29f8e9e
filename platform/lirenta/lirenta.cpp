/*
 * Exports a C entry point that turns zero-terminated UTF-16 arguments into QStrings and shows a
 * modal message window over the active window. An accepted window returns 1.
 */
#include "platform/lirenta/lirenta.h"

#include "platform/lirenta/message_window.h"

#include <QApplication>

namespace {

QString fromUtf16(const uint16_t* text) {
  if (text == nullptr)
    return {};
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text));
}

} // namespace

extern "C" uint8_t Okno_Komunikatu(const uint16_t* title, const uint16_t* text, int32_t kind) {
  // Without a QApplication no window can be made, so 0 is returned.
  if (QApplication::instance() == nullptr)
    return 0;
  lirenta::MessageWindow window(fromUtf16(title), fromUtf16(text), kind,
                                QApplication::activeWindow());
  const int answer = window.exec();
  return answer == QDialog::Accepted ? 1 : 0;
}
