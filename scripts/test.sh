#!/usr/bin/env bash
# Installs what is needed, builds the test build (warnings as errors, ASan and UBSan) and runs
# every test offscreen through CTest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVERMILO_STRICT=ON -DVERMILO_BUILD_TESTS=ON >/dev/null
# Qt's moc step can miss Q_OBJECT headers added since the last build; making it look again
# costs a few seconds and nothing when nothing changed.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
