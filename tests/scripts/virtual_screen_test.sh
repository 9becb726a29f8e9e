#!/usr/bin/env bash
# The run command's virtual screen is the user's alone, even when another account already holds
# display :73 and port 5973 on 127.0.0.1: only holders of its key get onto the screen, and the
# address printed is served by this user's own VNC server, behind a full-length password.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
fail() { echo "FAIL: $*" >&2; exit 1; }

listeners=() # the other account's, stood in for by python3
servers=()   # what the set-up started
made_x73=""
cleanup() {
  local pid
  for pid in "${servers[@]}"; do _vs_end "$pid"; done
  for pid in "${listeners[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${listeners[@]}"; do wait "$pid" 2>/dev/null || true; done
  [[ -z "$made_x73" ]] || rm -f "$made_x73"
  rm -rf "$work"
}
trap cleanup EXIT

# listen unix PATH | listen tcp FIRST_PORT COUNT: holds what it can, says when it does.
listen() {
  local ready="$work/ready-${#listeners[@]}"
  python3 - "$ready" "$@" <<'EOF' &
import socket, sys, time
ready, kind, address = sys.argv[1:4]
held = []
for port in range(int(address), int(address) + int(sys.argv[4])) if kind == "tcp" else [address]:
    try:
        s = socket.socket(socket.AF_UNIX) if kind == "unix" else socket.socket()
        s.bind(port if kind == "unix" else ("127.0.0.1", port))
        s.listen(1)
        held.append(s)
    except OSError:
        pass  # held by someone else already, which serves as well
with open(ready, "w") as f:
    f.write("ready\n")
time.sleep(300)
EOF
  listeners+=($!)
  local _
  for _ in $(seq 100); do [[ -s "$ready" ]] && return 0; sleep 0.1; done
  fail "the stand-in listener did not start"
}

export HOME="$work/home"
mkdir -m 700 "$HOME"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
umask 077
. "$root/scripts/virtual-screen.sh"

# Another account's display :73 and VNC port, taken beforehand.
if [[ ! -e /tmp/.X11-unix/X73 ]]; then
  [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix
  made_x73=/tmp/.X11-unix/X73
  listen unix /tmp/.X11-unix/X73
fi
listen tcp 5973 1
# A record that points at them, as if an earlier run had started them, must not be believed.
mkdir -m 700 "$HOME/.vnc"
echo "73 ${listeners[0]} ${listeners[0]} 5973" >"$HOME/.vnc/vermilo-screen"

# set_up [first_port]: runs the set-up, keeps what it printed in $out and what it started.
set_up() {
  out=$(mktemp -p "$work")
  local status=0
  vermilo_virtual_screen "$@" >"$out" 2>&1 || status=$?
  [[ ${vermilo_xvfb_started:-0} -eq 0 ]] || servers+=("$vermilo_xvfb_pid")
  [[ ${vermilo_vnc_started:-0} -eq 0 ]] || servers+=("$vermilo_vnc_pid")
  return $status
}
# printed_port / printed_password: what the user is told to connect to.
printed() { sed -n "s/.*connect a VNC viewer to 127\.0\.0\.1:\([0-9]*\) with the password \(.*\)$/\\$1/p" "$out"; }

set_up || fail "set-up failed: $(cat "$out")"
auth="$HOME/.vnc/vermilo-Xauthority"
display=$vermilo_display port=$vermilo_vnc_port xvfb=$vermilo_xvfb_pid vnc=$vermilo_vnc_pid
[[ $vermilo_xvfb_started -eq 1 && $vermilo_vnc_started -eq 1 ]] || fail "stale record taken up"
[[ "$display" != 73 && "$DISPLAY" == ":$display" ]] || fail "display :73 of another used"
[[ "$XAUTHORITY" == "$auth" ]] || fail "XAUTHORITY is $XAUTHORITY"

# The screen: Xvfb with its own cookie in a private file, refusing clients without it.
tr '\0' '\n' <"/proc/$xvfb/cmdline" | grep -qxF -- "-auth" || fail "Xvfb started without -auth"
tr '\0' '\n' <"/proc/$xvfb/cmdline" | grep -qxF -- "$auth" || fail "Xvfb not given its cookie"
[[ $(stat -c '%a %u' "$auth") == "600 $(id -u)" ]] || fail "cookie file is $(stat -c '%a %u' "$auth")"
timeout 10 xdpyinfo -display ":$display" >/dev/null 2>&1 || fail "client with the cookie refused"
if XAUTHORITY=/dev/null timeout 10 xdpyinfo -display ":$display" >/dev/null 2>&1; then
  fail "client without the cookie let onto the screen"
fi

# The VNC server: its own listener at the printed port on 127.0.0.1, asking for the password.
[[ $(printed 1) == "$port" && "$port" != 5973 ]] || fail "printed port: $(cat "$out")"
ss -Hltnp "sport = :$port" | awk -v a="127.0.0.1:$port" '$4 == a' | grep -q "pid=$vnc," \
  || fail "x11vnc $vnc does not listen on 127.0.0.1:$port: $(ss -Hltnp "sport = :$port")"
security=$(timeout 10 python3 - "$port" <<'EOF'
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=5)
s.recv(12)
s.sendall(b"RFB 003.008\n")
count = s.recv(1)[0]
print(" ".join(str(b) for b in s.recv(count)))
EOF
) || fail "no VNC handshake at 127.0.0.1:$port"
[[ "$security" == 2 ]] || fail "VNC security types offered: $security (only 2, the password)"
for pid in "${listeners[@]}"; do kill -0 "$pid" || fail "the other account's listener ended"; done

# A second run takes up the same screen and server, as long as they are sound.
first=$(cat "$out")
set_up || fail "second set-up failed: $(cat "$out")"
[[ $vermilo_xvfb_started -eq 0 && $vermilo_vnc_started -eq 0 ]] || fail "second run started anew"
[[ "$vermilo_display $vermilo_vnc_port" == "$display $port" ]] || fail "second run moved"
[[ "$(cat "$out")" == "$first" ]] || fail "second run printed: $(cat "$out")"

# The password, by what the file held before: missing, short from older installs, or chosen.
password_file="$HOME/.vnc/vermilo-password"
while IFS='|' read -r name stored kept; do
  rm -f "$password_file"
  [[ "$name" == missing ]] || printf '%s\n' "$stored" >"$password_file"
  set_up || fail "$name password: set-up failed: $(cat "$out")"
  password=$(printed 2)
  [[ ${#password} -ge 8 ]] || fail "$name password: printed '$password'"
  [[ "$password" == "$(head -n 1 "$password_file")" ]] || fail "$name password: not the file's"
  [[ "$kept" == no || "$password" == "$stored" ]] || fail "$name password: not kept"
  [[ $(stat -c %a "$password_file") == 600 ]] || fail "$name password: file is not 0600"
done <<'CASES'
missing||no
short|abc|no
seven|Abc1234|no
chosen|Moje haslo 9|yes
CASES

# No port to be had: a clear message, nothing printed to connect to, and nothing left running.
listen tcp 47310 10
rm "$HOME/.vnc/vermilo-screen"
if set_up 47310; then fail "set-up succeeded with every port taken: $(cat "$out")"; fi
grep -q "none of ports 47310 to 47319 on 127.0.0.1" "$out" || fail "message: $(cat "$out")"
grep -q "connect a VNC viewer" "$out" && fail "a viewer is sent to an address: $(cat "$out")"
_vs_alive "$vermilo_xvfb_pid" && fail "the screen it started was left running"
echo "virtual screen checks passed"
