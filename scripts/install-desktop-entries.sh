#!/usr/bin/env bash
# Tells the desktop about an installed Vermilo: a menu entry for the diary ("eGlikaro") and one
# for the author card, with their icons in the XDG icon folders. Installing again replaces the
# same files, so entries are never duplicated.
#   install-desktop-entries.sh <program folder>
# Honours XDG_DATA_HOME (default ~/.local/share).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program_folder=$1
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
applications="$data_home/applications"
icons="$data_home/icons/hicolor/scalable/apps"
mkdir -p "$applications" "$icons"

install -m 644 "$root/app/icons/eglikaro.svg" "$icons/eglikaro.svg"
install -m 644 "$root/authorcard/author-card.svg" "$icons/eglikaro-author-card.svg"

# Exec takes a quoted path: a program folder with blanks still starts.
exec_path() { printf '"%s"' "${1//\"/\\\"}"; }

# Each entry is written and validated in a private folder first, then moved into place whole.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

write_entry() { # file name comment exec icon categories
  local temporary="$work/$1"
  cat >"$temporary" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.0
Name=$2
Comment=$3
Exec=$4
Path=$program_folder
Icon=$5
Terminal=false
Categories=$6
ENTRY
  chmod 644 "$temporary"
  desktop-file-validate "$temporary"
  mv -f "$temporary" "$applications/$1"
}

write_entry eglikaro.desktop "eGlikaro" "Dzienniczek pomiarów glukozy" \
  "$(exec_path "$program_folder/Vermilo")" eglikaro "Science;MedicalSoftware;"
write_entry eglikaro-author-card.desktop "eGlikaro - wizytówka autora" "Wizytówka autora programu" \
  "$(exec_path "$program_folder/author-card")" eglikaro-author-card "Office;ContactManagement;"

command -v update-desktop-database >/dev/null && update-desktop-database -q "$applications" || true
echo "Menu entries written to $applications"
