#!/usr/bin/env bash
# scripts/run-wasm when a file the program wrote cannot be written back: one
# line on standard error, status 1, and the input as it was. The write fails
# by a limit on a file's size (its signal ignored, so that the write returns
# EFBIG), which the coded file of 4000 characters passes.
#   web/write_back_test.sh RUN_WASM
set -u
run_wasm=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 2
for i in $(seq 40); do printf '%s\r\n' "$(printf 'AB%.0s' $(seq 50))"; done >x.txt
cp x.txt expected.txt
err=$( (trap '' XFSZ; ulimit -f 4; printf 'x\nout\n\n' | "$run_wasm" huffman_coder >/dev/null) 2>&1 )
status=$?
failed=0
if [ "$status" != 1 ]; then echo "status $status, not 1"; failed=1; fi
if ! printf '%s\n' "$err" | grep -qx 'run-wasm: cannot write back out.txt: EFBIG: file too large, write'; then
  echo "standard error, not the one line expected:"; printf '%s\n' "$err"; failed=1
fi
if ! cmp -s x.txt expected.txt; then echo "the input was changed"; failed=1; fi
[ "$failed" = 0 ] && echo "run-wasm reports a failed write-back in one line with status 1"
exit "$failed"
