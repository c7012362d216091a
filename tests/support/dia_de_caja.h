// A busy register's history for the cash count: a day of receipts at register 1 (cash, every tenth with a cheque
// and cash, each paying part of one of the demo's first four invoices) after ordinary days at registers 1 and 2
// (cash receipts paying part of four other invoices, a cash deposit to the bank and a cash expense each day). The
// database's own triggers number the receipts, write the receivables ledger and keep the cheques in the register,
// as for receipts stored at the counter. Shared by the cash count's benchmark and its tests.
#pragma once

#include "data/decimal.h"
#include "data/fb.h"

namespace kv::test {

struct DiasDeCaja {
  int dias_anteriores = 30;
  int recibos_por_dia = 500;  // at each of the two registers
  int recibos_del_dia = 5000;
};

// Writes the days on the demo company of `a`; throws when the rows are not what they should be.
void llene_dias_de_caja(Attachment& a, const DiasDeCaja& dias);

// The opening cash of register 1 on the day: every day before took its receipts of 20, less a deposit of four
// fifths of them and an expense of 500.
Decimal efectivo_antes_del_dia(const DiasDeCaja& dias);

}  // namespace kv::test
