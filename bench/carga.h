// What main() needs of the load benchmarks (carga_bench.cpp, prefijo_bench.cpp): the desks they start as child
// processes of this program, and the end of the run, which frees their installation and reports whether a check of
// the stored rows failed.
#pragma once

namespace kv::bench {

// True when this process was started as a desk of a load benchmark.
bool es_caja_de_carga();
// Runs the desk (log-in, its receipts, its report) and returns the process's exit code.
int caja_de_carga();

// Removes the installation the load benchmarks made. True when some check found a fault (a duplicate or missing
// number, a receipt without its balanced voucher, an invoice paid beyond its balance, an engine message shown to
// a cashier): the program then exits non-zero, whatever the times.
bool terminar_carga();

// The same for the prefix's load benchmark (prefijo_bench.cpp): true when this process was started as one of its
// desks, and the desk's run (log-in, its vouchers, its report), whose result is the process's exit code.
bool es_equipo_de_prefijo();
int equipo_de_prefijo();

}  // namespace kv::bench
