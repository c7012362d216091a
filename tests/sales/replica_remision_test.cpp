// "Replica Inv" of the delivery-note view: the note becomes a stock issue (type 12) of the stock company 002 on
// the Firebird server on 127.0.0.1, once however often it is pressed and whichever desks press it; a note that
// moved no stock writes nothing and says nothing; an unreachable company (a closed port) and a refused line
// queue one row per press under the letter R and leave nothing in the target.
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
#include "sales/consremision.h"
#include "sales/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"

using kv::Decimal;

namespace kv::test {
namespace {

class ReplicaRemision : public ::testing::Test {
 protected:
  ReplicaRemision() : e(InstalacionPrueba::Modo::Servidor) {}

  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    e.conectar("CAJERO");
    crear_modulos_datos(e.dm.get());
    registrar_ventanas_sales();
    e.inst.agregar_compania("002");
    e.inst.escribir_archivo("conexion.cfg", (e.inst.servidor() + "\r\n").toUtf8());
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", "002");
    secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    cia.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    ejecutar(fdm->Ketrova,
             "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
             "VALUES ('CAJERO', 'FACTURACION', 31, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  }
  void TearDown() override { delete w; }

  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e.configurar(m, c, p, v); }
  Tfconsremision* abrir(int id) {
    delete w;
    fdmfact->id_remision = QString::number(id);
    w = qobject_cast<Tfconsremision*>(crear_ventana("Tfconsremision"));
    if (w) w->show();
    return w;
  }
  int salidas() { return valor_unico(cia, "SELECT COUNT(*) FROM SALIDAS WHERE SALI_TIPOREF = 32").toInt(); }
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
  QPointer<Tfconsremision> w;
};

// RM 000005 to 002: the issue under the note's prefix and number with its four lines at this company's average
// cost; a second press writes nothing more.
TEST_F(ReplicaRemision, DosVecesUnaSalida) {
  ASSERT_TRUE(abrir(5301));
  ASSERT_TRUE(w->SBReplicaInv->isVisible());
  const Decimal costo = fdmArt->costo_promedio("1002", "UND", QDate::currentDate()).redondeado(2);
  w->SBReplicaInv->click();
  ASSERT_EQ(salidas(), 1) << e.dialogos.textos().join(" | ").toStdString();
  const auto s = filas(cia,
                       "SELECT SALI_ID, TIDO_COD, PREF_PRE, SALI_NUMERO, SALI_CONC, SALI_REFER, SALI_IDREF, BODE_COD, "
                       "SALI_USUARIO, SALI_IMPTOS FROM SALIDAS WHERE SALI_TIPOREF = 32");
  EXPECT_EQ(s[0][1].toInt(), 12);
  EXPECT_EQ(s[0][2].toString(), "RM");
  EXPECT_EQ(s[0][3].toString(), "000005");
  EXPECT_EQ(s[0][4].toString(), "RV No.RM000005-SUPERMERCADO LA ESQUINA LTDA");
  EXPECT_EQ(s[0][5].toString(), "RM000005");
  EXPECT_EQ(s[0][6].toInt(), 5301);
  EXPECT_EQ(s[0][7].toString(), "01");
  EXPECT_EQ(s[0][8].toString(), "ADMIN");
  EXPECT_EQ(s[0][9].toString(), "N");
  const auto l = filas(cia,
                       "SELECT ARTI_COD, SADE_CANT, SADE_COSTO, SADE_TOTAL, SADE_LOTE FROM SALIDAS_DETALLE "
                       "WHERE SALI_ID = ? ORDER BY SADE_ITEM",
                       {s[0][0]});
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(decimal_de(l[0][2]), costo);
  EXPECT_EQ(decimal_de(l[0][3]), costo * Decimal(2));
  EXPECT_EQ(l[3][4].toString(), "LF2611A");
  w->SBReplicaInv->click();
  EXPECT_EQ(salidas(), 1);
  EXPECT_TRUE(cola().isEmpty());
}

TEST_F(ReplicaRemision, SinMovimientoNadaNiMensaje) {
  ejecutar(fdm->Ketrova, "DELETE FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 32 AND MVAR_IDREF = 5301");
  ASSERT_TRUE(abrir(5301));
  e.dialogos.limpiar_registro();
  w->SBReplicaInv->click();
  EXPECT_EQ(salidas(), 0);
  EXPECT_TRUE(e.dialogos.textos().isEmpty());
  EXPECT_TRUE(cola().isEmpty());
}

TEST_F(ReplicaRemision, InalcanzableUnaFilaEnColaPorPulsacion) {
  const QString ruta = "127.0.0.1/1:" + e.inst.directorio() + "/datos/002/ketrova.fdb";
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", ruta);
  ASSERT_TRUE(abrir(5301));
  w->SBReplicaInv->click();
  w->SBReplicaInv->click();
  EXPECT_EQ(cola(), QStringList({"INV R RM000005 5301", "INV R RM000005 5301"}));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se pudo entablar la conexión con " + ruta,
                                              "No se pudo entablar la conexión con " + ruta}));
}

// The stock company lacks an article of the note: the issue is refused whole, queued and said.
TEST_F(ReplicaRemision, LineaRechazadaNadaEnDestinoYEnCola) {
  ejecutar(cia, "DELETE FROM MOVIMIENTO_ARTICULO WHERE ARTI_COD = '3001'");
  ejecutar(cia, "DELETE FROM SALIDAS_DETALLE WHERE ARTI_COD = '3001'");
  ejecutar(cia, "DELETE FROM FACTURAS_DETALLE WHERE ARTI_COD = '3001'");
  ejecutar(cia, "DELETE FROM ARTICULO WHERE ARTI_COD = '3001'");
  ASSERT_TRUE(abrir(5301));
  w->SBReplicaInv->click();
  EXPECT_EQ(salidas(), 0);
  EXPECT_EQ(valor_unico(cia, "SELECT COUNT(*) FROM SALIDAS_DETALLE WHERE SALI_ID >= 100").toInt(), 0);
  EXPECT_EQ(cola(), QStringList({"INV R RM000005 5301"}));
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("No se pudo copiar la salida de la remisión RM000005"))
      << e.dialogos.textos()[0].toStdString();
}

// Another desk's copy is uncommitted when this one looks: the unique origin holds this one back, it waits and
// finds one issue, with no error said.
TEST_F(ReplicaRemision, DosEquiposALaVezUnaSalida) {
  Attachment otra;
  otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<Transaction>(otra);
  ejecutar(*t,
           "INSERT INTO SALIDAS (SALI_ID, TIDO_COD, PREF_PRE, SALI_NUMERO, SALI_FECHA, SALI_TIPOREF, SALI_IDREF) "
           "VALUES (NEXT VALUE FOR GEN_SALIDAS_ID, 12, 'RM', '000003', CURRENT_DATE, 32, 5301)");
  ASSERT_TRUE(abrir(5301));
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  w->SBReplicaInv->click();
  confirma.join();
  EXPECT_EQ(salidas(), 1);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(cola().isEmpty());
}

}  // namespace
}  // namespace kv::test
