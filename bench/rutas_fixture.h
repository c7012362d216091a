// The set-up the e-invoice route benchmarks share: an installation that trusts the test CA, logged in as
// CAJERO, with VAT-rate code 1 at 19 % (a code the print rows carry per-code columns for) and one invoice of
// kLineasRutas lines over six articles; and the submission of that invoice as the print window hands it over.
//   static auto e = kv::bench::entorno_rutas({.id = 910, .numero = "00001500", .columnas = ", FACT_ADICIONAL",
//                                             .valores = {50}});
//   kv::fe::Envio x = kv::bench::envio_rutas(*e, factura, "cuenta", "token");
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

#include "einvoice/envio.h"
#include "tests/support/entorno.h"

namespace kv::bench {

inline constexpr int kLineasRutas = 200;

struct FacturaRutas {
  long long id = 0;
  const char* numero = "";
  // Further columns of FACTURAS (", FACT_EXTRA, FACT_OBS") and their values.
  const char* columnas = "";
  QVariantList valores;
  // A further column of FACTURAS_DETALLE and its value for line i (1 to kLineasRutas).
  const char* columna_linea = nullptr;
  std::function<QVariant(int)> valor_linea;
};

std::unique_ptr<kv::test::Entorno> entorno_rutas(const FacturaRutas& f);

// The invoice's submission, its row read, with the provider's user and password; messages go nowhere.
kv::fe::Envio envio_rutas(kv::test::Entorno& e, const FacturaRutas& f, const QString& usuario, const QString& clave);

}  // namespace kv::bench
