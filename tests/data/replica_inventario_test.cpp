// "Replica Inv" of the inventory entry and issue, of the purchase invoice's entry and of the purchase return's issue,
// into the stock company 002 on
// the Firebird server on 127.0.0.1: one
// copy however often it is pressed and whichever desks press it, the lines at their own cost and total, the stock
// company's ledger moving with the copy; a cancelled document is not copied; an unreachable company (a closed
// port) and a refused line queue one row per press and leave nothing there; the stock company's value becomes a
// path only when it is a code or a database location.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "platform/secretos.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"

namespace kv::test {
namespace {

// The two kinds, as their copies are found and read in the stock company.
struct ClaseInventario {
  const char* nombre;
  int tipo;
  qlonglong id;
  std::function<ResultadoCopiaFactura(qlonglong)> copiar;
  const char* tabla;
  const char* col;    // the header's column prefix
  const char* lin;    // the lines' table
  const char* lcol;   // the lines' column prefix
  const char* clave;  // the key column
  QString concepto;
  QChar letra;
  QString documento;  // how the messages name it
};

const ClaseInventario kEntrada{
    "entrada",          11,     2,         replique_entrada_inventario, "ENTRADAS", "ENTR",
    "ENTRADAS_DETALLE", "ENDE", "ENTR_ID", "Ent No.EN000001",           'E',        "la entrada EN000001"};
const ClaseInventario kSalida{
    "salida",          12,     11,        replique_salida_inventario, "SALIDAS", "SALI",
    "SALIDAS_DETALLE", "SADE", "SALI_ID", "Salida No.SA000001",       'S',       "la salida SA000001"};

class ReplicaInventario : public ::testing::Test {
 protected:
  ReplicaInventario() : e(InstalacionPrueba::Modo::Servidor) {}

  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    e.conectar("CAJERO");
    crear_modulos_datos(e.dm.get());
    e.inst.agregar_compania("002");
    e.inst.escribir_archivo("conexion.cfg", (e.inst.servidor() + "\r\n").toUtf8());
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", "002");
    secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    cia.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    // The stock company as the demo installation makes it: without company 001's own inventory documents.
    QFile f(QStringLiteral(KV_SOURCE_DIR) + "/db/demo/existencias.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(f.readAll());
    texto.remove(QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
    for (const QString& s : texto.split(';', Qt::SkipEmptyParts))
      if (!s.trimmed().isEmpty() && s.trimmed() != "COMMIT") ejecutar(cia, s.trimmed());
  }

  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e.configurar(m, c, p, v); }
  QString sql_copias(const ClaseInventario& k) const {
    return QString("SELECT %1 FROM %2 WHERE %3_TIPOREF = %4 AND %3_IDREF = %5")
        .arg(k.clave, k.tabla, k.col)
        .arg(k.tipo)
        .arg(k.id);
  }
  std::vector<QVariantList> copias(const ClaseInventario& k) { return filas(cia, sql_copias(k)); }
  Decimal saldo(const char* articulo) {
    return decimal_de(valor_unico(cia, "SELECT SALDO FROM SALDO_INVENTARIO(?, '01', CURRENT_DATE)", {articulo}));
  }
  QStringList cola() {
    QStringList r;
    for (const auto& f : filas(fdm->Ketrova,
                               "SELECT RPAE_CIA, RPAE_TIPO, ARTI_COD, RPAE_ID FROM REPLICA_ARTICULO_ESTADO "
                               "ORDER BY RPAE_CONS"))
      r << QStringList{f[0].toString().trimmed(), f[1].toString(), f[2].toString(), f[3].toString()}.join(" ");
    return r;
  }

  Entorno e;
  Attachment cia;
};

// EN 000001 and SA 000001 to 002: the header under the source's prefix, number and third party, pointing back to
// it, without its order or reservation; the lines at their own cost and total to four places, the entry's
// discount and lot expiry left out; the stock company's stock moves by the lines in its main unit (two boxes of 12
// colas are 24). A second press finds the copy and moves nothing again.
TEST_F(ReplicaInventario, DosVecesUnaCopiaConSuMovimiento) {
  struct Caso {
    const ClaseInventario& k;
    const char* articulo;
    Decimal cambio;  // of the article's stock in 002
    int lineas;
  };
  for (const Caso& c : {Caso{kEntrada, "2001", Decimal(24), 3}, Caso{kSalida, "2001", Decimal(-6), 3}}) {
    SCOPED_TRACE(c.k.nombre);
    e.dialogos.limpiar_registro();
    const Decimal antes = saldo(c.articulo);
    const ResultadoCopiaFactura r = c.k.copiar(c.k.id);
    ASSERT_EQ(r.copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
    const auto s = filas(cia,
                         QString("SELECT %1_CONC, %1_REFER, PREF_PRE, %1_NUMERO, TERC_NIT, %1_USUARIO, "
                                 "%1_ANULADO, BODE_COD, %1_NOMTERC, %1_ORDEN, TIDO_COD, %2 FROM %3 "
                                 "WHERE %1_TIPOREF = ? AND %1_IDREF = ?")
                             .arg(c.k.col, c.k.clave, c.k.tabla),
                         {c.k.tipo, c.k.id});
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0][0].toString(), c.k.concepto);
    EXPECT_EQ(s[0][1].toString(), c.k.concepto.mid(c.k.concepto.indexOf('.') + 1));
    EXPECT_EQ(s[0][6].toString(), "N");
    EXPECT_EQ(s[0][7].toString(), "01");
    EXPECT_TRUE(s[0][9].isNull()) << "the order is not copied";
    EXPECT_EQ(s[0][10].toInt(), c.k.tipo);
    const auto origen =
        filas(fdm->Ketrova,
              QString("SELECT PREF_PRE, %1_NUMERO, TERC_NIT, %1_USUARIO, %1_NOMTERC FROM %2 WHERE %3 = ?")
                  .arg(c.k.col, c.k.tabla, c.k.clave),
              {c.k.id});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s[0][2 + (i < 4 ? i : 6)].toString(), origen[0][i].toString()) << i;
    const QString lineas =
        QString("SELECT %1_CANT, %1_COSTO, %1_TOTAL, %1_FACTOR FROM %2 WHERE %3 = ? ORDER BY %1_ITEM")
            .arg(c.k.lcol, c.k.lin, c.k.clave);
    const auto l = filas(cia, lineas, {s[0][11]});
    const auto lo = filas(fdm->Ketrova, lineas, {c.k.id});
    ASSERT_EQ(l.size(), size_t(c.lineas));
    for (size_t i = 0; i < l.size(); ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(decimal_de(l[i][j]), decimal_de(lo[i][j])) << i << " " << j;
    if (c.k.tipo == 11) {
      const auto d = filas(cia, "SELECT ENDE_DTOMONTO, LOTE_VENCE FROM ENTRADAS_DETALLE WHERE ENTR_ID = ?", {s[0][11]});
      for (const auto& f : d) EXPECT_TRUE(decimal_de(f[0]).esCero() && f[1].isNull());
    }
    EXPECT_EQ(saldo(c.articulo), antes + c.cambio);

    const ResultadoCopiaFactura otra = c.k.copiar(c.k.id);
    EXPECT_EQ(otra.existentes.size(), 1);
    EXPECT_EQ(copias(c.k).size(), 1u);
    EXPECT_EQ(saldo(c.articulo), antes + c.cambio);
  }
  EXPECT_TRUE(cola().isEmpty());
}

// A cancelled document moved nothing here: nothing goes to the stock company, the user is told, nothing is queued.
TEST_F(ReplicaInventario, AnuladoNoSeCopia) {
  const ResultadoCopiaFactura r = replique_salida_inventario(13);
  EXPECT_TRUE(r.copiadas.isEmpty());
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM SALIDAS WHERE SALI_TIPOREF = 12").toInt(), 0);
  EXPECT_EQ(e.dialogos.textos(),
            QStringList({"Salida SA000003 está anulada: no se copia en la compañía de existencias."}));
  replique_entrada_inventario(3);
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM ENTRADAS WHERE ENTR_TIPOREF = 11").toInt(), 0);
  EXPECT_TRUE(cola().isEmpty());
}

// A closed port: one queue row and one message per press, under the kind's letter and the document's number.
TEST_F(ReplicaInventario, InalcanzableUnaFilaEnColaPorPulsacion) {
  const QString ruta = "127.0.0.1/1:" + e.inst.directorio() + "/datos/002/ketrova.fdb";
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", ruta);
  for (int i = 0; i < 2; ++i) replique_entrada_inventario(2);
  replique_salida_inventario(11);
  EXPECT_EQ(cola(), QStringList({"INV E EN000001 2", "INV E EN000001 2", "INV S SA000001 11"}));
  EXPECT_EQ(e.dialogos.textos(), QStringList(3, "No se pudo entablar la conexión con " + ruta));
}

// A line the stock company cannot take (its warehouse is not there): the copy is refused whole, queued and said.
TEST_F(ReplicaInventario, LineaRechazadaNadaEnDestinoYEnCola) {
  ejecutar(fdm->Ketrova, "UPDATE ENTRADAS_DETALLE SET BODE_COD = '09' WHERE ENTR_ID = 2 AND ENDE_ITEM = 2");
  const ResultadoCopiaFactura r = replique_entrada_inventario(2);
  EXPECT_EQ(r.encoladas.size(), 1);
  EXPECT_TRUE(copias(kEntrada).empty());
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM ENTRADAS_DETALLE WHERE ENTR_ID >= 100").toInt(), 0);
  EXPECT_EQ(cola(), QStringList({"INV E EN000001 2"}));
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("No se pudo copiar la entrada EN000001 en "))
      << e.dialogos.textos()[0].toStdString();
}

// Another desk's copy is uncommitted when this one looks: the one-copy key holds this one back, it waits and finds
// one copy, with nothing said.
TEST_F(ReplicaInventario, DosEquiposALaVezUnaCopia) {
  Attachment otra;
  otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<Transaction>(otra);
  ejecutar(*t,
           "INSERT INTO SALIDAS (SALI_ID, TIDO_COD, PREF_PRE, SALI_NUMERO, SALI_FECHA, SALI_TIPOREF, SALI_IDREF) "
           "VALUES (NEXT VALUE FOR GEN_SALIDAS_ID, 12, 'SA', '000001', CURRENT_DATE, 12, 11)");
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  const ResultadoCopiaFactura r = replique_salida_inventario(11);
  confirma.join();
  EXPECT_EQ(r.existentes.size(), 1);
  EXPECT_EQ(copias(kSalida).size(), 1u);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(cola().isEmpty());
}

// The stock company's value: a code is a folder of the installation's database location, a value with ":" is the
// database itself, anything else is refused before it becomes a path (and nothing is queued).
TEST_F(ReplicaInventario, CompaniaComoCodigoUbicacionOValorRechazado) {
  EXPECT_EQ(ruta_compania_existencias("02", "127.0.0.1:/srv/k"), "127.0.0.1:/srv/k/datos/02/ketrova.fdb");
  EXPECT_EQ(ruta_compania_existencias("srv2:D:\\stock\\main.fdb", "127.0.0.1:/srv/k"), "srv2:D:\\stock\\main.fdb");
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS",
       e.inst.servidor() + "/datos/002/ketrova.fdb");
  EXPECT_EQ(replique_salida_inventario(11).copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  for (const QString v : {"../002", "00 2", "a/b"}) {
    SCOPED_TRACE(v.toStdString());
    conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", v);
    e.dialogos.limpiar_registro();
    EXPECT_TRUE(replique_entrada_inventario(2).copiadas.isEmpty());
    ASSERT_EQ(e.dialogos.textos().size(), 1);
    EXPECT_TRUE(e.dialogos.textos()[0].endsWith(
        "no es un código de compañía ni una ubicación de base de datos: no se copió la entrada EN000001."))
        << e.dialogos.textos()[0].toStdString();
  }
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", "");
  e.dialogos.limpiar_registro();
  EXPECT_TRUE(replique_entrada_inventario(2).copiadas.isEmpty());
  EXPECT_TRUE(e.dialogos.textos().isEmpty());
  EXPECT_TRUE(copias(kEntrada).empty());
  EXPECT_TRUE(cola().isEmpty());
}

// FC 000101 (two warehouses) becomes the entry FC 000101 of 002: its concept ends with the supplier's own number, the
// supplier's name, taxes flag, observations and user come along, each line at its unit price less its discount with
// its total and its consumption tax per unit; the stock of both warehouses rises. A second press finds the copy (the
// reference and the prefix) and says so in an alert.
TEST_F(ReplicaInventario, FacturaDeCompraUnaEntradaYLaAlertaDeLaCopiaPrevia) {
  ejecutar(fdm->Ketrova,
           "UPDATE FACTURAS_COMPRAS_DETALLE SET FCDE_DTOMONTO = 20, FCDE_CONSUMO = 2400 "
           "WHERE FACO_ID = 1 AND FCDE_ITEM = 1");
  const Decimal antes = saldo("2001");
  const ResultadoCopiaFactura r = replique_entrada_compra(1);
  ASSERT_EQ(r.copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  const auto h = filas(cia,
                       "SELECT ENTR_CONC, PREF_PRE, ENTR_NUMERO, ENTR_NOMTERC, ENTR_IMPTOS, ENTR_OBS, ENTR_USUARIO, "
                       "BODE_COD, TERC_NIT, ENTR_ID FROM ENTRADAS WHERE ENTR_TIPOREF = 21 AND ENTR_IDREF = 1");
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0][0].toString(), "FC No.FC000101-DB-88123");
  EXPECT_EQ(
      QStringList({h[0][1].toString(), h[0][2].toString(), h[0][3].toString(), h[0][4].toString(), h[0][6].toString(),
                   h[0][7].toString(), h[0][8].toString()}),
      QStringList({"FC", "000101", "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.", "N", "ADMIN", "01", "900111222"}));
  EXPECT_TRUE(h[0][5].toString().startsWith("Entregado en dos bodegas")) << h[0][5].toString().toStdString();
  QStringList lineas;
  for (const auto& l : filas(cia,
                             "SELECT ENDE_ITEM, BODE_COD, ENDE_CANT, ENDE_COSTO, ENDE_TOTAL, ENDE_CONSUMO FROM "
                             "ENTRADAS_DETALLE WHERE ENTR_ID = ? ORDER BY ENDE_ITEM",
                             {h[0][9]})) {
    QStringList c;
    for (const QVariant& v : l) c << texto_valor(v);
    lineas << c.join(" ");
  }
  // The line's consumption tax as the line's amount, as the invoice holds it.
  EXPECT_EQ(lineas, QStringList({"1 01 120 1500 217056 2400", "2 02 96 1520 173644.8 0", "3 02 48 950 54264 0"}));
  EXPECT_EQ(saldo("2001"), antes + Decimal(120));
  // The copy's print and its posting in the stock company carry the invoice's 2,400, in both books.
  const auto impresas = filas(cia, "SELECT CONSUMO, CONSUMODOC FROM IMPR_ENTRADA(?) ORDER BY ITEM", {h[0][9]});
  ASSERT_EQ(impresas.size(), 3u);
  EXPECT_EQ(decimal_de(impresas[0][0]), Decimal(2400));
  EXPECT_EQ(decimal_de(impresas[0][1]), Decimal(2400));
  const int interfaz = valor_unico(cia, "SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = 11").toInt();
  const int idcnt = valor_unico(cia, "SELECT IDCNT FROM CONTABIL_ENTRADA(?, ?)", {h[0][9], interfaz}).toInt();
  ASSERT_GT(idcnt, 0);
  EXPECT_EQ(valor_unico(cia, "SELECT NERRORES FROM CONTABIL_ENTRADA_NIIF(?, ?, ?)", {h[0][9], interfaz, idcnt}).toInt(),
            0);
  ejecutar(cia, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"})
    EXPECT_EQ(decimal_de(valor_unico(cia,
                                     QString("SELECT SUM(D.CODE_DEBITO) FROM %1 D JOIN COMPROBANTE_ENCABEZADO E ON "
                                             "E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 11 AND "
                                             "E.ENCO_IDREF = ? AND D.CUEN_COD = '246405'")
                                         .arg(tabla),
                                     {h[0][9]})),
              Decimal(2400))
        << tabla;

  e.dialogos.limpiar_registro();
  fdm->barra()->timer_vencido();  // the notice of the copy has gone
  EXPECT_EQ(replique_entrada_compra(1).existentes.size(), 1);
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM ENTRADAS WHERE ENTR_TIPOREF = 21 AND ENTR_IDREF = 1").toInt(), 1);
  EXPECT_TRUE(fdm->barra()->texto().contains("Ya se encontro la entrada.")) << fdm->barra()->texto().toStdString();
  EXPECT_TRUE(cola().isEmpty());
}

// An entry of the stock company that points back to the invoice under another prefix is not the invoice's copy.
TEST_F(ReplicaInventario, FacturaDeCompraCopiaPreviaConOtroPrefijo) {
  ejecutar(cia,
           "INSERT INTO ENTRADAS (ENTR_ID, TIDO_COD, PREF_PRE, ENTR_NUMERO, ENTR_FECHA, ENTR_TIPOREF, ENTR_IDREF) "
           "VALUES (NEXT VALUE FOR GEN_ENTRADAS_ID, 11, 'XX', '000101', CURRENT_DATE, 21, 1)");
  EXPECT_EQ(replique_entrada_compra(1).copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM ENTRADAS WHERE ENTR_TIPOREF = 21 AND ENTR_IDREF = 1").toInt(), 2);
}

// What the purchase invoice's copy passes over without a word: an invoice that moved no stock here, and any invoice
// while the setting does not offer "Replica Inv". A line of no quantity copies its consumption tax as it is.
TEST_F(ReplicaInventario, FacturaDeCompraSinMovimientoSinAjusteYCantidadCero) {
  ejecutar(fdm->Ketrova, "DELETE FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 21 AND MVAR_IDREF = 3");
  EXPECT_TRUE(replique_entrada_compra(3).copiadas.isEmpty());
  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "NO");
  EXPECT_TRUE(replique_entrada_compra(2).copiadas.isEmpty());
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM ENTRADAS WHERE ENTR_TIPOREF = 21").toInt(), 0);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(cola().isEmpty());

  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
  ejecutar(fdm->Ketrova, "UPDATE FACTURAS_COMPRAS_DETALLE SET FCDE_CANT = 0, FCDE_CONSUMO = 500 WHERE FACO_ID = 2");
  ASSERT_EQ(replique_entrada_compra(2).copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(texto_valor(valor_unico(cia,
                                    "SELECT D.ENDE_CONSUMO FROM ENTRADAS_DETALLE D JOIN ENTRADAS E ON E.ENTR_ID = "
                                    "D.ENTR_ID WHERE E.ENTR_TIPOREF = 21 AND E.ENTR_IDREF = 2")),
            "500");
}

// An unreachable stock company: the queue row under "C", the message, and the alert.
TEST_F(ReplicaInventario, FacturaDeCompraInalcanzable) {
  const QString ruta = "127.0.0.1/1:" + e.inst.directorio() + "/datos/002/ketrova.fdb";
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", ruta);
  EXPECT_EQ(replique_entrada_compra(1).encoladas.size(), 1);
  EXPECT_EQ(cola(), QStringList({"INV C FC000101 1"}));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se pudo entablar la conexión con " + ruta}));
  EXPECT_TRUE(fdm->barra()->texto().contains("No se pudo abrir la conexión.")) << fdm->barra()->texto().toStdString();
}

// DC 000001 (twelve colas back to the supplier) leaves 002 as the issue DC 000001 "DC No.DC000001", pointing back to
// the return, its line at this company's average cost at the return's date rather than the price the supplier
// billed; the stock there drops by 12. A second press passes over the copy without a word, and so does a return
// while the setting does not offer "Replica Inv"; a cancelled return is not copied, and is said.
TEST_F(ReplicaInventario, DevolucionDeCompraUnaSalidaAlCostoPromedio) {
  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
  const Decimal antes = saldo("2001");
  ASSERT_EQ(replique_salida_devolucion_compra(1).copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  const auto h = filas(cia,
                       "SELECT SALI_CONC, PREF_PRE, SALI_NUMERO, SALI_NOMTERC, SALI_USUARIO, TIDO_COD, SALI_ID "
                       "FROM SALIDAS WHERE SALI_TIPOREF = 24 AND SALI_IDREF = 1");
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(
      QStringList({h[0][0].toString(), h[0][1].toString(), h[0][2].toString(), h[0][3].toString(), h[0][4].toString(),
                   h[0][5].toString()}),
      QStringList({"DC No.DC000001", "DC", "000001", "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.", "ADMIN", "12"}));
  const auto l =
      filas(cia, "SELECT SADE_CANT, SADE_COSTO, SADE_TOTAL FROM SALIDAS_DETALLE WHERE SALI_ID = ?", {h[0][6]});
  ASSERT_EQ(l.size(), 1u);
  const QDate fecha =
      valor_unico(fdm->Ketrova, "SELECT DVCO_FECHA FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = 1").toDate();
  const Decimal promedio =
      decimal_de(valor_unico(fdm->Ketrova, "SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD('2001', ?, 'UND')", {fecha}));
  EXPECT_EQ(decimal_de(l[0][1]), promedio.redondeado(2));
  EXPECT_NE(decimal_de(l[0][1]), Decimal(1520));
  EXPECT_EQ(decimal_de(l[0][2]), (promedio.redondeado(2) * Decimal(12)).redondeado(2));
  EXPECT_EQ(saldo("2001"), antes - Decimal(12));

  e.dialogos.limpiar_registro();
  fdm->barra()->timer_vencido();
  EXPECT_EQ(replique_salida_devolucion_compra(1).existentes.size(), 1);
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM SALIDAS WHERE SALI_TIPOREF = 24").toInt(), 1);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_FALSE(fdm->barra()->texto().contains("Ya se encontro")) << fdm->barra()->texto().toStdString();

  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "NO");
  EXPECT_TRUE(replique_salida_devolucion_compra(2).copiadas.isEmpty());
  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
  ejecutar(fdm->Ketrova, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_ANULADO = 'S' WHERE DVCO_ID = 2");
  EXPECT_TRUE(replique_salida_devolucion_compra(2).copiadas.isEmpty());
  EXPECT_EQ(e.dialogos.textos().size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM SALIDAS WHERE SALI_TIPOREF = 24").toInt(), 1);
  EXPECT_TRUE(cola().isEmpty());
}

// RP 000001 (two lots of yoghurt) becomes the entry RP 000001 of 002 pointing back to the note (type 22): its concept
// ends with the supplier's own number, the supplier's name and user come along, each line at its unit cost less its
// discount with its total and its lot; pressed twice, one entry. An unreachable stock company queues one row under
// "P" with the note's prefix and number, and says so.
TEST_F(ReplicaInventario, RemisionProveedorUnaEntradaYCola) {
  ejecutar(fdm->Ketrova, "UPDATE REMISION_PROVEEDOR_DET SET RPVD_DTOMONTO = 40 WHERE REPR_ID = 1 AND RPVD_ITEM = 2");
  ASSERT_EQ(replique_entrada_remision_proveedor(1).copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(replique_entrada_remision_proveedor(1).existentes.size(), 1);
  const auto h = filas(cia,
                       "SELECT ENTR_CONC, PREF_PRE, ENTR_NUMERO, ENTR_REFER, ENTR_NOMTERC, ENTR_USUARIO, TIDO_COD, "
                       "ENTR_ID FROM ENTRADAS WHERE ENTR_TIPOREF = 22 AND ENTR_IDREF = 1");
  ASSERT_EQ(h.size(), 1u);
  QStringList cab;
  for (int i = 0; i < 7; ++i) cab << texto_valor(h[0][i]).trimmed();
  EXPECT_EQ(cab, QStringList({"Remisión proveedor No.RP000001-LV-4410", "RP", "000001", "RP000001",
                              "LACTEOS DEL VALLE S.A.", "ADMIN", "11"}));
  QStringList lineas;
  for (const auto& l : filas(cia,
                             "SELECT ENDE_ITEM, ENDE_CANT, ENDE_LOTE, ENDE_COSTO, ENDE_TOTAL FROM ENTRADAS_DETALLE "
                             "WHERE ENTR_ID = ? ORDER BY ENDE_ITEM",
                             {h[0][7]})) {
    QStringList c;
    for (const QVariant& v : l) c << texto_valor(v);
    lineas << c.join(" ");
  }
  EXPECT_EQ(lineas, QStringList({"1 20 LF2612B 1400 29400", "2 10 LF9999X 1360 14700"}));
  EXPECT_TRUE(cola().isEmpty());

  const QString ruta = "127.0.0.1/1:" + e.inst.directorio() + "/datos/002/ketrova.fdb";
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", ruta);
  e.dialogos.limpiar_registro();
  EXPECT_EQ(replique_entrada_remision_proveedor(2).encoladas.size(), 1);
  EXPECT_EQ(cola(), QStringList({"INV P RP000002 2"}));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se pudo entablar la conexión con " + ruta}));
}

}  // namespace
}  // namespace kv::test
