#include "platform/meters/meter_link.h"

namespace vermilo {

QString meterAccessAdvice(const QString& device, MeterPortKind kind) {
  if (kind == MeterPortKind::Hid) {
    // hidraw nodes belong to root alone; only the rule's uaccess tag opens them to the person
    // at the desk, and udev applies it when the meter is plugged in.
    return QStringLiteral(
               "Brak uprawnień do urządzenia %1. Aby Vermilo mógł czytać glukometr bez uprawnień "
               "administratora, zainstaluj plik reguł scripts/70-vermilo-meters.rules w "
               "/etc/udev/rules.d/ (sudo cp scripts/70-vermilo-meters.rules /etc/udev/rules.d/), "
               "a potem odłącz glukometr i podłącz go ponownie.")
        .arg(device);
  }
  return QStringLiteral(
             "Brak uprawnień do portu %1. Aby Vermilo mógł czytać glukometr bez uprawnień "
             "administratora, zainstaluj plik reguł scripts/70-vermilo-meters.rules w "
             "/etc/udev/rules.d/ albo dopisz swoje konto do grupy dialout (sudo usermod -aG "
             "dialout $USER), a potem wyloguj się i zaloguj ponownie.")
      .arg(device);
}

} // namespace vermilo
