#!/usr/bin/env bash
# Builds the control panel, the terminal front end and the simulator, then starts the control panel.
# Extra arguments go to the program (for example --demo to drive the built-in tester simulator).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --parallel "$(nproc)" --target brevanta-control-panel brevanta-cli brevanta-simulator
exec build/release/src/app/brevanta-control-panel "$@"
