#!/usr/bin/env bash
# Builds the program and starts it on the embedded demo installation (created on first run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh ketrova kv_templates
DEMO=${KETROVA_DEMO:-$HOME/.local/share/ketrova/demo}
bash scripts/make-demo.sh "$DEMO" "$PWD/build/db"
export KETROVA_DIRECTORIO="$DEMO"
exec ./build/app/ketrova "$@"
