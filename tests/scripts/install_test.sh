#!/usr/bin/env bash
# What the run command leaves on a user's machine: menu entries that validate and are never
# duplicated, and a diary that only its owner can read and that an install never replaces.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Menu entries, installed twice.
export XDG_DATA_HOME="$work/share"
"$root/scripts/install-desktop-entries.sh" "$work/Program folder" >/dev/null
"$root/scripts/install-desktop-entries.sh" "$work/Program folder" >/dev/null
entries=$(find "$XDG_DATA_HOME/applications" -name '*.desktop' | sort)
[[ $(echo "$entries" | wc -l) -eq 2 ]] || fail "expected two menu entries, found: $entries"
for entry in $entries; do desktop-file-validate "$entry" || fail "$entry does not validate"; done
grep -qx 'Name=eGlikaro' "$XDG_DATA_HOME/applications/eglikaro.desktop" || fail "entry name"
grep -qx "Exec=\"$work/Program folder/Vermilo\"" "$XDG_DATA_HOME/applications/eglikaro.desktop" \
  || fail "entry does not start the installed program"
grep -qx "Exec=\"$work/Program folder/author-card\"" \
  "$XDG_DATA_HOME/applications/eglikaro-author-card.desktop" || fail "author card entry"
for icon in eglikaro eglikaro-author-card; do
  grep -qx "Icon=$icon" "$XDG_DATA_HOME"/applications/*.desktop || fail "icon $icon not named"
  [[ -s "$XDG_DATA_HOME/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "icon $icon missing"
done

# The diary copied into a program folder is private, and an existing one stays as it is.
umask 022
echo "initial" >"$work/initial.mdb"
cmake -DSOURCE="$work/initial.mdb" -DDESTINATION="$work/folder/Vermilo_db.mdb" \
  -P "$root/cmake/copy_if_missing.cmake" >/dev/null
[[ $(stat -c %a "$work/folder/Vermilo_db.mdb") == 600 ]] || fail "new diary is not 0600"
echo "a person's diary" >"$work/folder/Vermilo_db.mdb"
echo "other" >"$work/initial.mdb"
cmake -DSOURCE="$work/initial.mdb" -DDESTINATION="$work/folder/Vermilo_db.mdb" \
  -P "$root/cmake/copy_if_missing.cmake" >/dev/null
[[ $(cat "$work/folder/Vermilo_db.mdb") == "a person's diary" ]] || fail "existing diary replaced"
echo "install checks passed"
