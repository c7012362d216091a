// Copies of a sales invoice into other companies of the group: companies 002 and 003 on the Firebird server on
// 127.0.0.1 (copies of the demo company), a destination whose server port is closed, a stock company reached
// through the installation's database location. Each case reads what the destination really holds.
#include <gtest/gtest.h>

#include <QThread>
#include <map>
#include <memory>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "platform/secretos.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"

using kv::Decimal;

namespace kv::test {
namespace {

class CopiaFactura : public ::testing::Test {
 protected:
  CopiaFactura() : e(InstalacionPrueba::Modo::Servidor) {}

  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    e.conectar("CAJERO");
    crear_modulos_datos(e.dm.get());
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    e.inst.escribir_archivo("conexion.cfg", (e.inst.servidor() + "\r\n").toUtf8());
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    // Each case names its own destinations instead of the demo's.
    sql("DELETE FROM REPLICA_VENTAS");
    // The password lives in the installation's secrets only.
    secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    for (const char* c : {"002", "003"}) {
      cias[c] = std::make_unique<Attachment>();
      cias[c]->conectar(e.inst.servidor() + "/datos/" + c + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    }
  }
  void TearDown() override { cias.clear(); }

  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e.configurar(m, c, p, v); }
  void sql(const QString& t, const QVariantList& p = {}) { ejecutar(fdm->Ketrova, t, p); }
  QVariant en(const char* cia, const QString& t, const QVariantList& p = {}) { return valor_unico(*cias[cia], t, p); }
  // Stock of an article in warehouse 01 of a company today, in its main unit, from that company's own ledger.
  Decimal saldo(const char* cia, const char* articulo) {
    return decimal_de(en(cia, "SELECT SALDO FROM SALDO_INVENTARIO(?, '01', CURRENT_DATE)", {articulo}));
  }
  // "Replica Inv" to company 002 for an invoice of two lines: two boxes of 12 of 2001 and one 9901, which 002
  // also sells; the invoice moved stock here.
  void salida_a_002(int id) {
    conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
    conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", "002");
    factura_con_articulo_propio(id);
    sql("UPDATE FACTURAS_DETALLE SET FADE_UNIDAD = 'CAJX12', FADE_CANT = 2 WHERE FACT_ID = ? AND FADE_ITEM = 1", {id});
    ejecutar(*cias["002"],
             "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD, ARTI_PRECIO) "
             "VALUES ('9901', 'ARTICULO PROPIO', 'UND', '02', '001', 10, 100)");
    sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD) "
        "VALUES ('2001', '01', CURRENT_DATE, 31, ?, -24)",
        {id});
  }
  void destino(const char* cod, const QString& servidor, const char* prefdes, int ptvtdes, const char* pref = "FV",
               int ptvt = 1) {
    sql("INSERT INTO REPLICA_VENTAS (RPVE_COD, RPVE_PREF, RPVE_PTVT, RPVE_SERVIDOR, RPVE_PREFDES, RPVE_PTVTDES) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {cod, pref, ptvt, servidor, prefdes, ptvtdes});
  }
  // The queue: company, letter, key and invoice id, in the order written.
  QStringList cola() {
    QStringList r;
    for (const auto& f : filas(fdm->Ketrova,
                               "SELECT RPAE_CIA, RPAE_TIPO, ARTI_COD, RPAE_ID, RPAE_SERVIDOR FROM "
                               "REPLICA_ARTICULO_ESTADO ORDER BY RPAE_CONS")) {
      EXPECT_FALSE(f[4].toString().isEmpty());
      r << QStringList{f[0].toString().trimmed(), f[1].toString(), f[2].toString(), f[3].toString()}.join(" ");
    }
    return r;
  }
  // An article only this company has, and an invoice of two lines whose second line sells it.
  void factura_con_articulo_propio(int id) {
    sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD, ARTI_PRECIO) "
        "VALUES ('9901', 'ARTICULO PROPIO', 'UND', '02', '001', 10, 100)");
    sql("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, PTVT_ID, "
        "FACT_IVAMONTO, FACT_TOTAL) VALUES (?, 'FV', '00000701', CURRENT_DATE, '800123456', 'FERRETERIA', 1, "
        "1900, 11900)",
        {id});
    sql("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_UNIDAD, FADE_CANT, FADE_PRUNIT, "
        "FADE_IVAPORC, FADE_IVAMONTO) VALUES (?, 1, '2001', '01', 'UND', 1, 5000, 19, 950)",
        {id});
    sql("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_UNIDAD, FADE_CANT, FADE_PRUNIT, "
        "FADE_IVAPORC, FADE_IVAMONTO) VALUES (?, 2, '9901', '01', 'UND', 1, 5000, 19, 950)",
        {id});
  }

  Entorno e;
  std::map<QString, std::unique_ptr<Attachment>> cias;
};

TEST(RutaCompaniaExistencias, CodigoOCaminoCompleto) {
  EXPECT_EQ(ruta_compania_existencias("srv:C:\\data\\stock.fdb", "/srv/k"), "srv:C:\\data\\stock.fdb");
  EXPECT_EQ(ruta_compania_existencias("STOCK", "/srv/k"), "/srv/k/datos/STOCK/ketrova.fdb");
  EXPECT_EQ(ruta_compania_existencias("002", "127.0.0.1:/srv/k"), "127.0.0.1:/srv/k/datos/002/ketrova.fdb");
  EXPECT_THROW(ruta_compania_existencias("../002", "/srv/k"), DbError);
}

// The demo's invoice FV 00000009 (point of sale 1) to two destinations and one whose server does not answer:
// each reached destination gets its own key, prefix and point of sale with all five lines; the closed one is
// queued and said, and the loop went on. A second press copies nothing again.
TEST_F(CopiaFactura, FacturaADosDestinosYUnoInalcanzable) {
  const QString srv = e.inst.servidor();
  destino("002", srv, "FR", 2);
  destino("003", srv, "FX", 1);
  destino("004", "127.0.0.1/" + QString::number(1) + ":" + e.inst.directorio(), "FZ", 1);
  destino("003", srv, "FY", 1, "FE");  // another prefix: not this invoice's
  ASSERT_TRUE(hay_destinos_replica_ventas());

  ResultadoCopiaFactura r = replique_factura(60);
  EXPECT_EQ(r.copiadas.size(), 2);
  EXPECT_EQ(r.encoladas.size(), 1);
  struct Caso {
    const char* cia;
    const char* pref;
    int ptvt;
  };
  for (const Caso& c : {Caso{"002", "FR", 2}, Caso{"003", "FX", 1}}) {
    SCOPED_TRACE(c.cia);
    const auto f = filas(*cias[c.cia],
                         "SELECT FACT_ID, PTVT_ID, FACT_TOTAL, FACT_IVAMONTO, FACT_RTICAMONTO, FACT_OBS, TERC_NIT "
                         "FROM FACTURAS WHERE PREF_PRE = ? AND FACT_NUMERO = '00000009'",
                         {c.pref});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0][0].toInt(), 60) << "a key of the destination";
    EXPECT_EQ(f[0][1].toInt(), c.ptvt);
    EXPECT_EQ(decimal_de(f[0][2]), Decimal(245710));
    EXPECT_EQ(decimal_de(f[0][3]), Decimal(28310));
    EXPECT_EQ(decimal_de(f[0][4]), Decimal::parse("2062.41").value());
    EXPECT_EQ(f[0][5].toString(), "Entregar en la bodega de la calle 10.");
    EXPECT_EQ(en(c.cia, "SELECT COUNT(*) FROM FACTURAS_DETALLE WHERE FACT_ID = ?", {f[0][0]}).toInt(), 5);
    EXPECT_EQ(decimal_de(en(c.cia, "SELECT SUM(FADE_IVAMONTO) FROM FACTURAS_DETALLE WHERE FACT_ID = ?", {f[0][0]})),
              Decimal(28310));
  }
  EXPECT_EQ(en("003", "SELECT COUNT(*) FROM FACTURAS WHERE PREF_PRE = 'FY'").toInt(), 0);
  EXPECT_EQ(cola(), QStringList({"004 F FV00000009 60"}));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se pudo entablar la conexión con 127.0.0.1/1:" + e.inst.directorio() +
                                              "/datos/004/ketrova.fdb"}));
  // The password reaches no message and no log.
  for (const QString& t : e.dialogos.textos()) EXPECT_FALSE(t.contains(e.clave("ADMIN")));

  e.dialogos.limpiar_registro();
  r = replique_factura(60);
  EXPECT_TRUE(r.copiadas.isEmpty());
  EXPECT_EQ(r.existentes.size(), 2);
  for (const char* c : {"002", "003"})
    EXPECT_EQ(en(c, "SELECT COUNT(*) FROM FACTURAS WHERE FACT_NUMERO = '00000009' AND PREF_PRE <> 'FV'").toInt(), 1);
  // The unreachable one is queued again, with a key of its own.
  EXPECT_EQ(cola(), QStringList({"004 F FV00000009 60", "004 F FV00000009 60"}));
}

// A destination that refuses a line keeps nothing of the invoice (not even its header), is queued and said;
// the next destination still gets the copy.
TEST_F(CopiaFactura, DestinoQueRehusaUnaLineaNoGuardaNada) {
  factura_con_articulo_propio(701);
  ejecutar(*cias["003"],
           "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD, ARTI_PRECIO) "
           "VALUES ('9901', 'ARTICULO PROPIO', 'UND', '02', '001', 10, 100)");
  destino("002", e.inst.servidor(), "FR", 1);
  destino("003", e.inst.servidor(), "FR", 1);
  const ResultadoCopiaFactura r = replique_factura(701);
  EXPECT_EQ(r.encoladas.size(), 1);
  EXPECT_EQ(r.copiadas.size(), 1);
  EXPECT_EQ(en("002", "SELECT COUNT(*) FROM FACTURAS WHERE PREF_PRE = 'FR' AND FACT_NUMERO = '00000701'").toInt(), 0);
  EXPECT_EQ(en("003",
               "SELECT COUNT(*) FROM FACTURAS_DETALLE D JOIN FACTURAS F ON F.FACT_ID = D.FACT_ID "
               "WHERE F.PREF_PRE = 'FR' AND F.FACT_NUMERO = '00000701'")
                .toInt(),
            2);
  EXPECT_EQ(cola(), QStringList({"002 F FV00000701 701"}));
  const QStringList m = e.dialogos.textos();
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(
      m[0].startsWith("No se pudo copiar la factura FV00000701 en " + e.inst.servidor() + "/datos/002/ketrova.fdb."))
      << m[0].toStdString();
}

// Two desks press "Replica Fac" at once: the other desk's copy is still uncommitted when this one looks, so the
// destination's unique number holds this one back; it waits, finds the copy made and says no raw lock error.
TEST_F(CopiaFactura, DosCajasALaVezEscribenUnaCopia) {
  destino("002", e.inst.servidor(), "FR", 1);
  Attachment otra;
  otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<Transaction>(otra);
  ejecutar(*t,
           "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_TOTAL) "
           "VALUES (NEXT VALUE FOR GEN_FACTURAS_ID, 'FR', '00000009', CURRENT_DATE, '800123456', 245710)");
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  const ResultadoCopiaFactura r = replique_factura(60);
  confirma.join();
  EXPECT_EQ(r.existentes.size(), 1);
  EXPECT_TRUE(r.copiadas.isEmpty());
  EXPECT_EQ(en("002", "SELECT COUNT(*) FROM FACTURAS WHERE PREF_PRE = 'FR' AND FACT_NUMERO = '00000009'").toInt(), 1);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(cola().isEmpty());
}

// "Replica Inv": the stock issue of an invoice with an 8-character number goes to the stock company with the
// last 6 characters, its concept, and each line's average cost, and that company's stock drops by what the
// invoice sold (two boxes of 12 are 24 units); a second press finds it and moves nothing again; an invoice that
// moved no stock is not copied at all.
TEST_F(CopiaFactura, SalidaDeInventarioEnLaCompaniaDeExistencias) {
  salida_a_002(702);
  ASSERT_TRUE(replica_inventario_activa());
  sql("DELETE FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 31 AND MVAR_IDREF = 702");

  // No stock movement yet: nothing is copied.
  EXPECT_TRUE(replique_salida_factura(702).copiadas.isEmpty());
  EXPECT_EQ(en("002", "SELECT COUNT(*) FROM SALIDAS WHERE SALI_TIPOREF = 31").toInt(), 0);

  sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD) "
      "VALUES ('2001', '01', CURRENT_DATE, 31, 702, -24)");
  const Decimal antes_2001 = saldo("002", "2001"), antes_9901 = saldo("002", "9901");
  const Decimal costo = fdmArt->costo_promedio("2001", "CAJX12", QDate::currentDate()).redondeado(2);
  ResultadoCopiaFactura r = replique_salida_factura(702);
  ASSERT_EQ(r.copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  const auto s = filas(*cias["002"],
                       "SELECT SALI_ID, TIDO_COD, PREF_PRE, SALI_NUMERO, SALI_CONC, SALI_REFER, SALI_TIPOREF, "
                       "SALI_IDREF, TERC_NIT, SALI_ANULADO, BODE_COD FROM SALIDAS WHERE SALI_TIPOREF = 31");
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0][1].toInt(), 12);
  EXPECT_EQ(s[0][2].toString(), "FV");
  EXPECT_EQ(s[0][3].toString(), "000701");
  EXPECT_EQ(s[0][4].toString(), "FV No.FV00000701-FERRETERIA");
  EXPECT_EQ(s[0][5].toString(), "FV00000701");
  EXPECT_EQ(s[0][6].toInt(), 31);
  EXPECT_EQ(s[0][7].toInt(), 702);
  EXPECT_EQ(s[0][8].toString(), "800123456");
  EXPECT_EQ(s[0][9].toString(), "N");
  EXPECT_EQ(s[0][10].toString(), "01");
  const auto l = filas(*cias["002"],
                       "SELECT ARTI_COD, SADE_CANT, SADE_COSTO, SADE_TOTAL, SADE_IVAMONTO FROM SALIDAS_DETALLE "
                       "WHERE SALI_ID = ? ORDER BY SADE_ITEM",
                       {s[0][0]});
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0][0].toString(), "2001");
  EXPECT_GT(costo, Decimal());
  EXPECT_EQ(decimal_de(l[0][2]), costo);
  EXPECT_EQ(decimal_de(l[0][3]), costo * Decimal(2));
  EXPECT_EQ(decimal_de(l[1][4]), Decimal(950));
  // The stock company's own stock fell with the issue: 24 units of 2001, one of 9901.
  EXPECT_EQ(saldo("002", "2001"), antes_2001 - Decimal(24));
  EXPECT_EQ(saldo("002", "9901"), antes_9901 - Decimal(1));
  EXPECT_EQ(en("002", "SELECT COUNT(*) FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 12 AND MVAR_IDREF = ?", {s[0][0]})
                .toInt(),
            2);

  r = replique_salida_factura(702);
  EXPECT_EQ(r.existentes.size(), 1);
  EXPECT_EQ(en("002", "SELECT COUNT(*) FROM SALIDAS WHERE SALI_TIPOREF = 31").toInt(), 1);
  EXPECT_EQ(saldo("002", "2001"), antes_2001 - Decimal(24));
  EXPECT_TRUE(cola().isEmpty());
}

// "Replica Inv" stopped at each of its steps leaves nothing in the stock company (no issue, no line, no stock
// movement), queues the copy and tells it; the next press then copies it whole, once.
TEST_F(CopiaFactura, SalidaCortadaEnCadaPasoNoDejaNadaAMedias) {
  salida_a_002(704);
  const Decimal antes = saldo("002", "2001");
  int intentos = 0;
  for (const char* corte : {"conectar", "buscar", "clave", "encabezado", "lineas", "movimientos", "confirmar"}) {
    SCOPED_TRACE(corte);
    e.dialogos.limpiar_registro();
    antes_de_paso_copia = [corte](const char* p) {
      if (QString(p) == corte) throw std::runtime_error("corte de prueba");
    };
    const ResultadoCopiaFactura r = replique_salida_factura(704);
    antes_de_paso_copia = nullptr;
    ++intentos;
    EXPECT_EQ(r.encoladas.size(), 1);
    EXPECT_EQ(en("002", "SELECT COUNT(*) FROM SALIDAS WHERE SALI_TIPOREF = 31").toInt(), 0);
    EXPECT_EQ(en("002", "SELECT COUNT(*) FROM SALIDAS_DETALLE WHERE SALI_ID >= 100").toInt(), 0);
    EXPECT_EQ(
        en("002", "SELECT COUNT(*) FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 12 AND MVAR_IDREF >= 100").toInt(), 0);
    EXPECT_EQ(saldo("002", "2001"), antes);
    EXPECT_EQ(cola().size(), intentos);
    EXPECT_EQ(e.dialogos.textos().size(), 1);
  }
  const ResultadoCopiaFactura r = replique_salida_factura(704);
  EXPECT_EQ(r.copiadas.size(), 1);
  EXPECT_EQ(saldo("002", "2001"), antes - Decimal(24));
}

// A stock company that cannot be reached, named by its full path, is queued as "INV".
TEST_F(CopiaFactura, CompaniaDeExistenciasInalcanzableSeEncola) {
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS",
       "127.0.0.1/1:" + e.inst.directorio() + "/datos/002/ketrova.fdb");
  factura_con_articulo_propio(703);
  sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD) "
      "VALUES ('2001', '01', CURRENT_DATE, 31, 703, -1)");
  const ResultadoCopiaFactura r = replique_salida_factura(703);
  EXPECT_EQ(r.encoladas.size(), 1);
  EXPECT_EQ(cola(), QStringList({"INV F FV00000701 703"}));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se pudo entablar la conexión con 127.0.0.1/1:" + e.inst.directorio() +
                                              "/datos/002/ketrova.fdb"}));
}

}  // namespace
}  // namespace kv::test
