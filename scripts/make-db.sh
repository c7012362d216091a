#!/usr/bin/env bash
# Builds one template database from SQL scripts, on the embedded engine.
#
#   make-db.sh [--base BASE.fdb] OUT.fdb SCRIPT.sql...
#
# Without --base a new database is created (dialect 3, ISO8859_1); with it,
# BASE.fdb is copied first. The scripts run in the order given, each with
# isql -bail: the first SQL error stops the build with the script's name and
# isql's message. The database is built under a temporary name beside OUT and
# renamed at the end, so an interrupted build never leaves a half template.
# Templates have forced writes off (test copies are thrown away);
# make-demo.sh turns them on in a real installation.
#
# Scripts are read as UTF-8 and stored as ISO8859_1.
# Environment: ISQL (default isql-fb), GFIX (default gfix).
set -euo pipefail

ISQL=${ISQL:-isql-fb}
GFIX=${GFIX:-gfix}

base=""
if [[ ${1:-} == --base ]]; then
  base=${2:?falta la base después de --base}
  shift 2
fi
out=${1:?uso: make-db.sh [--base BASE.fdb] SALIDA.fdb SCRIPT.sql...}
shift

for tool in "$ISQL" "$GFIX"; do
  command -v "$tool" >/dev/null || { echo "make-db: no se encontró $tool" >&2; exit 1; }
done

out_dir=$(dirname -- "$out")
mkdir -p -- "$out_dir"
out_dir=$(cd -- "$out_dir" && pwd)
out="$out_dir/$(basename -- "$out")"
tmp="$out_dir/.$(basename -- "$out").$$.tmp"
log="$tmp.log"

cleanup() { rm -f -- "$tmp" "$log" "$tmp.create.sql"; }
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A bare path opens the database in-process; the user name only sets the owner.
run_isql() {
  "$ISQL" -q -bail -ch UTF8 -user SYSDBA "$@" >"$log" 2>&1
  local rc=$?
  # isql reports errors as "Statement failed" even where its exit code would not
  if [[ $rc -ne 0 ]] || grep -q -e 'Statement failed' -e 'SQLSTATE' "$log"; then
    return 1
  fi
}

# Forced writes off: one sync per statement would make the build slow.
set_async() {
  if ! "$GFIX" -write async -user SYSDBA "$tmp" >"$log" 2>&1; then
    echo "make-db: $GFIX falló" >&2
    cat "$log" >&2
    exit 1
  fi
}

rm -f -- "$tmp"
if [[ -n $base ]]; then
  cp -- "$base" "$tmp"
else
  sql_path=${tmp//\'/\'\'}
  create_sql="$tmp.create.sql"
  printf "CREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET ISO8859_1;\n" \
    "$sql_path" >"$create_sql"
  if ! run_isql -i "$create_sql"; then
    rm -f -- "$create_sql"
    echo "make-db: no se pudo crear $out" >&2
    cat "$log" >&2
    exit 1
  fi
  rm -f -- "$create_sql"
  set_async
fi

for script in "$@"; do
  if ! run_isql -i "$script" "$tmp"; then
    echo "make-db: error en $script" >&2
    cat "$log" >&2
    exit 1
  fi
done

mv -f -- "$tmp" "$out"
