// "Replica Inv" of the sales-return view: the returned goods become an inventory entry (type 11) of the stock
// company 002 on the Firebird server on 127.0.0.1 pointing back to the return, once however often it is pressed
// and whichever desks press it; an unreachable company (a closed port) and a refused line queue one row per press
// under the letter D and leave nothing in the target; a stock-company value that is neither a code nor a database
// location is refused before it becomes a path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "sales/consdevolucion.h"
#include "sales/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"

using kv::Decimal;

namespace kv::test {
namespace {

class ReplicaDevolucion : public ::testing::Test {
 protected:
  ReplicaDevolucion() : e(InstalacionPrueba::Modo::Servidor) {}

  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    e.conectar("CAJERO");
    crear_modulos_datos(e.dm.get());
    registrar_ventanas_sales();
    e.inst.agregar_compania("002");
    e.inst.escribir_archivo("conexion.cfg", (e.inst.servidor() + "\r\n").toUtf8());
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", "002");
    conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
    secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    cia.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    ejecutar(fdm->Ketrova,
             "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
             "VALUES ('CAJERO', 'FACTURACION', 41, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  }
  void TearDown() override { delete w; }

  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e.configurar(m, c, p, v); }
  Tfconsdevolucion* abrir(int id) {
    delete w;
    fdmfact->id_devolucion = QString::number(id);
    w = qobject_cast<Tfconsdevolucion*>(crear_ventana("Tfconsdevolucion"));
    if (w) w->show();
    return w;
  }
  int entradas() { return valor_unico(cia, "SELECT COUNT(*) FROM ENTRADAS WHERE ENTR_TIPOREF = 33").toInt(); }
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
  QPointer<Tfconsdevolucion> w;
};

// DV 000011 to 002: the entry under the return's prefix and number, its two lines at this company's average
// cost and their stock ledger there; a second press writes nothing more.
TEST_F(ReplicaDevolucion, DosVecesUnaEntrada) {
  ASSERT_TRUE(abrir(5600));
  ASSERT_TRUE(w->SpeedButton2->isVisible());
  const Decimal costo = fdmArt->costo_promedio("1002", "UND", QDate::currentDate()).redondeado(2);
  w->SpeedButton2->click();
  ASSERT_EQ(entradas(), 1) << e.dialogos.textos().join(" | ").toStdString();
  const auto s = filas(cia,
                       "SELECT ENTR_ID, TIDO_COD, PREF_PRE, ENTR_NUMERO, ENTR_CONC, ENTR_REFER, ENTR_IDREF, BODE_COD, "
                       "ENTR_USUARIO, ENTR_IMPTOS, TERC_NIT, ENTR_ANULADO FROM ENTRADAS WHERE ENTR_TIPOREF = 33");
  EXPECT_EQ(s[0][1].toInt(), 11);
  EXPECT_EQ(s[0][2].toString(), "DV");
  EXPECT_EQ(s[0][3].toString(), "000011");
  EXPECT_EQ(s[0][4].toString(), "DV No.DV000011-FERRETERIA EL TORNILLO S.A.S.");
  EXPECT_EQ(s[0][5].toString(), "DV000011");
  EXPECT_EQ(s[0][6].toInt(), 5600);
  EXPECT_EQ(s[0][7].toString(), "01");
  EXPECT_EQ(s[0][8].toString(), "ADMIN");
  EXPECT_EQ(s[0][9].toString(), "N");
  EXPECT_EQ(s[0][10].toString(), "800123456");
  EXPECT_EQ(s[0][11].toString(), "N");
  const auto l = filas(cia,
                       "SELECT ARTI_COD, BODE_COD, ENDE_CANT, ENDE_COSTO, ENDE_TOTAL FROM ENTRADAS_DETALLE "
                       "WHERE ENTR_ID = ? ORDER BY ENDE_ITEM",
                       {s[0][0]});
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1][1].toString(), "02");
  EXPECT_EQ(decimal_de(l[0][3]), costo);
  EXPECT_EQ(decimal_de(l[0][4]), costo * Decimal(2));
  // The goods came into the stock company's ledger with the entry, at their cost.
  const auto m = filas(cia,
                       "SELECT ARTI_COD, BODE_COD, MVAR_CANTIDAD, MVAR_COSTO FROM MOVIMIENTO_ARTICULO "
                       "WHERE MVAR_TIPODOC = 11 AND MVAR_IDREF = ? ORDER BY MVAR_ITEM",
                       {s[0][0]});
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1][1].toString(), "02");
  EXPECT_EQ(decimal_de(m[0][2]), decimal_de(l[0][2]));
  EXPECT_EQ(decimal_de(m[0][3]), costo);
  w->SpeedButton2->click();
  EXPECT_EQ(entradas(), 1);
  EXPECT_TRUE(cola().isEmpty());
}

TEST_F(ReplicaDevolucion, InalcanzableUnaFilaEnColaPorPulsacion) {
  const QString ruta = "127.0.0.1/1:" + e.inst.directorio() + "/datos/002/ketrova.fdb";
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", ruta);
  ASSERT_TRUE(abrir(5600));
  w->SpeedButton2->click();
  w->SpeedButton2->click();
  EXPECT_EQ(cola(), QStringList({"INV D DV000011 5600", "INV D DV000011 5600"}));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se pudo entablar la conexión con " + ruta,
                                              "No se pudo entablar la conexión con " + ruta}));
}

// A line the stock company cannot take (no article code): the entry is refused whole, queued and said.
TEST_F(ReplicaDevolucion, LineaRechazadaNadaEnDestinoYEnCola) {
  ejecutar(fdm->Ketrova,
           "UPDATE DEVOLUCIONES_VENTAS_DETALLE SET ARTI_COD = NULL WHERE DEVT_ID = 5600 AND DVDE_ITEM = 2");
  ASSERT_TRUE(abrir(5600));
  w->SpeedButton2->click();
  EXPECT_EQ(entradas(), 0);
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM ENTRADAS_DETALLE WHERE ENTR_ID >= 100").toInt(), 0);
  EXPECT_EQ(cola(), QStringList({"INV D DV000011 5600"}));
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("No se pudo copiar la entrada de la devolución DV000011"))
      << e.dialogos.textos()[0].toStdString();
}

// Another desk's copy is uncommitted when this one looks: the unique reference holds this one back, it waits and
// finds one entry, with no error said.
TEST_F(ReplicaDevolucion, DosEquiposALaVezUnaEntrada) {
  Attachment otra;
  otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<Transaction>(otra);
  ejecutar(*t,
           "INSERT INTO ENTRADAS (ENTR_ID, TIDO_COD, PREF_PRE, ENTR_NUMERO, ENTR_FECHA, ENTR_TIPOREF, ENTR_IDREF) "
           "VALUES (NEXT VALUE FOR GEN_ENTRADAS_ID, 11, 'DV', '000011', CURRENT_DATE, 33, 5600)");
  ASSERT_TRUE(abrir(5600));
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  w->SpeedButton2->click();
  confirma.join();
  EXPECT_EQ(entradas(), 1);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(cola().isEmpty());
}

// A value that could leave the data folder never becomes a path: refused and said, nothing queued.
TEST_F(ReplicaDevolucion, CompaniaQueNoEsCodigoNiUbicacion) {
  for (const QString v : {"../002", "00 2", "a/b"}) {
    SCOPED_TRACE(v.toStdString());
    conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", v);
    ASSERT_TRUE(abrir(5600));
    e.dialogos.limpiar_registro();
    w->SpeedButton2->click();
    ASSERT_EQ(e.dialogos.textos().size(), 1);
    EXPECT_TRUE(e.dialogos.textos()[0].contains("no es un código de compañía ni una ubicación de base de datos"));
  }
  EXPECT_EQ(entradas(), 0);
  EXPECT_TRUE(cola().isEmpty());
  EXPECT_TRUE(valor_compania_existencias_valido("002"));
  EXPECT_TRUE(valor_compania_existencias_valido("127.0.0.1:/datos/002/ketrova.fdb"));
  EXPECT_FALSE(valor_compania_existencias_valido("127.0.0.1:/datos/../x.fdb"));
}

}  // namespace
}  // namespace kv::test
