# shellcheck shell=bash disable=SC2034 # the vermilo_ variables are for the caller
# Sourced by run.sh: a virtual screen that only this user can see or type into, served by VNC on
# 127.0.0.1 behind a password of the user's own.
#
#   vermilo_virtual_screen [first_port]
#     Takes up this user's screen from an earlier run when it is still sound, or starts a new one:
#     Xvfb on a display it picks itself, with an xauth cookie kept in a private file, and x11vnc on
#     the first port from first_port (default 5973) that it really holds on 127.0.0.1. Exports
#     DISPLAY and XAUTHORITY, sets vermilo_display, vermilo_vnc_port, vermilo_xvfb_pid,
#     vermilo_vnc_pid, vermilo_xvfb_started and vermilo_vnc_started (1 when this call started it),
#     and only then prints how to connect. On failure it says what failed and returns 1.
#   vermilo_virtual_screen_stop
#     Ends what the last vermilo_virtual_screen call started.
#
# Files, in ~/.vnc (the user's alone): vermilo-password, vermilo-Xauthority, vermilo-screen (what
# was started: display, Xvfb pid, x11vnc pid, port) and the two servers' logs.
#
# A ~/.vnc that another account owns or may write into (or a link, or no folder at all) may hold
# anything that account put there: it is moved aside whole, to ~/.vnc.unsafe-<date>, and a new
# one made, so that the screen still starts. Every file there is written under a fresh name and
# renamed into place, never through whatever stood under its name; only private files are read.

vermilo_screen_wait_steps=100 # of 0.1 s, for each server to come up

# The process is this user's and runs the named program.
_vs_own_process() {
  local pid=$1 name=$2 comm
  [[ "$pid" =~ ^[0-9]+$ && -O "/proc/$pid" ]] || return 1
  comm=$(cat "/proc/$pid/comm" 2>/dev/null) || return 1
  [[ "$comm" == "$name" ]]
}

# The process was started with these arguments one after the other.
_vs_has_args() {
  local pid=$1
  shift
  local -a args=()
  mapfile -d '' -t args <"/proc/$pid/cmdline" 2>/dev/null || return 1
  local i j
  for ((i = 0; i + $# <= ${#args[@]}; i++)); do
    local -a wanted=("$@")
    for ((j = 0; j < $#; j++)); do
      [[ "${args[i + j]}" == "${wanted[j]}" ]] || continue 2
    done
    return 0
  done
  return 1
}

# Display :n is served by this Xvfb alone, on a socket of this user's, and lets in only clients
# holding the cookie.
_vs_display_sound() {
  local n=$1 pid=$2 auth=$3
  [[ "$n" =~ ^[0-9]+$ ]] || return 1
  _vs_own_process "$pid" Xvfb && _vs_has_args "$pid" -auth "$auth" || return 1
  local socket="/tmp/.X11-unix/X$n"
  [[ -S "$socket" && -O "$socket" ]] || return 1
  # Clients try the abstract socket first, so both names must be this server's.
  local listeners
  listeners=$(ss -Hxlp 2>/dev/null | awk -v p="$socket" '
    { for (i = 1; i <= NF; i++) if ($i == p || $i == "@" p) { print; break } }') || return 1
  [[ -n "$listeners" ]] || return 1
  grep -qv "pid=$pid," <<<"$listeners" && return 1
  XAUTHORITY="$auth" timeout 5 xdpyinfo -display ":$n" >/dev/null 2>&1 || return 1
  ! XAUTHORITY=/dev/null timeout 5 xdpyinfo -display ":$n" >/dev/null 2>&1
}

# 127.0.0.1 at this port is served by this x11vnc alone, for display :n, with the password.
_vs_vnc_sound() {
  local pid=$1 n=$2 port=$3 auth=$4 password_file=$5
  [[ "$port" =~ ^[0-9]+$ ]] || return 1
  _vs_own_process "$pid" x11vnc && _vs_has_args "$pid" -display ":$n" -auth "$auth" \
    && _vs_has_args "$pid" -rfbport "$port" && _vs_has_args "$pid" -passwdfile "read:$password_file" \
    || return 1
  # Whoever also listens there, or on the wildcard, could take the viewer and its password.
  local listeners
  listeners=$(ss -Hltnp "sport = :$port" 2>/dev/null | awk -v port="$port" '
    $4 == "127.0.0.1:" port || $4 == "0.0.0.0:" port || $4 == "*:" port') || return 1
  awk -v a="127.0.0.1:$port" -v p="pid=$pid," '$4 == a && index($0, p) { found = 1 }
    END { exit !found }' <<<"$listeners" || return 1
  ! grep -qv "pid=$pid," <<<"$listeners"
}

# A folder of this user's own, no link, that no other account may write into.
_vs_folder_sound() {
  local mode
  [[ ! -L "$1" && -d "$1" && -O "$1" ]] || return 1
  mode=$(stat -c %a -- "$1" 2>/dev/null) || return 1
  (((8#$mode & 8#022) == 0))
}

# A file of this user's own, no link, with no second name, that no other account may read or
# write: one that another account could have put there or changed is never read.
_vs_private_file() {
  local facts
  [[ ! -L "$1" && -f "$1" && -O "$1" ]] || return 1
  facts=$(stat -c '%a %h' -- "$1" 2>/dev/null) || return 1
  (((8#${facts% *} & 8#077) == 0 && ${facts#* } == 1))
}

# _vs_put FILE [COMMAND...]: makes FILE anew (0600), holding what COMMAND prints (nothing
# without one). It is written under a name mktemp makes, then renamed over FILE: a link or a
# second name of another file standing there is replaced, never written through.
_vs_put() {
  local file=$1 new
  shift
  new=$(umask 077 && mktemp -- "$file.XXXXXX") || return 1
  if (($# > 0)) && ! "$@" >"$new"; then
    rm -f -- "$new"
    return 1
  fi
  mv -fT -- "$new" "$file" 2>/dev/null || {
    rm -f -- "$new"
    return 1
  }
}

# _vs_put_key FILE ENTRY: the same for the xauth file holding ENTRY, which xauth writes itself.
_vs_put_key() {
  local file=$1 new
  new=$(umask 077 && mktemp -- "$file.XXXXXX") || return 1
  if ! (umask 077 && xauth -q -f "$new" nmerge - <<<"$2" && chmod 600 -- "$new") \
    || ! mv -fT -- "$new" "$file" 2>/dev/null; then
    rm -f -- "$new"
    return 1
  fi
}

_vs_new_password() {
  local password=""
  while ((${#password} < 8)); do
    password+=$(head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9')
  done
  printf '%s\n' "${password:0:8}"
}

# Running, and not merely ended and not yet reaped.
_vs_alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ "${stat:0:1}" != Z ]]
}

_vs_end() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  local _
  for _ in $(seq "$vermilo_screen_wait_steps"); do
    _vs_alive "$pid" || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

vermilo_virtual_screen() {
  local first_port=${1:-5973}
  local folder="$HOME/.vnc"
  local password_file="$folder/vermilo-password" auth="$folder/vermilo-Xauthority"
  local state="$folder/vermilo-screen" display_file="$folder/vermilo-display"
  local xvfb_log="$folder/vermilo-xvfb.log" vnc_log="$folder/vermilo-x11vnc.log"
  vermilo_xvfb_started=0
  vermilo_vnc_started=0

  # Anything in a folder another account could write may have been planted there, a link to one
  # of the user's files under the name of a log or a password the other account knows: the
  # folder goes aside whole rather than being picked over.
  if [[ -e "$folder" || -L "$folder" ]] && ! _vs_folder_sound "$folder"; then
    local aside
    aside="$folder.unsafe-$(date +%Y%m%d-%H%M%S)"
    if [[ -e "$aside" || -L "$aside" ]] || ! mv -T -- "$folder" "$aside" 2>/dev/null \
      || [[ -e "$folder" || -L "$folder" ]]; then
      echo "The virtual screen was not started: $folder is not a folder that only you can" \
        "write into, and it could not be moved aside. Move or remove it, then run this again." >&2
      return 1
    fi
    echo "$folder was not a folder that only you can write into; it was moved to $aside" \
      "and a new one made." >&2
  fi
  [[ -e "$folder" || -L "$folder" ]] || mkdir -m 700 -- "$folder" 2>/dev/null || true
  if ! _vs_folder_sound "$folder" || ! chmod 700 -- "$folder"; then
    echo "The virtual screen was not started: $folder must be a folder of your own." >&2
    return 1
  fi

  # The password: made on first use, and made again when shorter than the 8 characters VNC uses
  # or when it is not a private file of the user's.
  local password=""
  ! _vs_private_file "$password_file" || IFS= read -r password <"$password_file" || true
  if ((${#password} < 8)); then
    password=""
    _vs_put "$password_file" _vs_new_password && IFS= read -r password <"$password_file"
    if ((${#password} < 8)); then
      echo "The virtual screen was not started: $password_file could not be written." >&2
      return 1
    fi
  fi

  # What an earlier run started, taken up again only when it is still this user's and sound.
  local n="" xvfb_pid="" vnc_pid="" port=""
  ! _vs_private_file "$state" || read -r n xvfb_pid vnc_pid port <"$state" || true
  if ! _vs_private_file "$auth" || ! _vs_display_sound "$n" "$xvfb_pid" "$auth"; then
    # Its x11vnc, if still running, serves a screen that is no longer taken up.
    if _vs_own_process "$vnc_pid" x11vnc && _vs_has_args "$vnc_pid" -auth "$auth"; then
      _vs_end "$vnc_pid"
    fi
    vnc_pid=""
    rm -f -- "$state"
    local cookie
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    # One entry for any display (family wild, no address, no display number), as the server reads
    # it at start, before it has picked its display.
    local entry="ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie"
    if ! _vs_put_key "$auth" "$entry"; then
      echo "The virtual screen was not started: its key could not be written to $auth." >&2
      return 1
    fi
    # Both files are new and the folder is the user's alone, so the server opens them, not
    # something put in their place.
    if ! _vs_put "$display_file" || ! _vs_put "$xvfb_log"; then
      echo "The virtual screen was not started: files in $folder could not be written." >&2
      return 1
    fi
    Xvfb -displayfd 3 -auth "$auth" -screen 0 1280x800x24 -nolisten tcp \
      3>"$display_file" </dev/null >"$xvfb_log" 2>&1 &
    xvfb_pid=$!
    vermilo_xvfb_pid=$xvfb_pid vermilo_xvfb_started=1
    n=""
    local _
    for _ in $(seq "$vermilo_screen_wait_steps"); do
      # Xvfb writes the display's number, ended by a new line, once it accepts clients.
      IFS= read -r n <"$display_file" 2>/dev/null && break
      n=""
      _vs_alive "$xvfb_pid" || break
      sleep 0.1
    done
    rm -f -- "$display_file"
    if ! _vs_display_sound "$n" "$xvfb_pid" "$auth"; then
      _vs_end "$xvfb_pid"
      vermilo_xvfb_started=0
      echo "The virtual screen was not started: Xvfb did not come up as a screen of your own" \
        "(see $xvfb_log)." >&2
      return 1
    fi
  fi
  vermilo_display=$n
  vermilo_xvfb_pid=$xvfb_pid
  export DISPLAY=":$n" XAUTHORITY="$auth"

  # The port: the first one this x11vnc really holds on 127.0.0.1. Another account's listener
  # there, or on the wildcard, would take the viewer and its password instead.
  if [[ -n "$vnc_pid" ]] && ! _vs_vnc_sound "$vnc_pid" "$n" "$port" "$auth" "$password_file"; then
    if _vs_own_process "$vnc_pid" x11vnc && _vs_has_args "$vnc_pid" -auth "$auth"; then
      _vs_end "$vnc_pid"
    fi
    vnc_pid=""
  fi
  if [[ -z "$vnc_pid" ]]; then
    if ! _vs_put "$vnc_log"; then
      echo "The virtual screen is not served: $vnc_log could not be written." >&2
      if ((vermilo_xvfb_started == 1)); then
        _vs_end "$xvfb_pid"
        vermilo_xvfb_started=0
      fi
      return 1
    fi
    local last_port=$((first_port + 9))
    for ((port = first_port; port <= last_port; port++)); do
      x11vnc -display ":$n" -auth "$auth" -localhost -noipv6 -rfbport "$port" -forever -shared \
        -quiet -passwdfile "read:$password_file" -o "$vnc_log" </dev/null >/dev/null 2>&1 &
      vnc_pid=$!
      vermilo_vnc_pid=$vnc_pid
      local _
      for _ in $(seq "$vermilo_screen_wait_steps"); do
        _vs_vnc_sound "$vnc_pid" "$n" "$port" "$auth" "$password_file" && break 2
        _vs_alive "$vnc_pid" || break
        sleep 0.1
      done
      _vs_end "$vnc_pid"
      vnc_pid=""
    done
    if [[ -z "$vnc_pid" ]]; then
      echo "The virtual screen is not served: x11vnc could hold none of ports $first_port to" \
        "$last_port on 127.0.0.1 as its own; other programs listen there (see $vnc_log)." \
        "End one of them, or run this from a desktop." >&2
      if ((vermilo_xvfb_started == 1)); then
        _vs_end "$xvfb_pid"
        vermilo_xvfb_started=0
      fi
      return 1
    fi
    vermilo_vnc_started=1
  fi
  vermilo_vnc_pid=$vnc_pid
  vermilo_vnc_port=$port
  _vs_put "$state" echo "$n $xvfb_pid $vnc_pid $port" || true

  echo "No display found. Vermilo runs on a virtual screen, served by VNC on this machine only:"
  echo "  connect a VNC viewer to 127.0.0.1:$port with the password $password"
  echo "  (kept in $password_file; from elsewhere: ssh -L $port:127.0.0.1:$port <this host>)"
}

vermilo_virtual_screen_stop() {
  if ((${vermilo_vnc_started:-0} == 1)); then
    _vs_end "$vermilo_vnc_pid"
    vermilo_vnc_started=0
  fi
  if ((${vermilo_xvfb_started:-0} == 1)); then
    _vs_end "$vermilo_xvfb_pid"
    vermilo_xvfb_started=0
  fi
}
