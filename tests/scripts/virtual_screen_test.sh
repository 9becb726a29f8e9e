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

# What another account could have planted in ~/.vnc: a link (or a second name) in place of one
# of the files, leading to a file of the user's; a FIFO; a folder that account owns or may write
# into, holding such a link or a password it chose; ~/.vnc itself a link. The user's file stays
# as it was, the password that account knows is never used, and the screen is set up in a
# ~/.vnc of the user's alone, or not at all, with a message.
planted_password=Planted99
target="$work/users-file"
elsewhere="$work/elsewhere"
other=nobody
# plant KIND NAME: plants it in a fresh home with a private ~/.vnc.
plant() {
  local kind=$1 vnc="$HOME/.vnc"
  local file="$vnc/$2"
  case $kind in
  link) ln -s "$target" "$file" ;;
  "second name") ln "$target" "$file" ;;
  fifo) mkfifo "$file" ;;
  folder) mkdir "$file" ;;
  "folder of another account")
    ln -s "$target" "$file"
    chmod 755 "$vnc"
    chown -h "$other:" "$file" "$vnc"
    ;;
  "folder open to the group")
    chmod 770 "$vnc"
    ln -s "$target" "$file"
    ;;
  "folder open to all")
    chmod 1777 "$vnc"
    echo "$planted_password" >"$file"
    chmod 644 "$file"
    ((EUID != 0)) || chown "$other:" "$file"
    ;;
  "folder a link")
    rmdir "$vnc"
    mkdir -m 700 "$elsewhere"
    ln -s "$elsewhere" "$vnc"
    ;;
  esac
}
# What stands under a name, for the messages.
described() { stat -c '%F %a %h %U' "$1" 2>&1 || true; }
failures=()
while IFS='|' read -r kind name outcome; do
  row="$kind $name"
  if [[ "$kind" == "folder of another account" ]] && ((EUID != 0)); then
    echo "SKIP $row: needs root to stand in for another account"
    continue
  fi
  for pid in "${servers[@]}"; do _vs_end "$pid"; done
  servers=()
  rm -rf "$HOME" "$elsewhere"
  mkdir -m 700 "$HOME" "$HOME/.vnc"
  unset DISPLAY XAUTHORITY
  echo "$planted_password" >"$target"
  chmod 644 "$target"
  touch -d '2026-01-02 03:04:05' "$target"
  before=$(stat -c '%s %Y %a' "$target")
  plant "$kind" "$name"
  status=0
  set_up || status=$?
  problems=()
  [[ "$(cat "$target")" == "$planted_password" && "$(stat -c '%s %Y %a' "$target")" == "$before" ]] \
    || problems+=("the user's file was changed")
  if [[ -d "$elsewhere" ]] && [[ -n "$(ls -A "$elsewhere")" ]]; then
    problems+=("files were made in the linked folder")
  fi
  if [[ "$outcome" == refused ]]; then
    ((status != 0)) || problems+=("set up where it should have refused")
    grep -q "The virtual screen was not started: .* could not be written" "$out" \
      || problems+=("no message")
    ! grep -q "connect a VNC viewer" "$out" || problems+=("a viewer is sent to an address")
  else
    vnc="$HOME/.vnc"
    if ((status != 0)); then
      problems+=("set-up failed")
    else
      password=$(printed 2)
      [[ "$password" != "$planted_password" ]] || problems+=("the planted password was used")
      [[ "$password" == "$(head -n 1 "$vnc/vermilo-password")" ]] \
        || problems+=("the password printed is not the file's")
    fi
    [[ ! -L "$vnc" && -d "$vnc" && "$(stat -c '%a %u' "$vnc")" == "700 $(id -u)" ]] \
      || problems+=("$HOME/.vnc is not a private folder of the user's: $(described "$vnc")")
    for file in vermilo-password vermilo-Xauthority vermilo-screen vermilo-xvfb.log \
      vermilo-x11vnc.log; do
      [[ ! -L "$vnc/$file" && -f "$vnc/$file" ]] \
        && [[ "$(stat -c '%a %h %u' "$vnc/$file")" == "600 1 $(id -u)" ]] \
        || problems+=("$file is not a private file: $(described "$vnc/$file")")
    done
    if [[ "$kind" == folder* ]]; then
      grep -q "^$vnc was not a folder that only you can write into; it was moved to $vnc.unsafe-" \
        "$out" || problems+=("no word of the folder moved aside")
      compgen -G "$vnc.unsafe-*" >/dev/null || problems+=("the old folder is gone")
    fi
  fi
  ((${#problems[@]} == 0)) || failures+=("$row: $(IFS=';' && echo "${problems[*]}") [$(cat "$out")]")
  rm -rf "$HOME"/.vnc.unsafe-*
done <<'CASES'
link|vermilo-password|set up
second name|vermilo-password|set up
fifo|vermilo-password|set up
link|vermilo-Xauthority|set up
link|vermilo-xvfb.log|set up
second name|vermilo-xvfb.log|set up
link|vermilo-x11vnc.log|set up
link|vermilo-display|set up
link|vermilo-screen|set up
fifo|vermilo-screen|set up
folder|vermilo-password|refused
folder of another account|vermilo-password|set up
folder open to the group|vermilo-password|set up
folder open to all|vermilo-password|set up
folder a link|vermilo-password|set up
CASES
if ((${#failures[@]} > 0)); then
  printf 'FAIL: %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "virtual screen checks passed"
