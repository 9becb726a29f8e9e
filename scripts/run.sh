#!/usr/bin/env bash
# Installs what is needed, builds Vermilo, installs it into the program folder ~/Vermilo, adds it
# to the desktop's menu and starts it. An existing diary (~/Vermilo/Vermilo_db.mdb) is never
# replaced, and its content is never touched.
# Without a display, the window is served on a virtual X server of the user's own (see
# virtual-screen.sh) through VNC on 127.0.0.1 only, behind a password of the user's own.
# VERMILO_RUN_SECONDS=N (set by automated checks, and by default when CI is set) starts Vermilo,
# checks that its main window is up after N seconds, then ends it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
# Lets the person read a meter without root; never stops the run (see the script).
"$root/scripts/install-meter-rule.sh" || true

program_folder="$HOME/Vermilo"
build="$root/build/release"
# The diary and its exports are medical data: the program folder is the user's alone, and so is
# everything the build installs into it. An older install gets its modes tightened.
umask 077
make_private() {
  mkdir -p "$program_folder"
  chmod 700 "$program_folder"
  [[ ! -e "$program_folder/Vermilo_db.mdb" ]] || chmod 600 "$program_folder/Vermilo_db.mdb"
  [[ ! -d "$program_folder/tmp_obj" ]] || chmod -R go-rwx "$program_folder/tmp_obj"
}
make_private

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$program_folder" >/dev/null
# Qt's moc step can miss Q_OBJECT headers added since the last build; making it look again
# costs a few seconds and nothing when nothing changed.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build"
cmake --install "$build" >/dev/null
make_private
"$root/scripts/install-desktop-entries.sh" "$program_folder"
echo "Vermilo is installed in $program_folder; the diary is $program_folder/Vermilo_db.mdb"

if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  # Servers left by older installs share the old screen, which any account could open, or have no
  # password at all: they are replaced. Vermilo, on the old screen, is left running.
  pkill -u "$(id -u)" -f "x11vnc.*-rfbport 5973.*-nopw" 2>/dev/null && sleep 0.5 || true
  pkill -u "$(id -u)" -f "^x11vnc -display :73 -localhost -rfbport 5973 " 2>/dev/null \
    && sleep 0.5 || true
  # Anyone with an account here could otherwise watch and type into the diary: the screen takes
  # only clients holding its key, and is served on loopback only behind a password of the user's.
  . "$root/scripts/virtual-screen.sh"
  vermilo_virtual_screen || exit 1
fi

seconds=${VERMILO_RUN_SECONDS:-}
[[ -z "$seconds" && -n "${CI:-}" ]] && seconds=10
if [[ -z "$seconds" ]]; then
  exec "$program_folder/Vermilo"
fi

# The check: Vermilo must be running, with its main window shown, after the given time.
# It leaves no servers behind that it started.
if declare -F vermilo_virtual_screen_stop >/dev/null; then trap vermilo_virtual_screen_stop EXIT; fi
"$program_folder/Vermilo" &
pid=$!
sleep "$seconds"
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid" || true
  echo "Vermilo ended before $seconds s" >&2
  exit 1
fi
title_found=0
if command -v xwininfo >/dev/null && xwininfo -root -tree 2>/dev/null | grep -q '"Glikaro 2.5 - MS JET'; then
  title_found=1
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
if [[ $title_found -ne 1 ]]; then
  echo "Vermilo ran for $seconds s but its main window was not found" >&2
  exit 1
fi
echo "Vermilo ran for $seconds s with its main window shown; stopped by the check"
