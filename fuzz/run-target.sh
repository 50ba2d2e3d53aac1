#!/usr/bin/env bash
# Runs one fuzz target on a copy of its seed corpus: run-target.sh <program> <seeds> <artifacts> [libFuzzer flags]
set -euo pipefail
program=$1 seeds=$2 artifacts=$3
shift 3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$seeds/." "$work/"
mkdir -p "$artifacts"
# A crash leaves its input in the artifacts folder, named after the target.
"$program" -artifact_prefix="$artifacts/$(basename "$program")-" "$@" "$work"
