// The amounts rule of the counter receipt: proposed amount, forgiven cents, change, partial payments and the
// concept word, as a table of balances and money handed over.
#include <gtest/gtest.h>

#include "data/reglas_recibo.h"
#include "tests/support/decimal_prueba.h"

using kv::Decimal;
using kv::test::d;

namespace {

TEST(ReglasRecibo, MontosSegunLoEntregado) {
  struct Caso {
    const char* neto;
    const char* exedente;
    const char* recibido;
    const char* monto;
    const char* abono;
    const char* exedente_final;
    const char* cambio;
    bool cancela;
  } casos[] = {
      // the cents of the balance are forgiven when the whole pesos are handed over
      {"50000.75", "-0.75", "50000", "50000", "50000.75", "-0.75", "0", true},
      {"50000.75", "-0.75", "60000", "50000", "50000.75", "-0.75", "10000", true},
      {"50000.75", "-0.75", "50000.75", "50000", "50000.75", "-0.75", "0.75", true},
      // FV00000004 of the demo: 35,700.50 paid with 40,000 settles the invoice
      {"35700.50", "-0.50", "40000", "35700", "35700.50", "-0.50", "4300", true},
      // a partial payment applies exactly what was handed over, without forgiven cents
      {"50000.75", "-0.75", "20000", "20000", "20000", "0", "0", false},
      {"50000.75", "-0.75", "20000.50", "20000.50", "20000.50", "0", "0", false},
      {"50000.75", "-0.75", "49999.99", "49999.99", "49999.99", "0", "0", false},
      // a balance without cents
      {"47600", "0", "47600", "47600", "47600", "0", "0", true},
      {"47600", "0", "50000", "47600", "47600", "0", "2400", true},
      // a positive surplus: what covers the balance but not the surplus stays as surplus
      {"1000", "5", "1010", "1005", "1000", "5", "5", true},
      {"1000", "5", "1002", "1002", "1000", "2", "0", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.neto) + " / " + c.recibido);
    kv::MontosRecibo m = kv::montos_recibo(d(c.neto), d(c.exedente), d(c.recibido));
    EXPECT_EQ(m.monto, d(c.monto));
    EXPECT_EQ(m.abono, d(c.abono));
    EXPECT_EQ(m.exedente, d(c.exedente_final));
    EXPECT_EQ(m.cambio, d(c.cambio));
    EXPECT_EQ(m.cancela, c.cancela);
    // The receipt stays whole: its amount is what was applied plus the surplus.
    EXPECT_EQ(m.monto, m.abono + m.exedente);
  }
}

TEST(ReglasRecibo, LoQueSeProponeAlLeerLaFactura) {
  struct Caso {
    const char* neto;
    const char* monto;
    const char* exedente;
  } casos[] = {
      {"50000.75", "50000", "-0.75"},
      {"47600", "47600", "0"},
      {"1.50", "1", "-0.50"},
      // under one peso nothing is forgiven: the last cents of an invoice can still be collected
      {"0.50", "0.50", "0"},
      {"0.01", "0.01", "0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.neto);
    kv::MontosRecibo m = kv::montos_propuestos(d(c.neto));
    EXPECT_EQ(m.monto, d(c.monto));
    EXPECT_EQ(m.exedente, d(c.exedente));
    EXPECT_EQ(kv::exedente_propuesto(d(c.neto)), d(c.exedente));
    EXPECT_EQ(m.abono, d(c.neto));
    EXPECT_EQ(m.cambio, Decimal());
    EXPECT_TRUE(m.cancela);
  }
}

// What a receipt may take off an invoice besides the money, decided from what the stored rows leave and what the
// desk read: Ret. fuente, Ret. IVA, Ret. ICA, Ret. CREE and the discount.
TEST(ReglasRecibo, DeduccionesSegunLoQueQuedaEnLaFactura) {
  auto ded = [](std::initializer_list<const char*> v) {
    kv::Deducciones r;
    int k = 0;
    for (const char* x : v) r.valor[k++] = d(x);
    return r;
  };
  struct Caso {
    const char* nombre;
    kv::Deducciones pedidas;
    std::optional<kv::Deducciones> leidas;
    kv::Deducciones pendientes, aplicadas;
    bool reducidas;
    const char* rechazo;
  } casos[] = {
      {"nada tomado desde la lectura", ded({"5000", "0", "1932", "0", "0"}), ded({"5000", "0", "1932", "0", "0"}),
       ded({"5000", "0", "1932", "0", "0"}), ded({"5000", "0", "1932", "0", "0"}), false, ""},
      {"menos de lo leido", ded({"3000", "0", "0", "0", "0"}), ded({"5000", "0", "0", "0", "0"}),
       ded({"5000", "0", "0", "0", "0"}), ded({"3000", "0", "0", "0", "0"}), false, ""},
      {"otra caja tomo todo", ded({"5000", "0", "1932", "0", "4000"}), ded({"5000", "0", "1932", "0", "4000"}),
       ded({"0", "0", "0", "0", "0"}), ded({"0", "0", "0", "0", "0"}), true, ""},
      {"otra caja tomo una parte", ded({"5000", "0", "0", "0", "0"}), ded({"5000", "0", "0", "0", "0"}),
       ded({"1500", "0", "0", "0", "0"}), ded({"1500", "0", "0", "0", "0"}), true, ""},
      // a ledger whose withholding was taken twice leaves nothing, never less than nothing
      {"pendiente negativo", ded({"5000", "0", "0", "0", "0"}), ded({"5000", "0", "0", "0", "0"}),
       ded({"-5000", "0", "0", "0", "0"}), ded({"0", "0", "0", "0", "0"}), true, ""},
      {"sin lectura", ded({"5000", "0", "1932", "0", "0"}), std::nullopt, ded({"2000", "0", "1932", "0", "0"}),
       ded({"2000", "0", "1932", "0", "0"}), true, ""},
      // typed beyond what the invoice has pending: nothing would be left deductible but less than nothing
      {"tecleada sobre lo pendiente",
       ded({"1000.25", "0", "0", "0", "0"}),
       ded({"0", "0", "0", "0", "0"}),
       ded({"0", "0", "0", "0", "0"}),
       {},
       false,
       "Retención no válida: 1,000.25. La factura FV00000002 tiene 0.00 de Ret. fuente por aplicar."},
      {"descuento tecleado",
       ded({"0", "0", "0", "0", "10"}),
       ded({"0", "0", "0", "0", "0"}),
       ded({"0", "0", "0", "0", "0"}),
       {},
       false,
       "Descuento no válido: 10.00. La factura FV00000002 tiene 0.00 de Descuento financiero por aplicar."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto r = kv::deducciones_recibo(c.pedidas, c.leidas, c.pendientes, "FV00000002");
    EXPECT_EQ(r.rechazo.value_or(QString()).toStdString(), c.rechazo);
    if (r.rechazo) continue;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(r.aplicadas.valor[k], c.aplicadas.valor[k]) << k;
    EXPECT_EQ(r.reducidas, c.reducidas);
  }
  EXPECT_EQ(
      kv::deducciones_reducidas(ded({"5000", "0", "1932", "0", "0"}), ded({"0", "0", "1000", "0", "0"})).toStdString(),
      "Ret. fuente 0.00 de 5,000.00, Ret. ICA 1,000.00 de 1,932.00");
}

TEST(ReglasRecibo, ExcedenteNegativoSoloPerdonaLosCentavos) {
  struct Caso {
    const char* neto;
    const char* exedente;
    bool acepta;
  } casos[] = {
      {"50000.75", "-0.75", true},  {"50000.75", "-0.50", true},   {"50000.75", "0", true},   {"50000.75", "25", true},
      {"50000.75", "-0.76", false}, {"50000.75", "-49000", false}, {"47600", "-0.01", false},
  };
  for (const auto& c : casos) {
    auto error = kv::revise_exedente(d(c.neto), d(c.exedente));
    EXPECT_EQ(!error.has_value(), c.acepta) << c.neto << " " << c.exedente;
  }
  EXPECT_EQ(*kv::revise_exedente(d("50000.75"), d("-49000")),
            "Excedente no válido: -49,000.00. Solo se pueden perdonar los centavos del saldo de la factura: hasta "
            "-0.75.");
}

// F2 refuses every amount field as leaving it does: text that is not an amount, or a surplus that forgives more
// than the cents of the balance, whatever the field shows half-typed.
TEST(ReglasRecibo, F2RevisaCadaCampoDeMonto) {
  const QString cola = ". Escriba el valor en números, por ejemplo 50000.75";
  struct Caso {
    kv::TextosMontos textos;
    const char* neto;  // nullptr: no invoice read
    QString mensaje;   // empty: accepted
  } casos[] = {
      {{"50,000.00", "-0.75", {"0.00", "0.00", "0.00", "0.00"}}, "50000.75", ""},
      {{"60000", "", {"", "", "", ""}}, "50000.75", ""},
      {{"50000", "500", {"1,200.00", "0", "0", "0"}}, "50000.75", ""},
      {{"50000", "-49000", {}},
       "50000.75",
       "Excedente no válido: -49,000.00. Solo se pueden perdonar los centavos del saldo de la factura: hasta -0.75."},
      {{"50000", "-1", {}},
       "50000.75",
       "Excedente no válido: -1.00. Solo se pueden perdonar los centavos del saldo de la factura: hasta -0.75."},
      {{"50000", "abc", {}}, "50000.75", "Excedente no válido: abc" + cola},
      {{"50000", "1.2.3", {}}, "50000.75", "Excedente no válido: 1.2.3" + cola},
      {{"50000", "-", {}}, "50000.75", "Excedente no válido: -" + cola},
      {{"60.000,00", "-0.75", {}}, "50000.75", "Monto recibido no válido: 60.000,00" + cola},
      // a number below zero is told as such, not as text to type again
      {{"-5", "", {}}, "50000.75", "Monto recibido no válido: -5. El monto recibido no puede ser negativo."},
      // a withholding named by its caption
      {{"50000", "", {"", "", "1.2.3", ""}}, "50000.75", "Retención no válida en Ret. ICA: 1.2.3" + cola},
      {{"50000", "", {"", "", "", "-100"}},
       "50000.75",
       "Retención no válida en Ret. CREE: -100. Una retención no puede ser negativa."},
      {{"50000", "", {"-5,000.00", "", "", ""}},
       "50000.75",
       "Retención no válida en Ret. fuente: -5,000.00. Una retención no puede ser negativa."},
      {{"50000", "", {"", "abc", "", ""}}, "50000.75", "Retención no válida en Ret. IVA: abc" + cola},
      // a number of more whole digits than an amount holds is told the largest one, not how to type a number
      {{"1000000000000", "", {}},
       "50000.75",
       "Monto recibido no válido: 1000000000000. El valor más alto es 999,999,999,999.99."},
      {{"99,999,999,999,999.50", "", {}},
       "50000.75",
       "Monto recibido no válido: 99,999,999,999,999.50. El valor más alto es 999,999,999,999.99."},
      {{"50000", "", {"", "12345678901234", "", ""}},
       "50000.75",
       "Retención no válida en Ret. IVA: 12345678901234. El valor más alto es 999,999,999,999.99."},
      {{"50000", "-12345678901234", {}},
       "50000.75",
       "Excedente no válido: -12345678901234. El valor más alto es 999,999,999,999.99."},
      {{"999999999999.99", "", {}}, "50000.75", ""},
      // the first field in the order the cashier tabs through them
      {{"x", "y", {"z", "", "", ""}}, "50000.75", "Monto recibido no válido: x" + cola},
      // without an invoice there is no balance to forgive cents of, but text is still no amount
      {{"", "-5", {}}, nullptr, ""},
      {{"", "abc", {}}, nullptr, "Excedente no válido: abc" + cola},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE((c.textos.recibido + " / " + c.textos.exedente).toStdString());
    auto error = kv::revise_montos(c.textos, c.neto ? std::optional<Decimal>(d(c.neto)) : std::nullopt);
    EXPECT_EQ(error.value_or(QString()), c.mensaje);
  }
}

TEST(ReglasRecibo, ConceptoConElNumeroRellenado) {
  EXPECT_EQ(kv::concepto_recibo(true, "FV", "4"), "Cancela factura FV00000004");
  EXPECT_EQ(kv::concepto_recibo(false, "FV ", "00000004"), "Abono a factura FV00000004");
  EXPECT_EQ(kv::concepto_recibo(true, "FE01", "123456789012345678901234567890123456789012345678901").size(), 60);
}

}  // namespace
