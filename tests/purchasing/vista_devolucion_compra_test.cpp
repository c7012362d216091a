// The purchase return view (Tfconsdevolcomp) on the demo's returns, opened through the registry as its openers open
// it and driven by keys: header, flags, lines with their sums, "Suma Mercancía:" with the header's taxes, "Neto a
// pagar:", the hand-overs of F2 and F12, F11 posting it in both books, a cancelled return refused, "Replica Dev"
// queueing an unreachable company under "d", and the window at the counter's screen size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/contabiliza.h"
#include "accounting/registro.h"
#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "purchasing/consdevolcomp.h"
#include "purchasing/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

class VistaDevolucionCompra : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_purchasing();
  }
  void TearDown() override { delete w.data(); }
  Tfconsdevolcomp* abrir(const QString& id) {
    delete w.data();
    fdmfact->id_devolucion = id;
    w = qobject_cast<Tfconsdevolcomp*>(kv::crear_ventana("Tfconsdevolcomp"));
    EXPECT_TRUE(fdmfact->id_devolucion.isEmpty()) << "the opening always clears the hand-over";
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QString campo(const QString& titulo) const {
    const auto& d = w->documento();
    for (size_t i = 0; i < d.encabezado.size(); ++i)
      if (d.encabezado[i].titulo == titulo) return w->campos[i]->text();
    for (size_t i = 0; i < d.totales.size(); ++i)
      if (d.totales[i].titulo == titulo) return w->totales[i]->text();
    ADD_FAILURE() << titulo.toStdString();
    return {};
  }
  int comprobantes(int id) {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 24 AND ENCO_IDREF = ?",
                           {id})
        .toInt();
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  std::unique_ptr<Entorno> e;
  QPointer<Tfconsdevolcomp> w;
};

// DC 000001: its header, the line and the amounts; "Suma Mercancía:" takes the header's sugary-drinks and
// ultra-processed-food taxes off the lines (not the lines' own), "Neto a pagar:" the withholdings off the total.
TEST_F(VistaDevolucionCompra, EncabezadoLineasYTotales) {
  kv::ejecutar(fdm->Ketrova, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_IMPBA = 300, DVCO_IMPUP = 200 WHERE DVCO_ID = 1");
  kv::ejecutar(fdm->Ketrova, "UPDATE DEVOLUCIONES_COMPRAS_DET SET DVCD_IMPUP = 70 WHERE DVCO_ID = 1");
  ASSERT_TRUE(abrir("1")) << mensajes();
  EXPECT_EQ(w->windowTitle(), "Consulta devolución en compra");
  EXPECT_EQ(campo("Número:"), "DC 000001");
  EXPECT_EQ(campo("Proveedor:").left(9), "900111222");
  EXPECT_EQ(campo("Factura:"), "FC000101");
  EXPECT_EQ(campo("Nro. proveedor:"), "NC-DB-2210");
  EXPECT_EQ(campo("Suma Mercancía:"), "17,740.00");  // 21,705.60 - 3,465.60 - 300 - 200
  EXPECT_EQ(campo("Neto a pagar:"), "21,249.60");
  EXPECT_EQ(campo("T O T A L :"), "21,705.60");
  EXPECT_EQ(w->CEntradaDet->registros(), 1);
  EXPECT_EQ(kv::decimal_de(w->CEntradaDet->valor("SUBTOTAL")), *kv::Decimal::parse("18170"));
  EXPECT_TRUE(w->LabAudit->text().startsWith("ID:1 Registro: ")) << w->LabAudit->text().toStdString();
  EXPECT_EQ(w->GrDetentr->nombre_archivo, "devcompraDC000001");
}

// F2 and F12 hand the return over; F11 posts it in both books through the interface of DC; "Replica Dev" copies it
// into the related companies of its prefix (one that cannot be reached is queued under "d" and said).
TEST_F(VistaDevolucionCompra, EntregasContabilidadYReplica) {
  QStringList abiertas;
  for (const char* clase : {"Tfimprdevolucionc", "Tfnotasdoc"})
    kv::registrar_ventana(clase, clase, [&abiertas, clase](QWidget*) -> QWidget* {
      abiertas << QString(clase) + ":" + fdmcmp->id_devolucion_impr + fdm->tipo_doc + fdm->id_doc;
      fdmcmp->id_devolucion_impr.clear();
      fdm->tipo_doc.clear();
      fdm->id_doc.clear();
      return nullptr;
    });
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::keyClick(w->GrDetentr, Qt::Key_F2);
  QTest::keyClick(w->GrDetentr, Qt::Key_F12);
  EXPECT_EQ(abiertas, QStringList({"Tfimprdevolucionc:1", "Tfnotasdoc:241"}));

  // The review window, saved.
  e->dialogos.al_ejecutar([](QDialog* d) {
    auto* r = qobject_cast<Tfcontabiliza*>(d);
    if (!r) r = d->findChild<Tfcontabiliza*>();
    if (!r) return int(QDialog::Rejected);
    r->BitBtn1->click();
    return d->result();
  });
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  ASSERT_EQ(comprobantes(1), 1)
      << mensajes() << " " << fdm->barra()->texto().toStdString() << " "
      << kv::valor_unico(fdm->Ketrova, "SELECT LIST(ERRO_CADENA, ' / ') FROM ERRORES").toString().toStdString();
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    const auto s = kv::filas(fdm->Ketrova, QString("SELECT SUM(D.CODE_DEBITO), SUM(D.CODE_CREDITO) FROM %1 D JOIN "
                                                   "COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE "
                                                   "E.ENCO_TIPOREF = 24 AND E.ENCO_IDREF = 1")
                                               .arg(tabla));
    EXPECT_EQ(kv::decimal_de(s[0][0]), *kv::Decimal::parse("21705.60")) << tabla;
    EXPECT_EQ(kv::decimal_de(s[0][1]), *kv::Decimal::parse("21705.60")) << tabla;
  }

  kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_SERVIDOR, RPCM_PREDDES) VALUES ('ZZ9', 'DC', ?, "
               "'DZ')",
               {e->inst.directorio()});
  e->dialogos.limpiar_registro();
  QTest::mouseClick(w->boton("ReplicaDev"), Qt::LeftButton);
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova,
                            "SELECT RPAE_TIPO || ARTI_COD FROM REPLICA_ARTICULO_ESTADO WHERE RPAE_CIA = "
                            "'ZZ9'")
                .toString(),
            "dDC000001");
  ASSERT_EQ(e->dialogos.textos().size(), 1);
  EXPECT_TRUE(e->dialogos.textos()[0].startsWith("No se pudo entablar la conexión con ")) << mensajes();
}

// The refusals of the opening; a cancelled return shows its stamp, its posting button is off and F11 refuses it with
// nothing posted.
TEST_F(VistaDevolucionCompra, RechazosYAnulada) {
  fdmfact->id_devolucion = "999";
  EXPECT_FALSE(kv::crear_ventana("Tfconsdevolcomp"));
  EXPECT_EQ(e->dialogos.textos(), QStringList({"No se encontró la devolución indicada."}));
  kv::ejecutar(fdm->Ketrova,
               "DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'COMPRAS' AND ACUS_OPCION = 41");
  e->dialogos.limpiar_registro();
  fdmfact->id_devolucion = "1";
  EXPECT_FALSE(kv::crear_ventana("Tfconsdevolcomp"));
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', 'COMPRAS', "
               "41, 'S')");
  kv::ejecutar(fdm->Ketrova, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_ANULADO = 'S' WHERE DVCO_ID = 2");
  ASSERT_TRUE(abrir("2")) << mensajes();
  EXPECT_TRUE(w->anulado->isVisible());
  EXPECT_FALSE(w->SpeedButton2->isEnabled());
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Un documento anulado no se contabiliza."}));
  EXPECT_EQ(comprobantes(2), 0);
}

// The view at the main window's size: every text readable, no mnemonic repeated, the lines in sight.
TEST_F(VistaDevolucionCompra, VentanaLegible) {
  ASSERT_TRUE(abrir("1")) << mensajes();
  w->resize(1366 - 20, 768 - 120);
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_GE(w->GrDetentr->viewport()->height(), 3 * w->GrDetentr->verticalHeader()->defaultSectionSize());
}

}  // namespace

namespace {

// The demo as shipped (its related companies 002 and 003 in the installation's folder, as make-demo.sh leaves them):
// the cola's movements list DC 000001 and F4 opens its view; "Replica Dev" copies it into both companies under DR,
// with its line, and says nothing; a second press finds the copies and makes none.
TEST_F(VistaDevolucionCompra, DemoDesdeLosMovimientosYReplicaDev) {
  e->inst.agregar_compania("002");
  e->inst.agregar_compania("003");
  kv::ejecutar(fdm->Ketrova, "UPDATE REPLICA_COMPRAS SET RPCM_SERVIDOR = ?", {e->inst.servidor()});
  kv::registrar_ventanas_articles();
  fdm->codigo_articulo = "2001";
  fdm->fecha_inicial = QDate::currentDate().addDays(-90).toString("yyyy/MM/dd");
  QPointer<Tfmovarti> mov = qobject_cast<Tfmovarti*>(kv::crear_ventana("Tfmovarti"));
  ASSERT_TRUE(mov) << mensajes();
  mov->show();
  QTest::keyClick(mov->DBGrid1, Qt::Key_F5);
  ASSERT_TRUE(mov->CMovarti->localizar(QStringList{"PREFIJO", "NUMERO"}, {"DC", "000001"}));
  EXPECT_EQ(kv::decimal_de(mov->CMovarti->valor("CANTSAL")), kv::Decimal(12));
  QTest::keyClick(mov->DBGrid1, Qt::Key_F4);
  const auto vistas = mov->findChildren<Tfconsdevolcomp*>();
  ASSERT_EQ(vistas.size(), 1u) << mensajes();
  w = vistas[0];
  EXPECT_EQ(campo("Número:"), "DC 000001");

  auto copias = [this](const char* cia) {
    kv::Attachment a;
    a.conectar(e->inst.servidor() + "/datos/" + cia + "/ketrova.fdb", "ADMIN", e->clave("ADMIN"));
    return kv::filas(a,
                     "SELECT D.PREF_PRE, D.DVCO_NUMERO, (SELECT COUNT(*) FROM DEVOLUCIONES_COMPRAS_DET L WHERE "
                     "L.DVCO_ID = D.DVCO_ID) FROM DEVOLUCIONES_COMPRAS D WHERE D.PREF_PRE = 'DR'");
  };
  e->dialogos.limpiar_registro();
  for (int vez = 0; vez < 2; ++vez) {
    QTest::mouseClick(w->boton("ReplicaDev"), Qt::LeftButton);
    EXPECT_TRUE(e->dialogos.textos().isEmpty()) << mensajes();
    for (const char* cia : {"002", "003"}) {
      const auto c = copias(cia);
      ASSERT_EQ(c.size(), 1u) << cia << " vez " << vez;
      EXPECT_EQ(c[0][1].toString(), "000001");
      EXPECT_EQ(c[0][2].toInt(), 1);
    }
  }
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO").toInt(), 0);
  delete mov.data();
}

}  // namespace
