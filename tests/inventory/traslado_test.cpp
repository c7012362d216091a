// The transfer view (Tfedttraslado) on the demo's transfers, opened as a user opens it (the detergent's movements,
// F4) and driven by keys: header with both warehouses, lines with both lots and the costs the right 5 shows,
// "Registro: " and "Confirmacion: ", F2 handing the transfer to its print, F11 not a key and its button posting,
// Alt+F12, the delivery confirmation (a table of cases: branch, right 33, confirmed, cancelled), a failed save that
// keeps the button, and two desks confirming one transfer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "accounting/registro.h"
#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/edttraslado.h"
#include "inventory/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

class TrasladoVista : public ::testing::Test {
 protected:
  void SetUp() override {
    if (modo_ == kv::test::InstalacionPrueba::Modo::Servidor) KV_REQUIERE_SERVIDOR();
    e = std::make_unique<Entorno>(modo_);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_inventory();
    fdm->sucursal = 1;  // the main branch's cashier
  }
  void TearDown() override {
    if (e) fdmInv->antes_de_paso_traslado = {};  // a skipped server case built no modules
    delete w.data();
  }
  void acceso(const char* modulo, int opcion, bool si) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {modulo, opcion, si ? "S" : "N"});
  }
  QVariant uno(const QString& t, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, t, p); }
  Tfedttraslado* abrir(int id) {
    delete w.data();
    fdmInv->id_traslado = QString::number(id);
    w = qobject_cast<Tfedttraslado*>(kv::crear_ventana("Tfedttraslado"));
    EXPECT_TRUE(fdmInv->id_traslado.isEmpty()) << "the opening always clears the hand-over";
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  int columna(const QString& campo) { return w->CEntradaDet->nombres_campos().indexOf(campo); }
  QString confirma(int id) { return uno("SELECT TRAN_CONFIRMA FROM TRASFERENCIAS WHERE TRAN_ID = ?", {id}).toString(); }
  int confirmaciones(int id) {
    return uno("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 13 AND AUDI_IDDOC = ? AND AUDI_OPER = 'U'", {id})
        .toInt();
  }
  QStringList dichos() const {
    QStringList r;
    for (const auto& i : e->dialogos.registro())
      if (i.tipo != "ejecutar") r << i.texto;
    return r;
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  kv::test::InstalacionPrueba::Modo modo_ = kv::test::InstalacionPrueba::Modo::Embebido;
  std::unique_ptr<Entorno> e;
  QPointer<Tfedttraslado> w;
};

// The detergent's movements list TR 000001 and TR 000002; F4 opens the view on each. TR 000001 (confirmed by the
// north branch): its header, its line, both registration marks, no "F2: Grabar".
TEST_F(TrasladoVista, SeAbreDesdeLosMovimientosDelArticulo) {
  fdm->codigo_articulo = "4001";
  QPointer<Tfmovarti> mov = qobject_cast<Tfmovarti*>(kv::crear_ventana("Tfmovarti"));
  ASSERT_TRUE(mov) << mensajes();
  mov->FecIni->setDate(QDate::currentDate().addDays(-30));
  mov->show();
  QTest::keyClick(mov, Qt::Key_F5);
  kv::ClientDataSet* ds = mov->CMovarti;
  QStringList vistos;
  for (int r = 0; r < ds->registros(); ++r) {
    ds->ir_a(r);
    if (kv::texto_valor(ds->valor("TIPODOC")).trimmed() != "TRASLADO") continue;
    const QString numero = kv::texto_valor(ds->valor("NUMERO")).trimmed();
    if (vistos.contains(numero)) continue;
    QTest::keyClick(mov, Qt::Key_F4);
    const auto vistas = mov->findChildren<Tfedttraslado*>();
    ASSERT_EQ(vistas.size(), 1) << mensajes();
    EXPECT_EQ(vistas[0]->campos[1]->text(), numero);
    vistos << numero;
    delete vistas[0];
  }
  EXPECT_EQ(vistos, QStringList({"000001", "000002"}));
  delete mov.data();

  ASSERT_TRUE(abrir(1));
  EXPECT_EQ(w->windowTitle(), "Consulta de traslados de mercancía");
  QStringList encabezado;
  for (QLineEdit* c : w->campos) encabezado << c->text();
  EXPECT_EQ(encabezado, QStringList({"TR", "000001", w->texto("TRAN_FECHA"), "PEDIDO NORTE 118", "900111222",
                                     "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.", "BODEGA PRINCIPAL", "BODEGA NORTE",
                                     "SURTIDO BODEGA NORTE", "OM-000015"}));
  EXPECT_TRUE(w->CBConfirma->isChecked());
  EXPECT_FALSE(w->CBConfirma->isEnabled());
  EXPECT_FALSE(w->SpeedButton11->isVisible());
  const QStringList audit = w->LabAudit->text().split('\n');
  ASSERT_EQ(audit.size(), 2) << w->LabAudit->text().toStdString();
  EXPECT_TRUE(audit[0].startsWith("Registro: ") && audit[0].endsWith("-ADMIN"));
  EXPECT_TRUE(audit[1].startsWith("Confirmacion: ") && audit[1].endsWith("-ADMIN"));
  EXPECT_EQ(w->GrDetentr->suma("TRAS_TOTAL")->text(), "153,600.00");
  EXPECT_EQ(w->GrDetentr->suma("TRAS_CANT")->text(), "24.00");
  EXPECT_FALSE(w->GrDetentr->isColumnHidden(columna("TRAS_COSTO")));
  EXPECT_FALSE(w->GrDetentr->isColumnHidden(columna("TRAS_LOTEDES")));
  EXPECT_EQ(w->GrDetentr->nombre_archivo, "TrasladoMerc");
  EXPECT_EQ(w->GrDetentr->titulo_impresion, "Traslados de Mercancía");
}

// F2 hands the transfer to its print; F11 does nothing, its button posts; Alt+F12 moves to "Entrega confirmada";
// without the right 5 the costs, VAT, consumption and totals are hidden and the quantities stay.
TEST_F(TrasladoVista, TeclasBotonesYCostos) {
  QStringList abiertas;
  kv::registrar_ventana("Tfimprtrasferen", "Imprimir trasferencia", [&abiertas](QWidget*) -> QWidget* {
    abiertas << "Tfimprtrasferen:" + fdmInv->id_traslado;
    fdmInv->id_traslado.clear();
    return nullptr;
  });
  kv::registrar_ventana("Tfcontabiliza", "Contabilización", [](QWidget*) -> QWidget* { return nullptr; });
  ASSERT_TRUE(abrir(2));
  QTest::keyClick(w->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(abiertas, QStringList({"Tfimprtrasferen:2"}));
  const char* vouchers = "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 13 AND ENCO_IDREF = 2";
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  EXPECT_EQ(uno(vouchers).toInt(), 0);
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(uno(vouchers).toInt(), 1) << mensajes();
  QTest::keyClick(w->GrDetentr, Qt::Key_F12, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), w->CBConfirma);
  QTest::keyClick(w->CBConfirma, Qt::Key_Space);
  QTest::keyClick(w->CBConfirma, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w->SpeedButton11) << "the box, then the button that saves it";
  QTest::keyClick(w->SpeedButton11, Qt::Key_Space);
  EXPECT_EQ(uno("SELECT TRAN_CONFIRMA FROM TRASFERENCIAS WHERE TRAN_ID = 2").toString(), "S") << mensajes();

  e->dialogos.limpiar_registro();
  ASSERT_TRUE(abrir(3));
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(dichos(), QStringList({"Un documento anulado no se contabiliza."}));

  acceso("INVENTARIO", 5, false);
  ASSERT_TRUE(abrir(1));
  for (const char* c : {"TRAS_COSTO", "TRAS_IVAMONTO", "TRAS_CONSUMO", "TRAS_TOTAL"})
    EXPECT_TRUE(w->GrDetentr->isColumnHidden(columna(c))) << c;
  EXPECT_FALSE(w->GrDetentr->isColumnHidden(columna("TRAS_CANT")));
}

// The confirmation, one case each: the user's branch, right 33 and whether it was confirmed decide whether the box
// opens and "F2: Grabar" shows (a cancelled transfer's delivery is confirmed as any other's); ticking it and pressing
// the button stores the confirmation, the user and its 'U' audit row.
struct CasoConfirmacion {
  const char* nombre;
  int traslado;
  int sucursal;
  bool derecho_33;
  bool puede;  // the box opens and "F2: Grabar" shows
};

class Confirmacion : public TrasladoVista, public ::testing::WithParamInterface<CasoConfirmacion> {};

TEST_P(Confirmacion, DeLaEntrega) {
  const CasoConfirmacion& c = GetParam();
  fdm->sucursal = c.sucursal;
  acceso("INVENTARIO", 33, c.derecho_33);
  ASSERT_TRUE(abrir(c.traslado)) << mensajes();
  EXPECT_EQ(w->SpeedButton11->isVisible(), c.puede);
  EXPECT_EQ(w->CBConfirma->isEnabled(), c.puede);
  if (!c.puede) return;
  const int antes = confirmaciones(c.traslado);
  QTest::mouseClick(w->SpeedButton11, Qt::LeftButton);
  EXPECT_EQ(dichos(), QStringList({"Marque \"Entrega confirmada\" para confirmar la entrega del traslado."}));
  EXPECT_TRUE(w->SpeedButton11->isVisible()) << "nothing was stored: the button stays";
  w->CBConfirma->setFocus();
  QTest::keyClick(w->CBConfirma, Qt::Key_Space);
  e->dialogos.limpiar_registro();
  QTest::mouseClick(w->SpeedButton11, Qt::LeftButton);
  EXPECT_EQ(confirma(c.traslado), "S") << mensajes();
  // The save says what it stored.
  EXPECT_EQ(
      dichos(),
      QStringList({"Quedó confirmada la entrega del traslado TR " +
                   uno("SELECT TRAN_NUMERO FROM TRASFERENCIAS WHERE TRAN_ID = ?", {c.traslado}).toString().trimmed() +
                   "."}));
  EXPECT_EQ(uno("SELECT TRAN_USUARIO FROM TRASFERENCIAS WHERE TRAN_ID = ?", {c.traslado}).toString().trimmed(),
            "CAJERO");
  EXPECT_EQ(confirmaciones(c.traslado), antes + 1);
  EXPECT_FALSE(w->SpeedButton11->isVisible());
  EXPECT_FALSE(w->CBConfirma->isEnabled());
  EXPECT_TRUE(w->LabAudit->text().contains("\nConfirmacion: ")) << w->LabAudit->text().toStdString();
  ASSERT_TRUE(abrir(c.traslado));
  EXPECT_FALSE(w->SpeedButton11->isVisible()) << "a confirmed transfer is never confirmed again";
}

INSTANTIATE_TEST_SUITE_P(Casos, Confirmacion,
                         ::testing::Values(CasoConfirmacion{"SucursalDestino", 2, 1, true, true},
                                           CasoConfirmacion{"SucursalCero", 2, 0, true, true},
                                           CasoConfirmacion{"OtraSucursal", 2, 2, true, false},
                                           CasoConfirmacion{"SinDerecho33", 2, 1, false, false},
                                           CasoConfirmacion{"YaConfirmado", 1, 0, true, false},
                                           CasoConfirmacion{"Anulado", 3, 0, true, true}),
                         [](const ::testing::TestParamInfo<CasoConfirmacion>& i) {
                           return std::string(i.param.nombre);
                         });

// The confirmation's own checks, made again with the transfer locked, whatever a window showed: the same cases
// straight through TfdmInv, with what each is told.
struct CasoFlujo {
  const char* nombre;
  int traslado;
  int sucursal;
  bool derecho_33;
  bool marcada;
  kv::ConfirmacionTraslado resultado;
  const char* mensaje;
};

class ConfirmacionFlujo : public TrasladoVista, public ::testing::WithParamInterface<CasoFlujo> {};

TEST_P(ConfirmacionFlujo, RevisaAntesDeGrabar) {
  const CasoFlujo& c = GetParam();
  fdm->sucursal = c.sucursal;
  acceso("INVENTARIO", 33, c.derecho_33);
  const QString antes = confirma(c.traslado);
  EXPECT_EQ(fdmInv->confirme_traslado(c.traslado, c.marcada), c.resultado);
  EXPECT_EQ(dichos(), QString(c.mensaje).isEmpty() ? QStringList() : QStringList({c.mensaje}));
  EXPECT_EQ(confirma(c.traslado), c.resultado == kv::ConfirmacionTraslado::Confirmada ? QString("S") : antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConfirmacionFlujo,
    ::testing::Values(CasoFlujo{"Confirma", 2, 1, true, true, kv::ConfirmacionTraslado::Confirmada, ""},
                      CasoFlujo{"SucursalCero", 2, 0, true, true, kv::ConfirmacionTraslado::Confirmada, ""},
                      CasoFlujo{"SinMarcar", 2, 1, true, false, kv::ConfirmacionTraslado::Rehusada,
                                "Marque \"Entrega confirmada\" para confirmar la entrega del traslado."},
                      CasoFlujo{"OtraSucursal", 2, 2, true, true, kv::ConfirmacionTraslado::Rehusada,
                                "La bodega destino del traslado no es de su sucursal: no puede confirmar su entrega."},
                      CasoFlujo{"SinDerecho33", 2, 1, false, true, kv::ConfirmacionTraslado::Rehusada,
                                "Acceso no permitido. comuníquese con el administrador del sistema."},
                      CasoFlujo{"YaConfirmado", 1, 0, true, true, kv::ConfirmacionTraslado::YaConfirmada,
                                "La entrega de este traslado ya fue confirmada."},
                      CasoFlujo{"Anulado", 3, 0, true, true, kv::ConfirmacionTraslado::Confirmada, ""}),
    [](const ::testing::TestParamInfo<CasoFlujo>& i) { return std::string(i.param.nombre); });

// A save that fails at any step stores nothing and keeps "F2: Grabar" for another try, which stores it.
TEST_F(TrasladoVista, FalloAlConfirmarConservaElBoton) {
  for (const QString& paso : kv::pasos_confirmar_traslado()) {
    SCOPED_TRACE(paso.toStdString());
    ASSERT_TRUE(abrir(2));
    w->CBConfirma->setChecked(true);
    fdmInv->antes_de_paso_traslado = [paso](const char* p) {
      if (paso == p) throw kv::DbError("fallo de prueba en " + paso);
    };
    e->dialogos.limpiar_registro();
    QTest::mouseClick(w->SpeedButton11, Qt::LeftButton);
    EXPECT_EQ(confirma(2), "N");
    EXPECT_EQ(dichos().size(), 1) << mensajes();
    EXPECT_TRUE(w->SpeedButton11->isVisible());
  }
  fdmInv->antes_de_paso_traslado = {};
  QTest::mouseClick(w->SpeedButton11, Qt::LeftButton);
  EXPECT_EQ(confirma(2), "S") << mensajes();
}

// The view at the main window's size: every text readable, no mnemonic repeated.
TEST_F(TrasladoVista, VentanaLegible) {
  ASSERT_TRUE(abrir(2));
  w->resize(1366 - 20, 768 - 120);
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
}

class TrasladoServidor : public TrasladoVista {
 protected:
  void SetUp() override {
    modo_ = kv::test::InstalacionPrueba::Modo::Servidor;
    TrasladoVista::SetUp();
  }
};

// Two desks confirm one transfer: the other desk's confirmation holds the transfer while this one saves; this desk
// waits, is told it was confirmed, loses its button, and the transfer keeps one confirmation.
TEST_F(TrasladoServidor, DosEquiposConfirmanUnTraslado) {
  ASSERT_TRUE(abrir(2));
  w->CBConfirma->setChecked(true);
  const int antes = confirmaciones(2);
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), "ADMIN", e->clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  kv::ejecutar(*t, "UPDATE TRASFERENCIAS SET TRAN_CONFIRMA = 'S', TRAN_USUARIO = 'ADMIN' WHERE TRAN_ID = 2");
  std::thread confirma_otra([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::mouseClick(w->SpeedButton11, Qt::LeftButton);
  confirma_otra.join();
  EXPECT_EQ(dichos(), QStringList({"La entrega de este traslado ya fue confirmada."}));
  EXPECT_FALSE(w->SpeedButton11->isVisible());
  EXPECT_EQ(confirmaciones(2), antes + 1);
  EXPECT_EQ(uno("SELECT TRAN_USUARIO FROM TRASFERENCIAS WHERE TRAN_ID = 2").toString().trimmed(), "ADMIN");
}

}  // namespace
