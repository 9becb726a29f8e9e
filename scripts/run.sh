#!/usr/bin/env bash
# Installs what is needed, builds Vermilo, installs it into the program folder ~/Vermilo, adds it
# to the desktop's menu and starts it. An existing diary (~/Vermilo/Vermilo_db.mdb) is never
# replaced, and its content is never touched.
# Without a display, the window is served on a virtual X server through VNC on localhost only,
# behind a password of the user's own.
# VERMILO_RUN_SECONDS=N (set by automated checks, and by default when CI is set) starts Vermilo,
# checks that its main window is up after N seconds, then ends it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"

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
  display=:73
  if [[ ! -e /tmp/.X11-unix/X73 ]]; then
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X73 ]] && break; sleep 0.1; done
  fi
  export DISPLAY=$display
  # Anyone with an account here could otherwise watch and type into the diary: the screen is
  # served on loopback only and behind a password made on first use, readable by the user alone.
  vnc_folder="$HOME/.vnc"
  password_file="$vnc_folder/vermilo-password"
  mkdir -p -m 700 "$vnc_folder"
  if [[ ! -s "$password_file" ]]; then
    (umask 077 && head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 8 >"$password_file")
  fi
  chmod 600 "$password_file"
  # A server left by an older install without a password is replaced.
  pkill -u "$(id -u)" -f "x11vnc.*-rfbport 5973.*-nopw" 2>/dev/null && sleep 0.5 || true
  if ! pgrep -u "$(id -u)" -f "x11vnc.*-rfbport 5973" >/dev/null; then
    x11vnc -display "$display" -localhost -rfbport 5973 -forever -shared -quiet -bg \
      -passwdfile "$password_file" -o "$vnc_folder/vermilo-x11vnc.log" >/dev/null 2>&1 || true
  fi
  echo "No display found. Vermilo runs on a virtual screen, served by VNC on this machine only:"
  echo "  connect a VNC viewer to localhost:5973 with the password $(cat "$password_file")"
  echo "  (kept in $password_file; from elsewhere: ssh -L 5973:localhost:5973 <this host>)"
fi

seconds=${VERMILO_RUN_SECONDS:-}
[[ -z "$seconds" && -n "${CI:-}" ]] && seconds=10
if [[ -z "$seconds" ]]; then
  exec "$program_folder/Vermilo"
fi

# The check: Vermilo must be running, with its main window shown, after the given time.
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
