// Storing a counter receipt without its window (Tfdmcja::grabar_recibo_caja) on the demo company: everything F2
// changes happens in one transaction — the receipt, its lines, the invoice's payment forms and received amount,
// and the voucher in both books — so a failure at any step leaves nothing, and a refusal says why.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <future>
#include <thread>

#include "data/contabilizacion.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"

using kv::Decimal;
using kv::test::d;
using kv::test::Entorno;
using kv::test::LineaPago;
using kv::test::ReciboCajaPrueba;

namespace {

class ReciboCaja : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
  }
  void TearDown() override {
    for (auto& h : hilos) h.join();
  }

  QVariant uno(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, sql, p); }
  int contar(const QString& sql, const QVariantList& p = {}) { return uno(sql, p).toInt(); }
  Decimal valor(const QString& sql, const QVariantList& p = {}) { return kv::decimal_de(uno(sql, p)); }

  // Everything a receipt's F2 may change, to compare "nothing happened" before and after.
  QStringList huella() {
    QStringList h;
    for (const char* sql : {"SELECT COUNT(*) FROM RECIBOS_CAJA", "SELECT COUNT(*) FROM RECIBOS_CAJA_PAGO",
                            "SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE", "SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO",
                            "SELECT LIST(FACT_ID || ':' || FACT_RECIBIDO) FROM FACTURAS",
                            "SELECT COUNT(*) FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOMOV = 61",
                            "SELECT COUNT(*) FROM CONTABILIZACION", "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO",
                            "SELECT COUNT(*) FROM ERRORES", "SELECT COUNT(*) FROM DOCUMENTOS_PAGO_CAJA",
                            "SELECT LIST(PREF_PRE || ':' || PREF_ACTUAL) FROM PREFIJOS WHERE TIDO_COD = 61",
                            "SELECT LIST(PRCO_PREF || ':' || PREF_NUMERO) FROM PREFIJOS_CONTA"})
      h << kv::texto_valor(uno(sql));
    return h;
  }

  // The receipt and its voucher as F2 must leave them: one voucher per book, each balanced.
  void espere_completo(int id) {
    ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}), 1);
    int enco =
        contar("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id});
    ASSERT_GT(enco, 0) << e.dialogos.textos().join(" | ").toStdString();
    for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
      auto f = kv::filas(
          e.dm->Ketrova,
          QString("SELECT SUM(CODE_DEBITO), SUM(CODE_CREDITO), COUNT(*) FROM %1 WHERE ENCO_CONSEC = ?").arg(tabla),
          {enco});
      EXPECT_GT(f[0][2].toInt(), 1) << tabla;
      EXPECT_EQ(kv::decimal_de(f[0][0]), kv::decimal_de(f[0][1])) << tabla;
    }
  }

  // Another desk, on its own connection and thread: stores a receipt of prefix 'prefijo' (paying 'factura' in
  // full when given) and holds its transaction open for a moment before committing, so that this desk meets its
  // locks for 'retener_ms'. Returns once the other desk holds them.
  void otra_caja(const QString& prefijo, int factura = 0, int retener_ms = 300) {
    if (!otra.conectado()) otra.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
    std::promise<void> tomado;
    auto listo = tomado.get_future();
    hilos.emplace_back([this, prefijo, factura, retener_ms, &tomado] {
      kv::Transaction t(otra);
      int id = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_RECICAJA").toInt();
      Decimal saldo;
      if (factura) {
        kv::ejecutar(t, "UPDATE FACTURAS SET FACT_RECIBIDO = 0 WHERE FACT_ID = ?", {factura});
        saldo = kv::decimal_de(kv::valor_unico(t, "SELECT BRUTO FROM SALDO_MOVCLI(31, ?, NULL)", {factura}));
      }
      kv::ejecutar(t,
                   "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA, "
                   "RECA_MONTO, TERC_NIT, COBR_COD, RECA_ANULADO) VALUES (?, 2, 61, ?, (SELECT PREF_ACTUAL FROM "
                   "PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = ?), 'N', CURRENT_DATE, ?, "
                   "COALESCE((SELECT TERC_NIT FROM FACTURAS WHERE FACT_ID = ?), '222222222222'), 1, 'N')",
                   {id, prefijo, prefijo, QVariant::fromValue(saldo), factura});
      if (factura)
        kv::ejecutar(t,
                     "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_ABONO) "
                     "VALUES (?, 1, 31, ?, ?)",
                     {id, factura, QVariant::fromValue(saldo)});
      tomado.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(retener_ms));
      t.commit();
    });
    listo.wait();
  }

  // No message the cashier saw, nor the status bar, carries the engine's own words about locks.
  void sin_error_crudo() {
    QStringList vistos = e.dialogos.textos();
    vistos << fdm->barra()->texto();
    for (const auto& t : vistos)
      for (const char* crudo : {"deadlock", "conflict", "concurrent", "lock"})
        EXPECT_FALSE(t.contains(crudo, Qt::CaseInsensitive)) << t.toStdString();
  }

  Entorno e;
  kv::Attachment otra;
  std::vector<std::thread> hilos;
};

// FV00000004 of the demo, balance 35,700.50, paid with 40,000: the cents are forgiven, the invoice is settled.
TEST_F(ReciboCaja, PagoTotalConCentavosGuardaTodoEnUnaTransaccion) {
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  r.entregar(d("40000"));
  int id = r.grabar();

  espere_completo(id);
  auto f = kv::filas(
      e.dm->Ketrova,
      "SELECT RECA_NUMERO, RECA_MONTO, RECA_EXEDENTE, RECA_CONC, NUMOK FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id});
  EXPECT_EQ(f[0][0].toString(), "000001");
  EXPECT_EQ(kv::decimal_de(f[0][1]), d("35700"));
  EXPECT_EQ(kv::decimal_de(f[0][2]), d("-0.50"));
  EXPECT_EQ(f[0][3].toString(), "Cancela factura FV00000004");
  EXPECT_EQ(f[0][4].toString(), "S");
  EXPECT_EQ(valor("SELECT RCDE_ABONO FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = ?", {id}), d("35700.50"));
  EXPECT_EQ(valor("SELECT FACT_RECIBIDO FROM FACTURAS WHERE FACT_ID = 4"), d("40000"));
  EXPECT_EQ(valor("SELECT FCNP_MONTO FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 4 AND FCNP_ITEM = 1"), d("35700"));
  EXPECT_EQ(valor("SELECT SALDO FROM SALDO_DOC_CARTERA(31, 4, NULL, 1)"), Decimal());
  EXPECT_EQ(uno("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = 'RC'").toString(), "000002");
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(r.recibo->cambios_pendientes(), 0);
  EXPECT_FALSE(e.dm->revisar_contabilizacion);

  // F2 again on the stored receipt stores nothing more.
  const QStringList despues = huella();
  EXPECT_THROW(r.grabar(), kv::Abortar);
  EXPECT_EQ(huella(), despues);
}

// The window's line counter never reuses a number (6, 8, 9 after a few edits); a paid document read twice was
// line 2. Stored, they are 1, 2, ... in the order the cashier sees them, and so are the invoice's payment forms.
TEST_F(ReciboCaja, LineasSeGuardanNumeradasDesdeUno) {
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000002"));
  r.entregar(d("20000"));
  r.lineas({{1, d("10000")}});
  r.lineas({{1, d("10000")}, {2, d("10000"), "07", "123456", "0001"}});
  r.detalle->primero();
  r.detalle->editar();
  r.detalle->set_valor("RCDE_ITEM", 2);
  r.detalle->grabar();
  ASSERT_GT(r.pagos->valor(0, "RCPA_ITEM").toInt(), 1);
  int id = r.grabar();

  auto items = [&](const QString& sql) {
    QStringList l;
    for (const auto& f : kv::filas(e.dm->Ketrova, sql, {id})) l << f[0].toString();
    return l.join(",");
  };
  EXPECT_EQ(items("SELECT RCPA_ITEM FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = ? ORDER BY RCPA_ITEM"), "1,2");
  EXPECT_EQ(items("SELECT RCDE_ITEM FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = ?"), "1");
  EXPECT_EQ(items("SELECT FCNP_ITEM || ':' || FOPA_ID FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 2 AND ? > 0 "
                  "ORDER BY FCNP_ITEM"),
            "1:1,2:2");
  espere_completo(id);

  // A second receipt on the same invoice leaves its payment forms as they are.
  ReciboCajaPrueba s;
  ASSERT_TRUE(s.factura("FV", "00000002"));
  espere_completo(s.grabar());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 2"), 2);
}

// The receipt's number is taken at the end of the store, after its rows are written: what carries the number
// carries the one it took (the window, the voucher, the card deposit the database makes for a card payment), no
// row keeps the number it had while it waited, and its audit records one insert. A number the receipt already
// had confirmed is stored as it stands, and the counter does not move.
TEST_F(ReciboCaja, ElNumeroTomadoAlFinalLlegaATodoLoQueLoLleva) {
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000002"));
  r.entregar(d("20000"));
  r.lineas({{1, d("10000")}, {3, d("10000"), "07", "123456", "0001"}});
  int id = r.grabar();
  espere_completo(id);
  EXPECT_EQ(uno("SELECT RECA_NUMERO || NUMOK FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(), "000001S");
  EXPECT_EQ(r.recibo->texto("RECA_NUMERO"), "000001");
  EXPECT_EQ(r.recibo->texto("NUMOK"), "N");
  EXPECT_EQ(uno("SELECT ENCO_REFER FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id})
                .toString()
                .trimmed(),
            "000001");
  EXPECT_EQ(uno("SELECT C.COTA_CONC FROM CONSIGNA_TARJETAS C JOIN CONSIGNA_TARJETAS_DET D ON D.COTA_ID = C.COTA_ID "
                "WHERE D.RECA_ID = ?",
                {id})
                .toString(),
            "TARJETA VISA recibo RC000001");
  // Nothing keeps a provisional number: not the receipt's entry and voucher, nor the deposit and its voucher, and
  // each voucher took a number of its own prefix.
  for (const char* sql :
       {"SELECT COUNT(*) FROM CONTABILIZACION_DET WHERE CNDE_DOCNUMERO STARTING WITH '~' OR CNDE_REF CONTAINING '~' "
        "OR CNDE_CONC CONTAINING '~'",
        "SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_NUMREF CONTAINING '~' OR CNTB_REF CONTAINING '~' "
        "OR CNTB_CONCEPTO CONTAINING '~' OR CNTB_NUMERO CONTAINING '~'",
        "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_NUMERO CONTAINING '~' OR ENCO_REFER CONTAINING '~' "
        "OR ENCO_CONCEPTO CONTAINING '~'",
        "SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE CODE_REFER CONTAINING '~' OR CODE_CONCEPTO CONTAINING '~'",
        "SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE CODE_REFER CONTAINING '~' OR CODE_CONCEPTO CONTAINING '~'",
        "SELECT COUNT(*) FROM ERRORES WHERE ERRO_CADENA CONTAINING '~'"})
    EXPECT_EQ(contar(sql), 0) << sql;
  EXPECT_EQ(
      uno("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id}).toString(),
      "000001");
  // The entries were written for the vouchers alone: once posted, none of them is kept.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF IN (61, 64)"), 0);
  EXPECT_EQ(uno("SELECT E.ENCO_CONCEPTO FROM COMPROBANTE_ENCABEZADO E JOIN CONSIGNA_TARJETAS_DET D "
                "ON D.COTA_ID = E.ENCO_IDREF WHERE E.ENCO_TIPOREF = 64 AND D.RECA_ID = ?",
                {id})
                .toString(),
            "TARJETA VISA recibo RC000001");
  EXPECT_EQ(uno("SELECT LIST(AUDI_OPER) FROM AUDITORIA WHERE TIDO_COD = 61 AND AUDI_IDDOC = ?", {id}).toString(), "I");
  // The card deposit took its number at the end too, from its counter, and its audit records one insert.
  EXPECT_EQ(uno("SELECT C.COTA_NUMERO || C.NUMOK || (SELECT LIST(A.AUDI_OPER) FROM AUDITORIA A WHERE A.TIDO_COD = 64 "
                "AND A.AUDI_IDDOC = C.COTA_ID) FROM CONSIGNA_TARJETAS C JOIN CONSIGNA_TARJETAS_DET D "
                "ON D.COTA_ID = C.COTA_ID WHERE D.RECA_ID = ?",
                {id})
                .toString(),
            "000001SI");
  EXPECT_EQ(uno("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 64 AND PREF_PRE = '0000'").toString(), "000002");
  EXPECT_EQ(uno("SELECT E.ENCO_REFER FROM COMPROBANTE_ENCABEZADO E JOIN CONSIGNA_TARJETAS_DET D "
                "ON D.COTA_ID = E.ENCO_IDREF WHERE E.ENCO_TIPOREF = 64 AND D.RECA_ID = ?",
                {id})
                .toString()
                .trimmed(),
            "000001");
  EXPECT_EQ(uno("SELECT LIST(A.AUDI_OPER) FROM AUDITORIA A JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = "
                "A.AUDI_IDDOC WHERE A.TIDO_COD = 1 AND E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = ?",
                {id})
                .toString(),
            "I");

  ReciboCajaPrueba s;
  ASSERT_TRUE(s.factura("FV", "00000004"));
  s.recibo->editar();
  s.recibo->set_valor("RECA_NUMERO", "000500");
  s.recibo->set_valor("NUMOK", "S");
  s.recibo->grabar();
  id = s.grabar();
  espere_completo(id);
  EXPECT_EQ(uno("SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(), "000500");
  EXPECT_EQ(uno("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = 'RC'").toString(), "000002");
}

// Receipts stored by other windows take their number on insert, and one written waiting for it ('P') takes it
// when NUMOK is set, by the same rule: the prefix's next free number (a number already used is skipped and the
// counter moves past it), or the number given on a prefix that does not number by itself or has no counter.
TEST_F(ReciboCaja, NumeroDeUnReciboInsertadoPorOtraVentana) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE PREFIJOS SET PREF_AUTO = 'N' WHERE TIDO_COD = 61 AND PREF_PRE = 'RCA'");
  auto insertar = [&](const QString& prefijo, const QString& numero, const QString& numok) {
    const int id = kv::valor_unico(e.dm->Ketrova, "EXECUTE PROCEDURE CAMBIE_ID_RECICAJA").toInt();
    kv::Transaction t(e.dm->Ketrova);
    kv::ejecutar(t,
                 "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA, "
                 "TERC_NIT, COBR_COD) VALUES (?, 1, 61, ?, ?, ?, CURRENT_DATE, '222222222222', 1)",
                 {id, prefijo, numero, numok});
    if (numok == "P") {
      EXPECT_EQ(kv::valor_unico(t, "SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(),
                "~" + QString::number(id, 36).toUpper());
      kv::ejecutar(t, "UPDATE RECIBOS_CAJA SET NUMOK = 'N', RECA_NUMERO = ? WHERE RECA_ID = ?", {numero, id});
    }
    t.commit();
    return uno("SELECT RECA_NUMERO || ' ' || COALESCE((SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND "
               "PREF_PRE = ?), '') "
               "FROM RECIBOS_CAJA WHERE RECA_ID = ?",
               {prefijo, id})
        .toString();
  };
  struct Caso {
    const char *prefijo, *numero, *numok, *queda;  // number stored and counter after
  } casos[] = {
      {"RC", "", "N", "000001 000002"},
      {"RC", "000003", "S", "000003 000002"},  // confirmed elsewhere: kept, the counter does not move
      {"RC", "000002", "N", "000002 000003"},
      {"RC", "", "N", "000004 000005"},  // 000003 is used: skipped
      {"RCA", "000777", "N", "000777 000001"},
      {"RCA", "000001", "N", "000001 000002"},
      {"RC", "000900", "P", "000005 000006"},
      {"RZ9", "000123", "P", "000123 "},  // no counter for the prefix
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.prefijo) + " " + c.numero);
    EXPECT_EQ(insertar(c.prefijo, c.numero, c.numok), c.queda);
  }
}

// The provisional number of a document being stored is its key in base 36 after '~': never a real number (digits),
// never the same for two keys, and short enough for every number column (8 characters for the largest key).
TEST_F(ReciboCaja, NumeroProvisionalUnicoYCorto) {
  struct Caso {
    qint64 clave;
    const char* numero;
  } casos[] = {{0, "~0"}, {35, "~Z"}, {36, "~10"}, {1000000, "~LFLS"}, {2147483647, "~ZIK0ZJ"}};
  for (const auto& c : casos)
    EXPECT_EQ(uno("SELECT NUMERO_PROVISIONAL(?) FROM RDB$DATABASE", {c.clave}).toString(), c.numero) << c.clave;
}

// The counters of the receipt's prefix and of its voucher prefix are free while the receipt, its lines, its
// payments and its voucher are written: another desk takes and gives them back at once. Only the last statement
// before the commit takes them.
TEST_F(ReciboCaja, LosContadoresSeTomanSoloAlFinal) {
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000002"));
  r.entregar(d("20000"));
  r.lineas({{1, d("10000")}, {3, d("10000"), "07", "123456", "0001"}});
  otra.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  std::promise<void> libres;
  auto listo = libres.get_future();
  bool esperando = true;
  fdmcja->antes_de_paso = [&](const char* p) {
    if (QString(p) != "numero" || !hilos.empty()) return;
    hilos.emplace_back([this, &libres] {
      try {
        kv::Transaction t(otra);
        kv::ejecutar(t, "UPDATE PREFIJOS SET PREF_ACTUAL = PREF_ACTUAL WHERE TIDO_COD = 61 AND PREF_PRE = 'RC'");
        kv::ejecutar(t,
                     "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = 'RC' AND PRCO_PREF = 'RC'");
        t.rollback();
        libres.set_value();
      } catch (const std::exception&) {
        libres.set_value();  // met this desk's lock once it committed: the wait below has already failed
      }
    });
    esperando = listo.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
  };
  const int id = r.grabar();
  EXPECT_FALSE(esperando) << "otra caja esperó por un contador que este recibo tenía tomado";
  espere_completo(id);
  EXPECT_EQ(uno("SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(), "000001");
  EXPECT_EQ(
      uno("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id}).toString(),
      "000001");
}

TEST_F(ReciboCaja, RechazosNoGuardanNada) {
  struct Caso {
    const char* nombre;
    std::function<void(ReciboCajaPrueba&)> prepara;
    const char* mensaje;
  };
  auto poner = [](kv::ClientDataSet* ds, const char* campo, const QVariant& v) {
    ds->primero();
    ds->editar();
    ds->set_valor(campo, v);
    ds->grabar();
  };
  const Caso casos[] = {
      {"monto cero", [&](ReciboCajaPrueba& r) { poner(r.recibo, "RECA_MONTO", QVariant::fromValue(Decimal())); },
       "El monto del recibo no puede ser cero."},
      {"sin tercero", [&](ReciboCajaPrueba& r) { poner(r.recibo, "TERC_NIT", QVariant()); },
       "Debe indicar un tercero para el recibo."},
      {"sin cobrador", [&](ReciboCajaPrueba& r) { poner(r.recibo, "COBR_COD", QVariant()); },
       "Debe indicar un Cobrador para el recibo."},
      // -49,000 on 50,000.75 would store a receipt of 1,000.75 that closes the invoice.
      {"excedente mayor que los centavos",
       [&](ReciboCajaPrueba& r) {
         poner(r.recibo, "RECA_EXEDENTE", QVariant::fromValue(d("-49000")));
         poner(r.recibo, "RECA_MONTO", QVariant::fromValue(d("1000.75")));
         r.lineas({{1, d("1000.75")}});
       },
       "Excedente no válido: -49,000.00"},
      {"centavos perdonados en un abono",
       [&](ReciboCajaPrueba& r) {
         r.entregar(d("20000.50"));
         poner(r.recibo, "RECA_EXEDENTE", QVariant::fromValue(d("-0.50")));
         r.lineas({{1, d("20000")}});
       },
       "Solo se perdonan los centavos cuando se paga toda la factura."},
      {"lineas que no suman",
       [&](ReciboCajaPrueba& r) {
         r.lineas({{1, d("30000")}, {1, d("10000")}});
       },
       "La suma de las formas de pago debe ser igual al monto recibido."},
      // a single typed line is not silently replaced by the receipt's amount
      {"una linea distinta",
       [&](ReciboCajaPrueba& r) {
         r.lineas({{1, d("45000")}});
       },
       "La suma de las formas de pago debe ser igual al monto recibido."},
      // a withholding typed beyond what the invoice has pending would leave it deductible below zero
      {"retencion que la factura no lleva",
       [&](ReciboCajaPrueba& r) {
         poner(r.detalle, "RCDE_RTFTE", QVariant::fromValue(d("3000")));
         poner(r.recibo, "RECA_RTFTEMONTO", QVariant::fromValue(d("3000")));
       },
       "Retención no válida: 3,000.00. La factura FV00000002 tiene 0.00 de Ret. fuente por aplicar."},
      {"tarjeta sin numero",
       [&](ReciboCajaPrueba& r) {
         r.lineas({{4, d("50000"), "02", "5412"}});
       },
       "Debe digitar los datos completos de la forma de pago"},
  };
  const QStringList antes = huella();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    e.dialogos.limpiar_registro();
    ReciboCajaPrueba r;
    ASSERT_TRUE(r.factura("FV", "00000002"));
    c.prepara(r);
    EXPECT_THROW(r.grabar(), kv::Abortar);
    EXPECT_TRUE(e.dialogos.vio(c.mensaje)) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_EQ(huella(), antes);
  }
}

// The cashier removed every payment line: F2 prepares one cash line for the money handed over (a partial
// payment says so) and stores nothing; the next F2 stores it.
TEST_F(ReciboCaja, SinLineasSePreparaLaDeEfectivo) {
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000002"));
  r.lineas({});
  r.doc.recibido = d("20000");
  const QStringList antes = huella();
  EXPECT_THROW(r.grabar(), kv::Abortar);
  EXPECT_TRUE(e.dialogos.vio("Advertencia: se hará abono parcial a la factura."));
  EXPECT_EQ(huella(), antes);
  ASSERT_EQ(r.pagos->registros(), 1);
  EXPECT_EQ(r.pagos->decimal("RCPA_MONTO"), d("20000"));
  int id = r.grabar();
  espere_completo(id);
  EXPECT_EQ(uno("SELECT RECA_CONC FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(), "Abono a factura FV00000002");
  EXPECT_EQ(valor("SELECT RECA_EXEDENTE FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}), Decimal());
}

// Each step of the flow fails in turn: nothing is left, the failure is reported once, and the receipt is still
// in the datasets, so the next F2 stores all of it (with the key it already took).
class FalloEnUnPaso : public ReciboCaja, public ::testing::WithParamInterface<std::string> {};

TEST_P(FalloEnUnPaso, NoQuedaNadaYElSiguienteF2GuardaTodo) {
  const QString paso = QString::fromStdString(GetParam());
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  r.entregar(d("40000"));
  const QStringList antes = huella();
  fdmcja->antes_de_paso = [&](const char* p) {
    if (paso == p) throw kv::DbError("Fallo de prueba en el paso " + paso);
  };
  EXPECT_THROW(r.grabar(), kv::Abortar);
  EXPECT_EQ(huella(), antes);
  EXPECT_TRUE(e.dialogos.vio("Fallo de prueba en el paso " + paso)) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(e.dialogos.registro().size(), 1u) << e.dialogos.textos().join(" | ").toStdString();

  fdmcja->antes_de_paso = nullptr;
  const int clave = r.recibo->valor("RECA_ID").toInt();
  int id = r.grabar();
  espere_completo(id);
  if (clave != 0) {
    EXPECT_EQ(id, clave);
  }
  EXPECT_EQ(valor("SELECT FACT_RECIBIDO FROM FACTURAS WHERE FACT_ID = 4"), d("40000"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 4"), 1);
  EXPECT_EQ(uno("SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(), "000001");
}

// The steps inside the receipt's transaction.
std::vector<std::string> pasos_dentro() {
  const QStringList& p = kv::pasos_recibo_caja();
  std::vector<std::string> r;
  for (const auto& paso : p.mid(0, p.indexOf("confirmar") + 1)) r.push_back(paso.toStdString());
  return r;
}

INSTANTIATE_TEST_SUITE_P(Pasos, FalloEnUnPaso, ::testing::ValuesIn(pasos_dentro()), [](const auto& info) {
  return QString::fromStdString(info.param).replace(' ', '_').toStdString();
});

// The mended fault: the invoice's payment forms were written after the commit and a failure there was
// swallowed with the receipt already stored. Now the database refusing them refuses the whole receipt.
TEST_F(ReciboCaja, FormasDePagoQueFallanNoDejanElRecibo) {
  e.como_dueno(
      {"CREATE TRIGGER FCP_PRUEBA FOR FACTURAS_CONTADO_PAGO BEFORE INSERT AS "
       "BEGIN EXCEPTION E_KETROVA 'Formas de pago bloqueadas para la prueba'; END"});
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  const QStringList antes = huella();
  EXPECT_THROW(r.grabar(), kv::Abortar);
  EXPECT_EQ(huella(), antes);
  EXPECT_TRUE(e.dialogos.vio("Formas de pago bloqueadas para la prueba"))
      << e.dialogos.textos().join(" | ").toStdString();
}

// A failure after the commit (the review, a message) never stores the receipt again nor hides it.
TEST_F(ReciboCaja, FalloDespuesDeConfirmarDejaElReciboGrabado) {
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  fdmcja->antes_de_paso = [](const char* p) {
    if (QString(p) == "revision") throw kv::DbError("Fallo de prueba después de grabar");
  };
  int id = r.grabar();
  espere_completo(id);
  EXPECT_TRUE(e.dialogos.vio("Fallo de prueba después de grabar"));
  EXPECT_EQ(r.recibo->cambios_pendientes(), 0);
}

// A transfer goes straight to a bank account that has no deposit interface: the cashier is told once, with no
// transaction of the desk open, and the receipt is stored and posted; the deposit is stored without its posting.
TEST_F(ReciboCaja, ConsignacionSinInterfazSeAvisaSinTransaccionAbierta) {
  e.como_dueno({"UPDATE INTERFAZ_BANCOS SET PREF_PRE = 'XXXX' WHERE TIDO_COD = 71"});
  std::vector<int> abiertas;
  e.dialogos.al_mostrar([&](const auto&) {
    abiertas.push_back(
        contar("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
               "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION AND MON$READ_ONLY = 0"));
  });
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000005"));
  r.entregar(d("23800"));
  r.lineas({{5, d("23800"), "07", "4455", "TR-778"}});
  const int id = r.grabar();
  espere_completo(id);
  EXPECT_EQ(e.dialogos.textos().filter("No se han definido interfaces para el documento").size(), 1)
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(std::count(abiertas.begin(), abiertas.end(), 0), static_cast<long>(abiertas.size()));
  const int deposito = contar(
      "SELECT COFA_IDDES FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 61 AND COFA_IDORI = ? AND COFA_TIPODES = 71",
      {id});
  ASSERT_GT(deposito, 0);
  EXPECT_EQ(
      contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 71 AND ENCO_IDREF = ?", {deposito}), 0);
}

// Another desk collected the invoice in full after this one read it: the balance is read again inside the
// storing transaction and the receipt is refused with the receivables module's message.
TEST_F(ReciboCaja, FacturaYaCanceladaPorOtraCaja) {
  ReciboCajaPrueba a, b;
  ASSERT_TRUE(a.factura("FV", "00000004"));
  ASSERT_TRUE(b.factura("FV", "00000004"));
  espere_completo(b.grabar());
  const QStringList antes = huella();
  EXPECT_THROW(a.grabar(), kv::Abortar);
  EXPECT_TRUE(e.dialogos.vio("Documento totalmente cancelado."));
  EXPECT_EQ(huella(), antes);
}

// The same, at the same moment: the other desk holds the invoice row while this one stores. This desk waits,
// then reads the balance the other left and stores nothing; the invoice is never paid twice.
TEST_F(ReciboCaja, DosCajasCobranLaMismaFacturaAlMismoTiempo) {
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  fdmcja->antes_de_paso = [&](const char* p) {
    if (QString(p) == "factura" && hilos.empty()) otra_caja("RCA", 4);
  };
  EXPECT_THROW(r.grabar(), kv::Abortar);
  EXPECT_TRUE(e.dialogos.vio("Documento totalmente cancelado.")) << e.dialogos.textos().join(" | ").toStdString();
  sin_error_crudo();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RCDE_IDDOC = 4"), 1);
  EXPECT_EQ(valor("SELECT BRUTO FROM SALDO_MOVCLI(31, 4, NULL)"), Decimal());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE PREF_PRE = 'RC'"), 0);
}

// Other desks take numbers of the same prefix while this one stores: each conflict on the prefix row is retried
// without a word and the numbers stay consecutive. Only when they keep the row for longer than F2 waits is the
// cashier told in Spanish; nothing of the receipt is stored, and the next F2 stores it with the next number.
TEST_F(ReciboCaja, OtraCajaConElMismoPrefijoSeReintentaYLosNumerosSiguen) {
  // Each other desk holds the prefix row for 250 ms before it commits: long enough that this desk's statement
  // meets the held row even on a loaded machine (a desk whose statement came after the other's commit would meet
  // no conflict at all).
  struct Caso {
    const char* factura;
    int conflictos;
    int espera_ms;
    bool guarda;
  } casos[] = {{"00000004", 1, 6000, true},
               {"00000005", 7, 6000, true},  // the seven other desks of a shop store first, one after the other
               {"00000002", 1000, 400, false}};
  // The other desk is connected beforehand: its log-in is no part of the wait F2 allows.
  otra.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  int otros = 0, propios = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.factura);
    e.dialogos.limpiar_registro();
    ReciboCajaPrueba r;
    ASSERT_TRUE(r.factura("FV", c.factura));
    fdmcja->espera_otra_caja = std::chrono::milliseconds(c.espera_ms);
    int vistos = 0;
    fdmcja->antes_de_paso = [&](const char* p) {
      if (QString(p) == "numero" && vistos++ < c.conflictos) {
        otra_caja("RC", 0, 250);
        ++otros;
      }
    };
    if (c.guarda) {
      int id = r.grabar();
      espere_completo(id);
      EXPECT_EQ(vistos, c.conflictos + 1);
      EXPECT_EQ(uno("SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(),
                kv::complete_numero(QString::number(otros + ++propios)));
      EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join(" | ").toStdString();
    } else {
      EXPECT_THROW(r.grabar(), kv::Abortar);
      EXPECT_TRUE(e.dialogos.vio("No se pudo grabar el recibo porque otra caja estaba grabando al mismo tiempo."))
          << e.dialogos.textos().join(" | ").toStdString();
      EXPECT_LT(otros, 1000);
      for (auto& h : hilos) h.join();
      hilos.clear();
      EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RCDE_IDDOC = 2"), 0);
      EXPECT_EQ(contar("SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 2"), 0);
      fdmcja->antes_de_paso = nullptr;
      espere_completo(r.grabar());
      ++propios;
    }
    sin_error_crudo();
    for (auto& h : hilos) h.join();
    hilos.clear();
  }
  // Every number of the prefix was taken once, none skipped.
  auto numeros = kv::filas(e.dm->Ketrova, "SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE PREF_PRE = 'RC' ORDER BY 1");
  ASSERT_EQ(int(numeros.size()), otros + propios);
  for (int i = 0; i < int(numeros.size()); ++i)
    EXPECT_EQ(numeros[i][0].toString(), kv::complete_numero(QString::number(i + 1)));
}

// The voucher's counter (PREFIJOS_CONTA) is shared with every document posting to the same voucher prefix: a
// conflict there when the receipt's voucher takes its number is retried like any other, never taken for a refused
// posting.
TEST_F(ReciboCaja, ConflictoEnElContadorDeComprobantesSeReintenta) {
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  if (!otra.conectado()) otra.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  fdmcja->antes_de_paso = [&](const char* p) {
    if (QString(p) != "numero" || !hilos.empty()) return;
    std::promise<void> tomado;
    auto listo = tomado.get_future();
    hilos.emplace_back([this, &tomado] {
      kv::Transaction t(otra);
      kv::ejecutar(t,
                   "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = SIGUIENTE_NUMERO(PREF_NUMERO) "
                   "WHERE TICO_COD = 'RC' AND PRCO_PREF = 'RC'");
      tomado.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      t.commit();
    });
    listo.wait();
  };
  int id = r.grabar();
  espere_completo(id);
  EXPECT_EQ(
      uno("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id}).toString(),
      "000002");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ERRORES"), 0);
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join(" | ").toStdString();
}

// A posting the database refuses (an account missing from the interface) is a row, not a lost receipt: the
// receipt is stored with its entry pending and its errors, the cashier reads why, and the counter lists it for
// review when it starts.
TEST_F(ReciboCaja, ContabilizacionRechazadaDejaElReciboParaRevisar) {
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM INTERFAZ_CAJA_CTAS WHERE INCJ_ID = 1 AND ICCT_CONCEPTO = 'EXCEDENTE'");
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000002"));  // the forgiven 0.75 needs the surplus account
  int id = r.grabar();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61"), 0);
  EXPECT_TRUE(e.dialogos.vio("Falta la cuenta de excedentes")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(e.dialogos.vio("El recibo RC000001 quedó grabado sin contabilizar: "));
  EXPECT_EQ(
      contar("SELECT COUNT(*) FROM ERRORES WHERE ERRO_TIPODOC = 61 AND ERRO_IDDOC = ? AND ERRO_CODIGO = 90", {id}), 1);
  // The refusal was written while the receipt still had its provisional number: it names the one it took.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ERRORES WHERE ERRO_IDDOC = ? AND ERRO_TIPOORI = 61 AND ERRO_CADENA CONTAINING "
                   "'~'",
                   {id}),
            0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ERRORES WHERE ERRO_IDDOC = ? AND ERRO_CODIGO = 90 AND ERRO_CADENA CONTAINING "
                   "'RC000001'",
                   {id}),
            1);
  for (const auto& texto : e.dialogos.textos()) EXPECT_FALSE(texto.contains('~')) << texto.toStdString();
  EXPECT_TRUE(e.dm->revisar_contabilizacion);

  e.dialogos.limpiar_registro();
  EXPECT_EQ(fdmcja->termine_recibos_pendientes(1), QList<int>{id});
  EXPECT_TRUE(e.dialogos.vio("Hay recibos de caja sin contabilizar que deben revisarse: RC000001."));

  // The refused entry is kept, pending, under the number the receipt took: when the company allows the voucher,
  // the next start of the counter posts that same entry.
  EXPECT_EQ(
      uno("SELECT CNTB_NUMREF || CNTB_PROCESADO FROM CONTABILIZACION WHERE CNTB_TIPOREF = 61 AND CNTB_IDREF = ?", {id})
          .toString(),
      "000001N");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'GENERAL', "
               "'PERMITIR COMPROBANTES DESCUADRADOS', 'SI')");
  EXPECT_EQ(fdmcja->termine_recibos_pendientes(1), QList<int>{});
  EXPECT_EQ(uno("SELECT ENCO_REFER FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id})
                .toString()
                .trimmed(),
            "000001");
  EXPECT_EQ(
      uno("SELECT CNTB_PROCESADO FROM CONTABILIZACION WHERE CNTB_TIPOREF = 61 AND CNTB_IDREF = ?", {id}).toString(),
      "S");
}

// A voucher the engine refuses for a taken key (the vouchers' counter set back, as a copy of the company restored
// with an older counter leaves it): the receipt is stored unposted as for any refusal, and the cashier reads in
// Spanish which table refused it; the engine's own words go to the error log only.
TEST_F(ReciboCaja, LlaveRepetidaDelComprobanteSeDiceEnCastellano) {
  ReciboCajaPrueba primero;
  ASSERT_TRUE(primero.factura("FV", "00000004"));
  primero.entregar(d("40000"));
  espere_completo(primero.grabar());
  const int tomado = contar("SELECT MAX(ENCO_CONSEC) FROM COMPROBANTE_ENCABEZADO");
  uno("SELECT GEN_ID(GEN_COMPROBANTE_ID, CAST(? AS BIGINT) - GEN_ID(GEN_COMPROBANTE_ID, 0)) FROM RDB$DATABASE",
      {tomado - 1});
  e.dialogos.limpiar_registro();

  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000002"));
  const int id = r.grabar();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id}), 0);
  EXPECT_TRUE(
      e.dialogos.vio("El recibo RC000002 quedó grabado sin contabilizar: Ya existe el registro en la tabla "
                     "COMPROBANTE_ENCABEZADO."))
      << e.dialogos.textos().join(" | ").toStdString();
  QStringList vistos = e.dialogos.textos();
  vistos << fdm->barra()->texto();
  for (const auto& t : vistos) EXPECT_FALSE(t.contains("violation")) << t.toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ERRORES WHERE ERRO_TIPODOC = 61 AND ERRO_IDDOC = ? AND ERRO_CADENA CONTAINING "
                   "'violation'",
                   {id}),
            0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ERRORES WHERE ERRO_IDDOC = ? AND ERRO_CADENA CONTAINING "
                   "'COMPROBANTE_ENCABEZADO'",
                   {id}),
            1);
  QFile registro(e.inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(registro.readAll()).contains(",CAJERO,violation of PRIMARY or UNIQUE KEY"));
}

// The deposit of a transfer whose voucher the database refuses (its bank account has no ledger account, and the
// interface none for banks) is stored unposted like the receipt: the cashier is told which deposit by the number it
// took at the end, and its errors name that number too.
// A key the engine refuses in the store itself (the links' counter set back behind its rows, as a company restored
// with an older counter leaves it): F2 stores nothing, and the cashier reads which table refused it and what to do.
TEST_F(ReciboCaja, LlaveRepetidaAlGrabarDiceQueHacer) {
  const int tomado = contar("SELECT MAX(COFA_ID) FROM CONSOLIDADO_FALTANTES");
  ASSERT_GT(tomado, 0);
  uno("SELECT GEN_ID(GEN_CONSOLIDADO_ID, CAST(? AS BIGINT) - GEN_ID(GEN_CONSOLIDADO_ID, 0)) FROM RDB$DATABASE",
      {tomado - 1});
  const QStringList antes = huella();
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000005"));
  r.entregar(d("23800"));
  r.lineas({{5, d("23800"), "07", "4455", "TR-778"}});
  EXPECT_THROW(r.grabar(), kv::Abortar);
  EXPECT_EQ(huella(), antes);
  EXPECT_EQ(e.dialogos.textos().join(" | ").toStdString(),
            "Ya existe el registro en la tabla CONSOLIDADO_FALTANTES. Presione F2 para intentarlo de nuevo; si vuelve "
            "a pasar, llame al administrador del sistema.");
}

TEST_F(ReciboCaja, ConsignacionRechazadaSeNombraPorSuNumero) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE CUENTAS_BANCO SET CUBA_CTACONTA = NULL, CUBA_CTANIIF = NULL WHERE CUBA_COD = 2");
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000005"));
  r.entregar(d("23800"));
  r.lineas({{5, d("23800"), "07", "4455", "TR-778"}});
  const int id = r.grabar();
  espere_completo(id);
  EXPECT_TRUE(e.dialogos.vio("La consignación 000001 quedó grabada sin contabilizar: "))
      << e.dialogos.textos().join(" | ").toStdString();
  for (const auto& texto : e.dialogos.textos()) EXPECT_FALSE(texto.contains('~')) << texto.toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ERRORES WHERE ERRO_CADENA CONTAINING '~'"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CONSIGNA WHERE CONS_NUMERO = '000001' AND NUMOK = 'S'"), 1);
}

// An interface that asks for the review: the receipt is committed first (the review works on stored rows),
// the review window is opened through the registry and the voucher follows. When the program stops in between,
// the entry is left prepared and the counter finishes it when it starts.
TEST_F(ReciboCaja, RevisionPedidaTerminaDespuesDeGrabar) {
  for (bool se_detiene : {false, true}) {
    SCOPED_TRACE(se_detiene);
    ReciboCajaPrueba r("RCA");
    ASSERT_TRUE(r.factura("FV", se_detiene ? "00000005" : "00000004"));
    r.doc.id_interfaz = 3;  // "RECIBOS AUXILIARES CON REVISION"
    fdmcja->antes_de_paso = [&](const char* p) {
      if (se_detiene && QString(p) == "revision") throw kv::Abortar();
    };
    int id = r.grabar();
    fdmcja->antes_de_paso = nullptr;
    EXPECT_EQ(e.dm->tipo_doc_contab, se_detiene ? 0 : 61);
    if (se_detiene) {
      EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id}),
                0);
      EXPECT_EQ(fdmcja->termine_recibos_pendientes(1), QList<int>{});
    } else {
      EXPECT_TRUE(fdm->barra()->texto().contains("no está disponible todavía")) << fdm->barra()->texto().toStdString();
      EXPECT_EQ(e.dm->id_doc_contab, id);
      EXPECT_TRUE(e.dm->revisar_contabilizacion);
    }
    espere_completo(id);
    e.dm->tipo_doc_contab = 0;
  }
}

}  // namespace
