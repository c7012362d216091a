// Vouchers of both books in the accounting module and the company database: amounts from base and percentage with
// the configured rounding, the store that checks the number again under the prefix's lock, the deletion protocol in
// one transaction with its audit row, the period balances, and two sessions on the server storing one number.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <future>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "tests/support/bloqueos.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"

using kv::Decimal;
using kv::test::d;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

TEST(ValoresComprobante, BasePorPorcentajeConRedondeo) {
  struct Caso {
    const char *base, *porc;
    int n;
    const char *debito, *credito;
  } casos[] = {
      {"250", "10", 1, "20", "0"},        // 25: 2.5 tens go to the even neighbour
      {"350", "10", 1, "40", "0"},        // 35: 3.5 tens -> 4
      {"50", "5", 0, "2", "0"},           // 2.5 -> 2
      {"70", "5", 0, "4", "0"},           // 3.5 -> 4
      {"-50", "5", 0, "0", "2"},          // a negative base goes to the credit
      {"500", "3.5", 0, "18", "0"},       // 17.5 -> 18
      {"123456", "2.5", 2, "3100", "0"},  // 3086.40 to hundreds
      {"1000.10", "1.5", -2, "15", "0"},  // 15.0015 to cents
  };
  for (const auto& c : casos) {
    auto v = kv::valores_por_base_redondeo(d(c.base), d(c.porc), c.n);
    ASSERT_TRUE(v) << c.base;
    EXPECT_EQ(v->debito, d(c.debito)) << c.base << " at " << c.porc << " n=" << c.n;
    EXPECT_EQ(v->credito, d(c.credito)) << c.base << " at " << c.porc << " n=" << c.n;
  }
  EXPECT_FALSE(kv::valores_por_base_redondeo(d("400"), Decimal(), 0));
  EXPECT_FALSE(kv::valores_por_base_redondeo(Decimal(), d("3.5"), 0));
}

// A voucher as a window holds it: the header and the two line sets, opened by key.
struct Pantalla {
  explicit Pantalla(int consec) {
    enc.set_conexion(&fdm->Ketrova);
    enc.set_sql("SELECT * FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :ID");
    enc.set_tabla_actualizacion("COMPROBANTE_ENCABEZADO", {"ENCO_CONSEC"});
    enc.set_parametro("ID", consec);
    enc.abrir();
    for (auto [ds, tabla] : {std::pair{&local, "COMPROBANTE_DETALLE"}, std::pair{&niif, "COMPROBANTE_DETALLE_NIIF"}}) {
      ds->set_conexion(&fdm->Ketrova);
      ds->set_sql(QString("SELECT * FROM %1 WHERE ENCO_CONSEC = :C ORDER BY CODE_ITEM").arg(tabla));
      ds->set_tabla_actualizacion(tabla, {"ENCO_CONSEC", "CODE_ITEM"});
      ds->set_parametro("C", consec);
      ds->abrir();
    }
  }
  void nuevo(const QString& tipo, const QString& prefijo, const QString& numero) {
    enc.agregar();
    enc.set_valor("ENCO_CONSEC", 0);
    enc.set_valor("TICO_COD", tipo);
    enc.set_valor("PRCO_PREF", prefijo);
    enc.set_valor("ENCO_NUMERO", numero);
    enc.set_valor("ENCO_FECHA", "20261210");
    enc.set_valor("ENCO_CONCEPTO", "AJUSTE");
    enc.set_valor("ENCO_USUARIO", fdm->usuario);
    enc.set_valor("ENCO_TIPOREF", 0);
    enc.set_valor("ENCO_IDREF", 0);
    enc.grabar();
  }
  void linea(kv::ClientDataSet& ds, int item, const char* cuenta, const char* deb, const char* cre) {
    ds.agregar();
    ds.set_valor("ENCO_CONSEC", enc.valor("ENCO_CONSEC"));
    ds.set_valor("CODE_ITEM", item);
    ds.set_valor("CUEN_COD", cuenta);
    ds.set_valor("CODE_DEBITO", QVariant::fromValue(d(deb)));
    ds.set_valor("CODE_CREDITO", QVariant::fromValue(d(cre)));
    ds.grabar();
  }
  int grabar() { return fdmcnt->grabe_comprobante(enc, local, niif); }
  kv::ClientDataSet enc{"CMovimiento"}, local{"CDetalle"}, niif{"Cdetniif"};
};

class Comprobantes : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'CONTABILIDAD', 32, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  int contar(const QString& texto, const QVariantList& p = {}) { return uno(texto, p).toInt(); }
  int demo(const char* numero) {
    return contar(
        "SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CC' AND PRCO_PREF = 'CC' "
        "AND ENCO_NUMERO = ?",
        {QString(numero)});
  }

  Entorno e;
};

TEST_F(Comprobantes, FechaDelPeriodoConAnosBisiestos) {
  struct Caso {
    const char* ano;
    int mes, dia;
    const char* fecha;
  } casos[] = {
      {"2024", 1, 30, "20240229"}, {"2023", 1, 30, "20230228"}, {"2100", 1, 29, "21000228"},
      {"2000", 1, 30, "20000229"}, {"2026", 3, 31, "20260430"}, {"2026", 12, 31, "20261331"},
  };
  for (const auto& c : casos) {
    fdmcnt->ano_contable = c.ano;
    fdmcnt->mes_contable = c.mes;
    EXPECT_EQ(fdmcnt->compone_fecha(c.dia), c.fecha) << c.ano << "/" << c.mes + 1;
  }
}

TEST_F(Comprobantes, UnoNuevoTomaSuClaveYLaDaASusLineasDeAmbosLibros) {
  Pantalla p(0);
  p.nuevo("CC", "CC", "000010");
  p.linea(p.local, 1, "11050501", "100", "0");
  p.linea(p.local, 2, "11050503", "0", "100");
  p.linea(p.niif, 1, "11050501", "100", "0");
  const int consec = p.grabar();
  ASSERT_GT(consec, 0);
  EXPECT_EQ(p.enc.valor("ENCO_CONSEC").toInt(), consec);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {consec}), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {consec}), 1);
  EXPECT_EQ(p.enc.cambios_pendientes() + p.local.cambios_pendientes() + p.niif.cambios_pendientes(), 0);
  EXPECT_EQ(
      kv::texto_valor(uno("SELECT LIST(AUDI_OPER) FROM AUDITORIA WHERE TIDO_COD = 1 AND AUDI_IDDOC = ?", {consec})),
      "I");
  // Stored again unchanged: the header is written all the same, which its audit row tells.
  p.grabar();
  EXPECT_EQ(
      contar("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 1 AND AUDI_IDDOC = ? AND AUDI_OPER = 'U'", {consec}), 1);
}

TEST_F(Comprobantes, UnNumeroTecleadoQueOtroTomoSeRechazaSinGuardarNada) {
  const int antes = contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO");
  Pantalla p(0);
  p.nuevo("CC", "CC", "000001");  // the demo's voucher 000001
  p.linea(p.local, 1, "11050501", "100", "0");
  EXPECT_THROW(p.grabar(), kv::Abortar);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Comprobante 000001 previamente registrado."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO"), antes);
  EXPECT_EQ(p.local.cambios_pendientes(), 1) << "the voucher stays on screen as typed";
  EXPECT_EQ(p.enc.texto("ENCO_NUMERO").trimmed(), "000001");
}

// The voucher's datasets report their own errors, as a window's do; none of those reports, nor the store's own
// refusals, is up while the store holds the voucher prefix's row, for which every desk of the prefix waits.
TEST_F(Comprobantes, NingunMensajeConElPrefijoRetenido) {
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  QStringList retenido;
  e.dialogos.al_mostrar([&](const kv::test::Interaccion& i) {
    if (!kv::test::escribe_sin_esperar(
            otra, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = 'CC' AND PRCO_PREF = 'CC'"))
      retenido << i.texto;
  });
  struct Caso {
    const char* nombre;
    std::function<void(Pantalla&)> preparar;
    const char* mensaje;
  } casos[] = {
      {"fecha vacia en edicion",
       [](Pantalla& p) {
         p.enc.editar();
         p.enc.set_valor("ENCO_FECHA", QVariant());
       },
       "ENCO_FECHA"},
      {"numero que otro tomo", [](Pantalla& p) { p.enc.set_valor(0, "ENCO_NUMERO", "000001"); },
       "Comprobante 000001 previamente registrado."},
      // a check the window makes on the header it posted, as record checks do
      {"revision de la cabecera",
       [](Pantalla& p) {
         p.enc.antes_grabar = [](kv::ClientDataSet&) {
           kv::mostrar("Falta el concepto del comprobante.");
           throw kv::Abortar();
         };
       },
       "Falta el concepto del comprobante."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Pantalla p(0);
    for (kv::ClientDataSet* ds : {&p.enc, &p.local, &p.niif}) {
      ds->error_grabar = [](kv::ClientDataSet& d, const std::exception& x, kv::AccionError& a) {
        fdm->ManejarClientError(d, x, a);
      };
      ds->error_actualizacion = [](kv::ClientDataSet& d, const kv::DbError& x, kv::TipoActualizacion) {
        fdm->ManejarError(&d, &d, x);
      };
    }
    p.nuevo("CC", "CC", "000090");
    p.linea(p.local, 1, "11050501", "100", "0");
    p.linea(p.local, 2, "11050503", "0", "100");
    c.preparar(p);
    e.dialogos.limpiar_registro();
    EXPECT_THROW(p.grabar(), kv::Abortar);
    EXPECT_TRUE(e.dialogos.vio(c.mensaje)) << e.dialogos.textos().join(" | ").toStdString();
  }
  EXPECT_TRUE(retenido.isEmpty()) << retenido.join(" | ").toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_NUMERO = '000090'"), 0);
  e.dialogos.al_mostrar({});
}

TEST_F(Comprobantes, UnPrefijoAutomaticoTomaElPrimerNumeroLibre) {
  for (const char* n : {"000001", "000002"})
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
        "VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', 'AJ', ?, '20261201')",
        {QString(n)});
  Pantalla p(0);
  p.nuevo("CC", "AJ", "000001");
  const int consec = p.grabar();
  EXPECT_EQ(kv::texto_valor(uno("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {consec})),
            "000003");
  EXPECT_TRUE(e.dialogos.textos().isEmpty());
}

TEST_F(Comprobantes, LaBaseDeDatosRechazaUnNumeroRepetido) {
  EXPECT_THROW(sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
                   "VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', 'CC', '000001', '20261201')"),
               kv::DbError);
}

TEST_F(Comprobantes, BorradoPorElProtocolo) {
  const int c1 = demo("000001");
  struct Caso {
    const char* caso;
    bool acceso;
    int tiporef;
    bool si;
    kv::ResultadoBorrado resultado;
    QString mensaje;
  } casos[] = {
      {"sin la opcion 32", false, 0, true, kv::ResultadoBorrado::SinAcceso,
       "Acceso no permitido. comuníquese con el administrador del sistema."},
      {"hecho por un recibo de caja", true, 61, true, kv::ResultadoBorrado::NoBorrado,
       "Debe utilizar la opcion " +
           kv::texto_valor(uno("SELECT TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_COD = 61")) +
           " para borrar el comprobante"},
      {"el usuario dice No", true, 0, false, kv::ResultadoBorrado::NoBorrado,
       "Desea borrar definitivamente el comprobante CC CC 000001?"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    sql("UPDATE ACCESO_USUARIO SET ACUS_SI = ? WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'CONTABILIDAD' AND "
        "ACUS_OPCION = 32",
        {c.acceso ? "S" : "N"});
    e.dialogos.limpiar_registro();
    if (c.acceso && c.tiporef == 0) e.dialogos.responder(c.si);
    EXPECT_EQ(fdmcnt->borre_comprobante(c1, c.tiporef, "CC", "CC", "000001"), c.resultado);
    EXPECT_EQ(e.dialogos.textos(), QStringList(c.mensaje));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {c1}), 2);
  }
  // Yes: gone in both books, the deleting user on the audit row the database wrote.
  sql("UPDATE ACCESO_USUARIO SET ACUS_SI = 'S' WHERE USER_COD = 'CAJERO' AND ACUS_OPCION = 32");
  e.dialogos.responder(true);
  EXPECT_EQ(fdmcnt->borre_comprobante(c1, 0, "CC", "CC", "000001"), kv::ResultadoBorrado::Borrado);
  for (const char* t : {"COMPROBANTE_ENCABEZADO", "COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"})
    EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM %1 WHERE ENCO_CONSEC = ?").arg(t), {c1}), 0) << t;
  EXPECT_EQ(kv::texto_valor(uno("SELECT AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 1 AND AUDI_IDDOC = ? AND "
                                "AUDI_OPER = 'D'",
                                {c1}))
                .trimmed(),
            "CAJERO");
}

TEST_F(Comprobantes, UnBorradoQueFallaAlFinalNoDejaNadaAMedias) {
  const int c1 = demo("000001");
  // The header refuses to go: the lines deleted before it must come back.
  e.como_dueno(
      {"CREATE TRIGGER PRUEBA_NO_BORRAR FOR COMPROBANTE_ENCABEZADO BEFORE DELETE AS "
       "BEGIN EXCEPTION E_KETROVA 'borrado rechazado'; END"});
  e.dialogos.responder(true);
  EXPECT_EQ(fdmcnt->borre_comprobante(c1, 0, "CC", "CC", "000001"), kv::ResultadoBorrado::NoBorrado);
  EXPECT_TRUE(e.dialogos.vio("borrado rechazado")) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {c1}), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {c1}), 2);
  EXPECT_EQ(kv::texto_valor(uno("SELECT ENCO_USUARIO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {c1})),
            "ADMIN");
}

TEST_F(Comprobantes, SaldosDelPeriodoEnAmbosLibros) {
  // Lines of 5135 in November, December and the adjustments period of 2026, and in January 2027.
  int item = 0;
  auto voucher = [&](const char* fecha, const char* cuenta, const char* nit, const char* deb, const char* cre) {
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
        "VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', 'AJ', ?, ?)",
        {QString::number(900 + ++item), QString(fecha)});
    for (const char* t : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"})
      sql(QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, PROY_COD, CENT_COD, CODE_DEBITO, "
                  "CODE_CREDITO) VALUES (GEN_ID(GEN_COMPROBANTE_ID, 0), 1, ?, ?, '01', '02', ?, ?)")
              .arg(t),
          {QString(cuenta), QString(nit), QString(deb), QString(cre)});
  };
  voucher("20261115", "513525", "900555777", "1000", "0");
  voucher("20261220", "513525", "800123456", "500", "0");
  voucher("20261331", "513525", "900555777", "0", "200");
  voucher("20270105", "513525", "900555777", "7000", "0");
  // The demo's December voucher adds 350,000 to 513530 (same parent 5135), centre 01-01, 900555777.
  struct Caso {
    QString sql;
    QVariantList p;
    const char* saldo;
  } casos[] = {
      {"SALDO_CUENTA_MES(?, ?, ?, 'N')", {"513525", 2026, 11}, "1000"},
      {"SALDO_CUENTA_MES(?, ?, ?, 'N')", {"513525", 2026, 12}, "1500"},
      {"SALDO_CUENTA_MES(?, ?, ?, 'N')", {"513525", 2026, 13}, "1300"},
      {"SALDO_CUENTA_MES(?, ?, ?, 'N')", {"5135", 2026, 12}, "351500"},
      {"SALDO_CUENTA_MES(?, ?, ?, 'N')", {"513525", 2026, 10}, "0"},
      {"SALDO_TERCERO_MES(?, ?, ?, ?, 'N')", {"513525", "900555777", 2026, 13}, "800"},
      {"SALDO_TERCERO_MES(?, ?, ?, ?, 'N')", {"5135", "900555777", 2026, 12}, "351000"},
      {"SALDO_CENTRO_MES(?, ?, ?, ?, ?, 'N')", {"5135", "01", "02", 2027, 1}, "8300"},
      {"SALDO_CENTRO_MES(?, ?, ?, ?, ?, 'N')", {"5135", "01", "01", 2026, 12}, "350000"},
  };
  for (const auto& c : casos)
    for (const char* libro : {"", "_NIIF"}) {
      const QString s = c.sql;
      const QString con_libro = s.left(s.indexOf('(')) + libro + s.mid(s.indexOf('('));
      EXPECT_EQ(kv::decimal_de(uno("SELECT SALDO FROM " + con_libro, c.p)), d(c.saldo)) << con_libro.toStdString();
    }
}

// The kept period balances after a mixed run (lines inserted, changed in amount, account, third party and centre,
// moved by their header's date, deleted one by one and with their voucher, from two connections) equal the sums
// over the lines, key by key, in both books.
TEST_F(Comprobantes, LosSaldosGuardadosSonLasSumasDeLasLineas) {
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "ADMIN", e.clave("ADMIN"));
  int n = 0;
  auto voucher = [&](kv::Attachment& db, const char* fecha) {
    kv::ejecutar(db,
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
                 "VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', 'AJ', ?, ?)",
                 {QString::number(700 + ++n), QString(fecha)});
    const int c = kv::valor_unico(db, "SELECT GEN_ID(GEN_COMPROBANTE_ID, 0) FROM RDB$DATABASE").toInt();
    for (const char* t : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"})
      for (int i = 1; i <= 3; ++i)
        kv::ejecutar(
            db,
            QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, PROY_COD, CENT_COD, "
                    "CODE_DEBITO, CODE_CREDITO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(t),
            {c, i, QString(i == 3 ? "11050501" : "513525"), i == 2 ? QVariant() : QVariant(QString("900555777")),
             QString("01"), i == 1 ? QVariant() : QVariant(QString("02")), 100 * i, i == 3 ? 300 : 0});
    return c;
  };
  const int a = voucher(e.dm->Ketrova, "20261115");
  const int b = voucher(otra, "20261220");
  const int c = voucher(otra, "20261331");
  const int x = voucher(e.dm->Ketrova, "20270105");
  for (const char* t : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    sql(QString("UPDATE %1 SET CODE_DEBITO = CODE_DEBITO + 55 WHERE ENCO_CONSEC = ? AND CODE_ITEM = 1").arg(t), {a});
    sql(QString("UPDATE %1 SET CUEN_COD = '513530', TERC_NIT = '800123456', CENT_COD = '01' WHERE ENCO_CONSEC = ? "
                "AND CODE_ITEM = 2")
            .arg(t),
        {b});
    kv::ejecutar(otra, QString("DELETE FROM %1 WHERE ENCO_CONSEC = ? AND CODE_ITEM = 3").arg(t), {c});
  }
  sql("UPDATE COMPROBANTE_ENCABEZADO SET ENCO_FECHA = '20261002' WHERE ENCO_CONSEC = ?", {c});
  sql("DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {x});

  // Per table: the key over the lines and over the kept rows (all slots), differing keys counted.
  struct Tabla {
    const char* tabla;
    const char* clave;
    const char* filtro;
  } tablas[] = {
      {"SALDO_CUENTA_PERIODO", "CUEN_COD", "1 = 1"},
      {"SALDO_TERCERO_PERIODO", "CUEN_COD || '|' || TRIM(TERC_NIT)", "TERC_NIT IS NOT NULL"},
      {"SALDO_CENTRO_PERIODO", "CUEN_COD || '|' || TRIM(PROY_COD) || '|' || TRIM(CENT_COD)",
       "PROY_COD IS NOT NULL AND CENT_COD IS NOT NULL"},
  };
  for (const auto& t : tablas) {
    const QString lineas =
        QString(
            "SELECT '%4' || %1 || '|' || SUBSTRING(CODE_FECHA FROM 1 FOR 6) K, SUM(CODE_DEBITO - CODE_CREDITO) S "
            "FROM %3 WHERE CODE_FECHA IS NOT NULL AND %2 GROUP BY 1")
            .arg(t.clave, t.filtro);
    const QString kept = QString(
                             "SELECT SAPE_LIBRO || %1 || '|' || SAPE_PERIODO K, SUM(SAPE_SALDO) S FROM %2 "
                             "GROUP BY 1")
                             .arg(t.clave, t.tabla);
    const QString ambos =
        lineas.arg("COMPROBANTE_DETALLE", "L") + " UNION ALL " + lineas.arg("COMPROBANTE_DETALLE_NIIF", "N");
    const QString diferencias = "SELECT COUNT(*) FROM (" + ambos + ") A FULL JOIN (" + kept +
                                ") B ON A.K = B.K WHERE COALESCE(A.S, 0) <> COALESCE(B.S, 0)";
    EXPECT_EQ(contar(diferencias), 0) << t.tabla;
    EXPECT_GE(contar("SELECT COUNT(*) FROM (" + ambos + ") WHERE S <> 0"), 4) << t.tabla;
  }
  // Each connection wrote in its own slot.
  const QString puesto = "SELECT RDB$GET_CONTEXT('USER_SESSION', 'KV_PUESTO_SALDO') FROM RDB$DATABASE";
  EXPECT_NE(kv::texto_valor(uno(puesto)), kv::texto_valor(kv::valor_unico(otra, puesto)));
  EXPECT_EQ(kv::decimal_de(uno("SELECT SALDO FROM SALDO_TERCERO_MES('5135', '800123456', 2026, 13, 'N')")),
            kv::decimal_de(uno("SELECT COALESCE(SUM(CODE_DEBITO - CODE_CREDITO), 0) FROM COMPROBANTE_DETALLE "
                               "WHERE CUEN_COD STARTING WITH '5135' AND TERC_NIT = '800123456' "
                               "AND CODE_FECHA <= '20261399'")));
}

// The NIIF balances by third party take the opening from the kept period rows: they equal a walk over every line
// and opening balance, for a parent account and a leaf, on a period after the year's adjustments, on the
// adjustments period itself and on the year's first one, with lines from two connections (two slots), moved to
// another date, deleted, without a third party and nets of zero.
TEST_F(Comprobantes, SaldosPorTerceroNiifComoLaSumaDeLasLineas) {
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "ADMIN", e.clave("ADMIN"));
  int n = 0;
  struct Linea {
    const char* cuenta;
    const char* nit;  // nullptr: none
    int debito, credito;
  };
  auto voucher = [&](kv::Attachment& db, const char* fecha, std::initializer_list<Linea> lineas) {
    kv::ejecutar(db,
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
                 "VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', 'AJ', ?, ?)",
                 {QString::number(800 + ++n), QString(fecha)});
    const int c = kv::valor_unico(db, "SELECT GEN_ID(GEN_COMPROBANTE_ID, 0) FROM RDB$DATABASE").toInt();
    int item = 0;
    for (const auto& l : lineas)
      kv::ejecutar(db,
                   "INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, CODE_DEBITO, "
                   "CODE_CREDITO) VALUES (?, ?, ?, ?, ?, ?)",
                   {c, ++item, QString(l.cuenta), l.nit ? QVariant(QString(l.nit)) : QVariant(), l.debito, l.credito});
    return c;
  };
  voucher(e.dm->Ketrova, "20250310", {{"513525", "900555777", 700, 0}, {"11050501", nullptr, 0, 700}});
  voucher(otra, "20251320", {{"513530", "800123456", 0, 90}, {"513525", "900555777", 40, 0}});
  voucher(otra, "20260115", {{"513525", "800123456", 120, 0}, {"513530", "900555777", 0, 0}});
  const int movido = voucher(e.dm->Ketrova, "20260620", {{"513525", "900555777", 300, 0}, {"513525", nullptr, 5, 0}});
  const int borrado = voucher(otra, "20261105", {{"513530", "800123456", 55, 0}, {"513525", "900555777", 0, 25}});
  voucher(otra, "20261228", {{"513525", "800123456", 0, 33}, {"513530", " 900555777 ", 10, 0}});
  voucher(e.dm->Ketrova, "20261330", {{"513525", "900555777", 0, 11}});
  sql("UPDATE COMPROBANTE_ENCABEZADO SET ENCO_FECHA = '20261202' WHERE ENCO_CONSEC = ?", {movido});
  kv::ejecutar(otra, "DELETE FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ? AND CODE_ITEM = 2", {borrado});
  for (auto [nit, fecha, saldo] : {std::tuple{"900555777", "20250101", 1000}, std::tuple{"800123456", "20261201", -80},
                                   std::tuple{"800123456", "20261202", 7}})
    sql("INSERT INTO SALDOS_INICIALES_NIIF (CUEN_COD, TERC_NIT, SAIN_FECHA, SAIN_SALDO) VALUES ('513525', ?, ?, ?)",
        {QString(nit), QString(fecha), saldo});

  // The walk over every line, as the balances were computed before the period rows.
  const QString recorrido =
      "SELECT X.NIT, SUM(X.INI), SUM(X.DEB), SUM(X.CRE) FROM ("
      "SELECT TRIM(S.TERC_NIT) AS NIT, S.SAIN_SALDO AS INI, CAST(0 AS NUMERIC(18,2)) AS DEB, "
      "CAST(0 AS NUMERIC(18,2)) AS CRE FROM SALDOS_INICIALES_NIIF S "
      "WHERE S.CUEN_COD STARTING WITH :CUENTA AND S.SAIN_FECHA <= :PRIMERO AND S.TERC_NIT IS NOT NULL "
      "UNION ALL SELECT TRIM(D.TERC_NIT), IIF(D.CODE_FECHA < :DESDE, D.CODE_DEBITO - D.CODE_CREDITO, 0), "
      "IIF(D.CODE_FECHA < :DESDE, 0, D.CODE_DEBITO), IIF(D.CODE_FECHA < :DESDE, 0, D.CODE_CREDITO) "
      "FROM COMPROBANTE_DETALLE_NIIF D "
      "WHERE D.CUEN_COD STARTING WITH :CUENTA AND D.CODE_FECHA <= :HASTA AND D.TERC_NIT IS NOT NULL) X "
      "GROUP BY X.NIT HAVING SUM(X.INI) <> 0 OR SUM(X.DEB) <> 0 OR SUM(X.CRE) <> 0 ORDER BY 1";
  struct Caso {
    const char* cuenta;
    int ano, mes;
  } casos[] = {{"5135", 2026, 12}, {"513525", 2026, 12}, {"5135", 2026, 13}, {"513530", 2026, 13},
               {"5135", 2026, 1},  {"513525", 2025, 13}, {"5135", 2027, 1},  {"1105", 2026, 11}};
  int con_filas = 0;
  for (const auto& c : casos) {
    const QString periodo = QString("%1%2").arg(c.ano).arg(c.mes, 2, 10, QChar('0'));
    std::vector<QVariantList> esperadas;
    {
      kv::Transaction t(e.dm->Ketrova);
      kv::Statement st(t, recorrido);
      st.bind("CUENTA", QString(c.cuenta)).bind("PRIMERO", periodo + "01").bind("DESDE", periodo + "00");
      st.bind("HASTA", periodo + "99").ejecutar();
      while (st.next()) esperadas.push_back(st.fila());
    }
    const auto leidas =
        kv::filas(e.dm->Ketrova,
                  "SELECT CODIGO, INICIAL, DEBITOS, CREDITOS, FINAL FROM BALANCE_TERCERO_MES_NIIF(?, ?, ?) "
                  "WHERE INICIAL <> 0 OR DEBITOS <> 0 OR CREDITOS <> 0 ORDER BY CODIGO",
                  {QString(c.cuenta), c.ano, c.mes});
    ASSERT_EQ(leidas.size(), esperadas.size()) << c.cuenta << " " << periodo.toStdString();
    for (size_t i = 0; i < leidas.size(); ++i) {
      const auto& l = leidas[i];
      const auto& x = esperadas[i];
      EXPECT_EQ(l[0].toString(), x[0].toString()) << c.cuenta << " " << periodo.toStdString();
      for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(kv::decimal_de(l[k]), kv::decimal_de(x[k]))
            << c.cuenta << " " << periodo.toStdString() << " " << x[0].toString().toStdString() << " col " << k;
      EXPECT_EQ(kv::decimal_de(l[4]), kv::decimal_de(x[1]) + kv::decimal_de(x[2]) - kv::decimal_de(x[3]));
    }
    con_filas += leidas.empty() ? 0 : 1;
  }
  EXPECT_GE(con_filas, 6);
  // Hand-computed for 800123456 on 5135 in December 2026: -90 (2025's adjustments) + 120 + 55 - 80 (its opening
  // balance of the 1st; the one of the 2nd is not) opens at 5; the 28th credits 33.
  const auto fila =
      kv::filas(e.dm->Ketrova,
                "SELECT INICIAL, DEBITOS, CREDITOS, FINAL FROM BALANCE_TERCERO_MES_NIIF('5135', 2026, 12) "
                "WHERE CODIGO = '800123456'");
  ASSERT_EQ(fila.size(), 1u);
  EXPECT_EQ(kv::decimal_de(fila[0][0]), d("5"));
  EXPECT_EQ(kv::decimal_de(fila[0][1]), d("0"));
  EXPECT_EQ(kv::decimal_de(fila[0][2]), d("33"));
  EXPECT_EQ(kv::decimal_de(fila[0][3]), d("-28"));
}

// The third-party rows keep the debits and credits of their lines apart, which the NIIF balances show: a line of
// equal debit and credit (net zero), one whose amounts change keeping its net, one moved to another third party and
// one deleted.
TEST_F(Comprobantes, DebitosYCreditosPorTerceroComoLosDeLasLineas) {
  sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
      "VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', 'AJ', '00000901', '20261010')");
  const int c = contar("SELECT GEN_ID(GEN_COMPROBANTE_ID, 0) FROM RDB$DATABASE");
  struct Linea {
    const char* nit;
    int debito, credito;
  } lineas[] = {{"811000111", 50, 50}, {"811000111", 70, 0}, {"811000222", 0, 40}, {"811000222", 25, 0}};
  int item = 0;
  for (const auto& l : lineas)
    sql("INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, CODE_DEBITO, "
        "CODE_CREDITO) VALUES (?, ?, '513525', ?, ?, ?)",
        {c, ++item, QString(l.nit), l.debito, l.credito});
  sql("UPDATE COMPROBANTE_DETALLE_NIIF SET CODE_DEBITO = 90, CODE_CREDITO = 20 WHERE ENCO_CONSEC = ? AND CODE_ITEM = 2",
      {c});
  sql("UPDATE COMPROBANTE_DETALLE_NIIF SET TERC_NIT = '811000111' WHERE ENCO_CONSEC = ? AND CODE_ITEM = 4", {c});
  sql("DELETE FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ? AND CODE_ITEM = 3", {c});

  // Every kept row's debits and credits, all slots summed, against the lines of both books.
  const QString lineas_sql =
      "SELECT '%1' || CUEN_COD || '|' || TRIM(TERC_NIT) || '|' || SUBSTRING(CODE_FECHA FROM 1 FOR 6) K, "
      "SUM(CODE_DEBITO) DEB, SUM(CODE_CREDITO) CRE FROM %2 WHERE CODE_FECHA IS NOT NULL AND TERC_NIT IS NOT NULL "
      "GROUP BY 1";
  const QString ambos =
      lineas_sql.arg("L", "COMPROBANTE_DETALLE") + " UNION ALL " + lineas_sql.arg("N", "COMPROBANTE_DETALLE_NIIF");
  const QString kept =
      "SELECT SAPE_LIBRO || CUEN_COD || '|' || TRIM(TERC_NIT) || '|' || SAPE_PERIODO K, SUM(SAPE_DEBITO) DEB, "
      "SUM(SAPE_CREDITO) CRE FROM SALDO_TERCERO_PERIODO GROUP BY 1";
  EXPECT_EQ(contar("SELECT COUNT(*) FROM (" + ambos + ") A FULL JOIN (" + kept +
                   ") B ON A.K = B.K WHERE COALESCE(A.DEB, 0) <> COALESCE(B.DEB, 0) "
                   "OR COALESCE(A.CRE, 0) <> COALESCE(B.CRE, 0)"),
            0);

  // 811000111: debits 50 + 90 + 25, credits 50 + 20; 811000222 is left with nothing and is not listed.
  const auto filas = kv::filas(e.dm->Ketrova,
                               "SELECT CODIGO, INICIAL, DEBITOS, CREDITOS, FINAL FROM BALANCE_TERCERO_MES_NIIF("
                               "'5135', 2026, 10) WHERE CODIGO STARTING WITH '811000'");
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0][0].toString(), "811000111");
  EXPECT_EQ(kv::decimal_de(filas[0][1]), d("0"));
  EXPECT_EQ(kv::decimal_de(filas[0][2]), d("165"));
  EXPECT_EQ(kv::decimal_de(filas[0][3]), d("70"));
  EXPECT_EQ(kv::decimal_de(filas[0][4]), d("95"));
}

// The print rows of a voucher: one per line of the book asked for, in line order, with the names of the account
// (of that book's chart), third party, project and centre, and the header on every row; FTO from the voucher type.
TEST_F(Comprobantes, FilasDeImpresionDeUnComprobante) {
  const int c = demo("000001");
  auto filas = [&](const char* proc, int id) {
    QStringList r;
    kv::Transaction t(e.dm->Ketrova, true);
    kv::Statement q(t, QString("SELECT ITEM, CUENTA, NOMCUENTA, NOMTERCERO, NOMPROY, NOMCENT, DEBITO, CREDITO, TIPO, "
                               "NUMERO, NOMTIPO, NITENC, FTO FROM %1(?)")
                           .arg(proc));
    q.bind(0, id);
    q.ejecutar();
    while (q.next()) {
      QStringList f;
      for (int i = 0; i < q.columnas(); ++i) f << kv::texto_valor(q.valor(i), 2).trimmed();
      r << f.join('|');
    }
    return r;
  };
  EXPECT_EQ(filas("IMPR_COMPROBANTE", c),
            QStringList({"1|513530|ENERGIA ELECTRICA|SUPERMERCADO LA ESQUINA LTDA|ADMINISTRACION|ADMINISTRACION "
                         "GENERAL|350000.00|0.00|CC|000001|COMPROBANTES DE CONTABILIDAD|900555777|S",
                         "2|11100501|BANCOLOMBIA CUENTA CORRIENTE|FERRETERIA EL TORNILLO S.A.S.|||0.00|350000.00|CC|"
                         "000001|COMPROBANTES DE CONTABILIDAD|900555777|S"}));
  // The NIIF book's rows name the NIIF chart's accounts; a type printed on the stored report says so.
  sql("UPDATE CUENTAS_NIIF SET CUEN_NOM = 'ENERGIA NIIF' WHERE CUEN_COD = '513530'");
  sql("UPDATE TIPO_COMPROBANTE SET TICO_FORMATO = 'N' WHERE TICO_COD = 'CC'");
  const QStringList niif = filas("IMPR_COMPROBANTE_NIIF", c);
  ASSERT_EQ(niif.size(), 2);
  EXPECT_TRUE(niif[0].startsWith("1|513530|ENERGIA NIIF|")) << niif[0].toStdString();
  EXPECT_TRUE(niif[0].endsWith("|N")) << niif[0].toStdString();
  EXPECT_TRUE(filas("IMPR_COMPROBANTE", 999999).isEmpty());
}

// Two desks on the server store vouchers of one type, prefix and number at the same time: the second waits for the
// first on the prefix's lock, then finds the number taken.
TEST(ComprobantesEnServidor, DosSesionesConUnNumero) {
  KV_REQUIERE_SERVIDOR();
  Entorno e(InstalacionPrueba::Modo::Servidor);
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  for (const char* prefijo : {"CC", "AJ"}) {
    SCOPED_TRACE(prefijo);
    e.dialogos.limpiar_registro();
    // The other desk is storing 000050 and holds the prefix's lock until it commits.
    auto t = std::make_unique<kv::Transaction>(otra);
    kv::ejecutar(*t, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = 'CC' AND PRCO_PREF = ?",
                 {QString(prefijo)});
    kv::ejecutar(*t,
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
                 "VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', ?, '000050', '20261210')",
                 {QString(prefijo)});
    std::thread confirmar([&] {
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
      t->commit();
    });
    Pantalla p(0);
    p.nuevo("CC", prefijo, "000050");
    int consec = 0;
    bool rechazado = false;
    try {
      consec = p.grabar();
    } catch (const kv::Abortar&) {
      rechazado = true;
    }
    confirmar.join();  // the store waited for the other desk: the engine showed it waiting
    const auto numeros = kv::texto_valor(kv::valor_unico(
        e.dm->Ketrova,
        "SELECT LIST(ENCO_NUMERO) FROM (SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CC' AND "
        "PRCO_PREF = ? AND ENCO_NUMERO >= '000050' ORDER BY ENCO_NUMERO)",
        {QString(prefijo)}));
    if (QString(prefijo) == "CC") {
      // A typed number: refused with the voucher's text, never the engine's.
      EXPECT_TRUE(rechazado);
      EXPECT_EQ(e.dialogos.textos(), QStringList("Comprobante 000050 previamente registrado."));
      EXPECT_EQ(numeros, "000050");
    } else {
      EXPECT_FALSE(rechazado);
      EXPECT_GT(consec, 0);
      EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
      EXPECT_EQ(numeros, "000050,000051");
    }
  }
}

// Two desks posting to the cash account at once: each writes its own slot's balance row, so neither waits for the
// other. Two connections forced onto one slot wait once, then the later one moves to a spare slot: no error, and
// the balance stays exact.
TEST(ComprobantesEnServidor, DosCajasALaMismaCuentaNoSeEsperan) {
  KV_REQUIERE_SERVIDOR();
  Entorno e(InstalacionPrueba::Modo::Servidor);
  e.conectar("CAJERO");
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  int numero = 800;
  auto a_caja = [&](kv::Transaction& t, int valor) {
    kv::ejecutar(t,
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
                 "VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', 'AJ', ?, '20261216')",
                 {QString::number(++numero)});
    kv::ejecutar(t,
                 "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) "
                 "VALUES (GEN_ID(GEN_COMPROBANTE_ID, 0), 1, '11050501', ?, 0)",
                 {valor});
  };
  const QString saldo = "SELECT SALDO FROM SALDO_CUENTA_MES('11050501', 2026, 12, 'N')";
  const Decimal antes = kv::decimal_de(kv::valor_unico(e.dm->Ketrova, saldo));
  const QString puesto = "SELECT RDB$GET_CONTEXT('USER_SESSION', 'KV_PUESTO_SALDO') FROM RDB$DATABASE";
  for (bool mismo_puesto : {false, true}) {
    SCOPED_TRACE(mismo_puesto ? "one slot" : "own slots");
    auto t = std::make_unique<kv::Transaction>(e.dm->Ketrova);
    a_caja(*t, 1000);
    if (mismo_puesto)
      kv::valor_unico(otra, "SELECT RDB$SET_CONTEXT('USER_SESSION', 'KV_PUESTO_SALDO', ?) FROM RDB$DATABASE",
                      {kv::texto_valor(kv::valor_unico(*t, puesto))});
    // The first desk holds its transaction open: for a while on one slot, else until the second has posted (or
    // 1.5 s, should the second queue on it).
    std::promise<void> listo;
    std::thread confirmar([&, hecho = listo.get_future()] {
      hecho.wait_for(std::chrono::milliseconds(mismo_puesto ? 400 : 1500));
      t->commit();
    });
    QElapsedTimer reloj;
    reloj.start();
    kv::Transaction t2(otra);
    EXPECT_NO_THROW(a_caja(t2, 250));
    const qint64 espera = reloj.elapsed();
    if (!mismo_puesto) listo.set_value();
    t2.commit();
    confirmar.join();
    if (mismo_puesto)
      EXPECT_GE(espera, 300);
    else
      EXPECT_LT(espera, 1000) << "the second desk waited for the first";
  }
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(e.dm->Ketrova, saldo)), antes + d("2500"));
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM SALDO_CUENTA_PERIODO WHERE SAPE_PUESTO >= 16").toInt(),
            1);
}

}  // namespace
