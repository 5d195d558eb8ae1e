#!/usr/bin/env bash
# Runs the end-to-end suite under Wine: quivo.exe with the suite's pages on the engine runtime,
# on the virtual display, one test file after another (one profile folder, one engine at a time).
# Usage: run_suite.sh <quivo.exe> <window_driver.exe> <engine runtime folder> [test files]
set -uo pipefail
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display || exit 1
quivo_prepare_prefix
if [ ! -f "$3/EBWebView/x64/EmbeddedBrowserWebView.dll" ]; then
    echo "no engine runtime in $3" >&2
    exit 1
fi
# The window's caption in the suite's screenshots, for the time of the run.
quivo_frames_by_wine
trap quivo_frames_by_window_manager EXIT
export QUIVO_E2E_EXE=$1 QUIVO_E2E_DRIVER=$2 QUIVO_E2E_RUNTIME=$3
cd "$root"
timeout 330 node tests/e2e/run_suite.mjs "${@:4}"
