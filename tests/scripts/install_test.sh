#!/usr/bin/env bash
# What the run command leaves on a user's machine: menu entries that validate and are never
# duplicated, a diary that only its owner can read and that an install never replaces, and the
# meters' udev rule, installed once and without failing where udev does not run.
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
# The meters' udev rule, into a stand-in rules folder, with a stand-in udevadm that notes its calls.
rules="$work/rules.d"
mkdir -p "$rules" "$work/bin"
cat >"$work/bin/udevadm" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$UDEVADM_CALLS"
[[ -z "${UDEVADM_FAILS:-}" ]]
FAKE
chmod +x "$work/bin/udevadm"
export UDEVADM_CALLS="$work/udevadm-calls"
install_rule() { PATH="$work/bin:$PATH" VERMILO_UDEV_RULES_DIR="$1" "$root/scripts/install-meter-rule.sh"; }
out=$(install_rule "$rules" 2>&1) || fail "rule install failed: $out"
cmp -s "$root/scripts/70-vermilo-meters.rules" "$rules/70-vermilo-meters.rules" || fail "rule not installed"
[[ $(stat -c %a "$rules/70-vermilo-meters.rules") == 644 ]] || fail "rule is not 0644"
grep -qx 'control --reload' "$UDEVADM_CALLS" || fail "udev rules not reloaded"
grep -q '^trigger ' "$UDEVADM_CALLS" || fail "plugged meters not told"
: >"$UDEVADM_CALLS"
out=$(install_rule "$rules" 2>&1) || fail "second rule install failed: $out"
[[ -z "$out" && ! -s "$UDEVADM_CALLS" ]] || fail "second install did something: $out"
# A udev that does not run (a container) refuses the reload; the rule stays and the run goes on.
rm "$rules/70-vermilo-meters.rules"
: >"$UDEVADM_CALLS"
out=$(UDEVADM_FAILS=1 install_rule "$rules" 2>&1) || fail "a refused reload failed the run: $out"
[[ -f "$rules/70-vermilo-meters.rules" ]] || fail "rule not installed beside a refused reload"
grep -qx 'control --reload' "$UDEVADM_CALLS" || fail "reload not tried"
! grep -q '^trigger ' "$UDEVADM_CALLS" || fail "triggered after a refused reload"
# No udev at all: nothing is made, nothing said.
out=$(install_rule "$work/no-udev/rules.d" 2>&1) || fail "rule install without udev failed: $out"
[[ -z "$out" && ! -e "$work/no-udev" ]] || fail "rule install without udev did something: $out"
# Every rule tags its device for the person at the desk; udev skips a malformed line.
rule_lines=$(grep -v '^#' "$root/scripts/70-vermilo-meters.rules" | grep -c .)
tagged=$(grep -cE '^SUBSYSTEM=="(hidraw|tty)", ATTRS\{idVendor\}=="[0-9a-f]{4}", ATTRS\{idProduct\}=="[0-9a-f]{4}(\|[0-9a-f]{4})*", TAG\+="uaccess"$' \
  "$root/scripts/70-vermilo-meters.rules")
[[ $rule_lines -eq $tagged && $tagged -gt 0 ]] || fail "$tagged of $rule_lines rule lines are well formed"
echo "install checks passed"
