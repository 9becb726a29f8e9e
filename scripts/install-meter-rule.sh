#!/usr/bin/env bash
# Installs the meters' udev rule (70-vermilo-meters.rules), so that the person at the desk reads
# a meter without administrator's rights, and has udev read its rules again. It needs root's
# rights and takes them as install-deps.sh does (as root, or through sudo). It does nothing when
# the rule is already there, and it never fails the caller: without udev (a container), without
# rights or without sudo, the meters stay reachable through the dialout group or as root.
# Honours VERMILO_UDEV_RULES_DIR (default /etc/udev/rules.d), for the tests.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rule="$root/scripts/70-vermilo-meters.rules"
rules_dir=${VERMILO_UDEV_RULES_DIR:-/etc/udev/rules.d}
installed="$rules_dir/$(basename "$rule")"

# No rules folder: no udev here to read the rule.
[[ -d "$rules_dir" ]] || exit 0
cmp -s "$rule" "$installed" && exit 0

sudo=()
if [[ $(id -u) -ne 0 && ! -w "$rules_dir" ]]; then
  command -v sudo >/dev/null || exit 0
  sudo=(sudo)
fi
echo "Installing the meters' udev rule: $installed"
if ! "${sudo[@]}" install -m 644 "$rule" "$installed" 2>/dev/null; then
  echo "Not installed; the top of scripts/70-vermilo-meters.rules says how to do it by hand." >&2
  exit 0
fi
# Meters already plugged in get the rule now, not at their next plugging in. A udev that does
# not run (a container) refuses the reload, and that is fine.
if command -v udevadm >/dev/null && "${sudo[@]}" udevadm control --reload 2>/dev/null; then
  "${sudo[@]}" udevadm trigger --action=change --subsystem-match=hidraw \
    --subsystem-match=tty 2>/dev/null || true
fi
exit 0
