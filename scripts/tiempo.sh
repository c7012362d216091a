# Sourced by scripts/test.sh and scripts/medir_compilacion.sh.
# cpu_hijos sets CPU to the processor time (user and system, whole seconds) of the commands the calling shell ran
# and waited for so far: a figure a busy machine changes less than the wall clock's. Call it in the shell itself,
# never in $(...), whose subshell has waited for nothing.
cpu_hijos() {
  local f
  f=$(mktemp)
  times >"$f"
  CPU=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$f")
  rm -f -- "$f"
}
