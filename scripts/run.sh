#!/usr/bin/env bash
# Installs what is needed, builds Vermilo, installs it into the program folder ~/Vermilo and
# starts it. An existing diary (~/Vermilo/Vermilo_db.mdb) is never replaced.
# Without a display, the window is served on a virtual X server through VNC on localhost only.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"

program_folder="$HOME/Vermilo"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$program_folder" >/dev/null
# Qt's moc step can miss Q_OBJECT headers added since the last build; making it look again
# costs a few seconds and nothing when nothing changed.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build"
cmake --install "$build" >/dev/null
echo "Vermilo is installed in $program_folder; the diary is $program_folder/Vermilo_db.mdb"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  display=:73
  if [[ ! -e /tmp/.X11-unix/X73 ]]; then
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X73 ]] && break; sleep 0.1; done
  fi
  export DISPLAY=$display
  # Bound to loopback: the diary is never reachable from another machine.
  x11vnc -display "$display" -localhost -rfbport 5973 -forever -shared -nopw -quiet -bg \
    -o /tmp/vermilo-x11vnc.log >/dev/null 2>&1 || true
  echo "No display found. Vermilo runs on a virtual screen, served by VNC on this machine only:"
  echo "  connect a VNC viewer to localhost:5973 (from elsewhere: ssh -L 5973:localhost:5973 <this host>)"
fi
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
exec "$program_folder/Vermilo"
