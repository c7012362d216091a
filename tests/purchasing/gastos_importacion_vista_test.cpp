// The expense lines of the import invoice: the store and the void of Tfdmimport on the demo's invoices (a failure at
// each step leaves nothing, a void keeps the row and the next line takes the next number, a closed invoice takes no
// new line, two desks on the server take distinct numbers) and TFconsfactpro driven by keys: the list by the button
// beside "Gastos:" (its right), F5, the bases typed, the type chosen after them, F2 storing and costing the items
// again, F3 voiding with the foot figured again, F2 "Continuar".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <memory>
#include <thread>

#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmimport.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/buscprove.h"
#include "payables/registro.h"
#include "purchasing/consfactpro.h"
#include "purchasing/factura_importacion_catalogos.h"
#include "purchasing/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::Entorno;

namespace {

Decimal dgv(const char* t) { return *Decimal::parse(t); }

class GastosImportacion : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>(modo_);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_payables();
    kv::registrar_ventanas_purchasing();
  }
  void TearDown() override {
    delete w.data();
    if (fdmimport) fdmimport->antes_de_paso_gasto = nullptr;
  }
  QVariant uno(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, s, p); }
  int lineas(int id, const char* anulado) {
    return uno("SELECT COUNT(*) FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = ? AND FPGA_ANULADO = ?", {id, anulado})
        .toInt();
  }
  // The lines of invoice `id` as the view reads them, with a new one of the given value and type.
  std::unique_ptr<kv::ClientDataSet> con_linea_nueva(int id, const char* valor, int tipo = 1) {
    auto ds = std::make_unique<kv::ClientDataSet>("CGastos");
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql("SELECT * FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = ? AND FPGA_ANULADO = 'N' ORDER BY FPGA_ITEM");
    ds->set_tabla_actualizacion("FACTURA_PROFORMA_GASTOS", {"FAPO_ID", "FPGA_ITEM"});
    ds->set_parametros({id});
    ds->abrir();
    ds->agregar();
    ds->set_valor("FAPO_ID", id);
    ds->set_valor("FPGA_ITEM", 0);
    ds->set_valor("TIGI_COD", tipo);
    ds->set_valor("FPGA_CONC", QString("Gasto ") + valor);
    ds->set_valor("FPGA_VALOR", QVariant::fromValue(dgv(valor)));
    ds->set_valor("FPGA_ANULADO", "N");
    ds->grabar();
    return ds;
  }
  TFconsfactpro* abrir(const QString& id) {
    delete w.data();
    fdmimport->id_facturai = id;
    w = qobject_cast<TFconsfactpro*>(kv::crear_ventana("TFconsfactpro"));
    if (w) {
      w->resize(1300, 720);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QString pie(const QString& titulo) const {
    for (size_t i = 0; i < w->documento().totales.size(); ++i)
      if (w->documento().totales[i].titulo == titulo) return w->totales[i]->text();
    return "?";
  }
  void teclee(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Return);
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  kv::test::InstalacionPrueba::Modo modo_ = kv::test::InstalacionPrueba::Modo::Embebido;
  std::unique_ptr<Entorno> e;
  QPointer<TFconsfactpro> w;
};

class FallaGastoImportacion : public GastosImportacion, public ::testing::WithParamInterface<const char*> {};

// A failure at each step of the store leaves no line and the dataset's line pending; the next store takes item 1.
TEST_P(FallaGastoImportacion, NadaQuedaAMedias) {
  auto ds = con_linea_nueva(1, "1100");
  const QString paso = GetParam();
  fdmimport->antes_de_paso_gasto = [paso](const char* p) {
    if (paso == p) throw std::runtime_error("falla en " + paso.toStdString());
  };
  EXPECT_FALSE(fdmimport->grabar_gastos(*ds, 1));
  EXPECT_EQ(lineas(1, "N") + lineas(1, "S"), 0);
  EXPECT_EQ(ds->cambios_pendientes(), 1);
  fdmimport->antes_de_paso_gasto = nullptr;
  ASSERT_TRUE(fdmimport->grabar_gastos(*ds, 1)) << mensajes();
  EXPECT_EQ(uno("SELECT MAX(FPGA_ITEM) FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 1").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Pasos, FallaGastoImportacion, ::testing::Values("numero", "gastos", "confirmar"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// FI 000002 has lines 1 to 3 (3 voided): a new line is 4 on an open invoice; a voided line keeps its row and the next
// line after it takes the next number. The closed invoice itself takes no new line.
TEST_F(GastosImportacion, AnularConservaLaFilaYElNumeroSigue) {
  auto cerrada = con_linea_nueva(2, "10");
  EXPECT_FALSE(fdmimport->grabar_gastos(*cerrada, 2));
  EXPECT_TRUE(e->dialogos.vio("La factura de importación está cerrada: no admite gastos nuevos.")) << mensajes();
  EXPECT_EQ(lineas(2, "N"), 2);

  auto ds = con_linea_nueva(1, "500");
  ASSERT_TRUE(fdmimport->grabar_gastos(*ds, 1)) << mensajes();
  ds->abrir();
  ASSERT_EQ(ds->registros(), 1);
  ASSERT_TRUE(fdmimport->anule_gasto(*ds));
  EXPECT_EQ(lineas(1, "S"), 1) << "the voided row stays";
  auto otra = con_linea_nueva(1, "700");
  ASSERT_TRUE(fdmimport->grabar_gastos(*otra, 1));
  EXPECT_EQ(uno("SELECT FPGA_ITEM FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 1 AND FPGA_ANULADO = 'N'").toInt(), 2);
  EXPECT_EQ(kv::decimal_de(uno("SELECT GASTOS FROM VALORES_FACTURA_IMPORTACION(1)")), dgv("700"));
}

// The view: the button beside "Gastos:" needs IMPORTACION 53.
TEST_F(GastosImportacion, SinDerechoLaListaNoAbre) {
  kv::ejecutar(fdm->Ketrova, "DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'IMPORTACION'");
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  EXPECT_TRUE(e->dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema.")) << mensajes();
  EXPECT_FALSE(w->AdvPanel2->isVisible());
}

// Inside the main window, with the expense list shown but no line's panel, F6 picks the invoice's supplier, as
// without the list: the view's activation on coming back does not take the choice for a line.
TEST_F(GastosImportacion, F6ConLaListaEligeElProveedorDeLaFactura) {
  QMdiArea area;
  area.resize(1366, 740);
  area.show();
  QApplication::setActiveWindow(&area);
  kv::set_contenedor_hijas([&](QWidget* v) {
    QMdiSubWindow* s = area.addSubWindow(v);
    s->setAttribute(Qt::WA_DeleteOnClose);
    v->show();
  });
  const auto fin = qScopeGuard([] { kv::set_contenedor_hijas(nullptr); });
  fdmimport->id_facturai = "1";
  w = qobject_cast<TFconsfactpro*>(kv::crear_ventana("TFconsfactpro"));
  ASSERT_TRUE(w) << mensajes();
  kv::mostrar_hija(w);
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  ASSERT_TRUE(w->AdvPanel2->isVisible()) << mensajes();
  ASSERT_FALSE(w->PanelGasto->isVisible());
  QTest::keyClick(w->GrGastos, Qt::Key_F6);
  QPointer<Tfbuscprove> b = qobject_cast<Tfbuscprove*>(area.activeSubWindow()->widget());
  ASSERT_TRUE(b) << mensajes();
  b->RaNit->setChecked(true);
  b->EBuscar->setFocus();
  QTest::keyClicks(b->EBuscar, "805017300");
  QTest::keyClick(b->EBuscar, Qt::Key_Return);
  ASSERT_EQ(b->QProveedores->registros(), 1);
  b->DBGrid1->setFocus();
  QTest::keyClick(b->DBGrid1, Qt::Key_Return);
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_FALSE(b);
  EXPECT_EQ(w->texto("TERC_NIT"), "805017300") << mensajes();
  EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
  for (QMdiSubWindow* s : area.subWindowList()) s->close();
}

// FI 000001 by keys: F5, exempt 100 and taxed 1,000 typed while the first type of the list (by name) is current,
// 2.5 % at source, VAT 19 % withheld 15 %, ICA 9.66; then the weight type "FLETE INTERNACIONAL" chosen: the value goes
// to the weight column only. F2 stores line 1 and costs the items again; "Gastos:" shows it; F3 voids it and the foot
// counts it no more; F2 "Continuar" hides the list.
TEST_F(GastosImportacion, EntradaPorTeclasGrabarYAnular) {
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  ASSERT_TRUE(w->AdvPanel2->isVisible()) << mensajes();
  QTest::keyClick(w->GrGastos, Qt::Key_F5);
  ASSERT_TRUE(w->PanelGasto->isVisible());
  teclee(w->ENit, "123");
  EXPECT_TRUE(e->dialogos.vio("Tercero no encontrado")) << mensajes();
  teclee(w->ENit, "900111222");
  EXPECT_EQ(w->ENomTerc->text(), "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
  EXPECT_EQ(w->ERtftePorc->text(), "2.5") << "the supplier's PROV_RETEFTE";
  teclee(w->EConcepto, "Flete aereo");
  teclee(w->EExentos, "100");
  teclee(w->EGravados, "1000");
  teclee(w->ERtftePorc, "2.5");
  teclee(w->EIvaPorc, "19");
  teclee(w->ERtivaPorc, "15");
  teclee(w->ERticaPorc, "9.66");
  EXPECT_EQ(w->ENeto->text(), "1,223.3740");
  EXPECT_EQ(w->ETotalGasto->text(), "1,290.00");
  EXPECT_EQ(w->gasto().rtftemonto, dgv("27.5000"));
  // The list's first type by name is "AGENCIAMIENTO ADUANERO" (quantity): the value sat there until the type came.
  EXPECT_EQ(w->gasto().valorcant, dgv("1100"));
  w->CBTipoGasto->setFocus();
  const int flete = w->CBTipoGasto->findText("FLETE INTERNACIONAL");
  ASSERT_GE(flete, 0);
  while (w->CBTipoGasto->currentIndex() < flete) QTest::keyClick(w->CBTipoGasto, Qt::Key_Down);
  EXPECT_EQ(w->gasto().valorcpes, dgv("1100"));
  EXPECT_TRUE(w->gasto().valorcant.esCero());
  QTest::keyClick(w->ERticaPorc, Qt::Key_F2);
  EXPECT_FALSE(w->PanelGasto->isVisible()) << mensajes();
  const auto f =
      kv::filas(fdm->Ketrova,
                "SELECT FPGA_ITEM, TIGI_COD, FPGA_VALOR, FPGA_VALORCPES, FPGA_VALORCANT, FPGA_RTFTEMONTO, "
                "FPGA_IVAMONTO, FPGA_RTIVAMONTO, FPGA_RTICAMONTO FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 1");
  ASSERT_EQ(f.size(), 1u) << mensajes();
  EXPECT_EQ(f[0][0].toInt(), 1);
  EXPECT_EQ(f[0][1].toInt(), 1);
  EXPECT_EQ(uno("SELECT TERC_NIT || '/' || TERC_NOM FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 1").toString(),
            "900111222/DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
  const char* esperados[] = {"1100", "1100", "0", "27.50", "190", "28.50", "10.63"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(kv::decimal_de(f[0][i + 2]), dgv(esperados[i])) << i;
  EXPECT_EQ(pie("Gastos:"), "1,100.00");
  EXPECT_EQ(w->CGastos->registros(), 1);

  e->dialogos.responder(true);
  QTest::keyClick(w->GrGastos, Qt::Key_F3);
  EXPECT_TRUE(e->dialogos.vio("Esta seguro de borrar el gasto Flete aereo?")) << mensajes();
  EXPECT_TRUE(w->CGastos->vacio());
  EXPECT_EQ(lineas(1, "S"), 1);
  EXPECT_EQ(pie("Gastos:"), "0.00") << "the foot is figured again";
  QTest::keyClick(w->GrGastos, Qt::Key_F2);
  EXPECT_FALSE(w->AdvPanel2->isVisible());
  EXPECT_EQ(pie("T O T A L :"), "237,660.00");
}

// Every amount field of the entry panel, typed by keys, refuses what is no value of what it holds with a message
// that names it, whether the field is left (Tab) or F2 is pressed while it still holds the text: the text stays in
// the field to be mended and nothing is stored. Mended, F2 stores what the fields say, the rate among them.
TEST_F(GastosImportacion, UnMontoQueNoValeSeRechazaYNoSeGuarda) {
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  QTest::keyClick(w->GrGastos, Qt::Key_F5);
  ASSERT_TRUE(w->PanelGasto->isVisible());
  w->CBTipoGasto->setFocus();
  QTest::keyClick(w->CBTipoGasto, Qt::Key_Down);
  ASSERT_FALSE(w->CGastos->valor("TIGI_COD").isNull());
  const QString nv = "' no es un valor válido para el campo ";
  struct Caso {
    QLineEdit* campo;
    const char* texto;
    QString mensaje;
  };
  const Caso casos[] = {
      {w->ETrm, "-1000", "'-1000" + nv + "TRM: la tasa de cambio debe ser mayor que cero."},
      {w->ETrm, "0", "'0" + nv + "TRM: la tasa de cambio debe ser mayor que cero."},
      {w->ETrm, "1e+20", "'1e+20" + nv + "TRM"},
      {w->ETrm, "1e+308", "'1e+308" + nv + "TRM"},
      {w->ETrm, "abc", "'abc" + nv + "TRM"},
      {w->ETrm, "100000000000000", "'100000000000000" + nv + "TRM: el más alto es 999,999,999,999.99."},
      {w->EExentos, "-1000", "'-1000" + nv + "Exentos: no puede ser negativo."},
      {w->EExentos, "1.2.3", "'1.2.3" + nv + "Exentos"},
      {w->EGravados, "-0.01", "'-0.01" + nv + "Gravados: no puede ser negativo."},
      {w->EIvaPorc, "-19", "'-19" + nv + "Iva %: un porcentaje va de 0 a 100."},
      {w->EIvaPorc, "119", "'119" + nv + "Iva %: un porcentaje va de 0 a 100."},
      // a percent too long for any value is told its own range, not the money's bound
      {w->EIvaPorc, "100000000000000", "'100000000000000" + nv + "Iva %: un porcentaje va de 0 a 100."},
      {w->ERticaPorc, "100000000000000",
       "'100000000000000" + nv + "Reteica por mil: una tarifa por mil va de 0 a 1000."},
      {w->EIvaMonto, "-190", "'-190" + nv + "Iva: no puede ser negativo."},
      {w->EBaseRet, "abc", "'abc" + nv + "Base Retefuente"},
      {w->ERtftePorc, "-2.5", "'-2.5" + nv + "Retefuente %: un porcentaje va de 0 a 100."},
      {w->ERtfteMonto, "-1", "'-1" + nv + "Retefuente: no puede ser negativo."},
      {w->ERtivaPorc, "150", "'150" + nv + "Reteiva %: un porcentaje va de 0 a 100."},
      {w->ERtivaMonto, "-1", "'-1" + nv + "Reteiva: no puede ser negativo."},
      {w->ERticaPorc, "1001", "'1001" + nv + "Reteica por mil: una tarifa por mil va de 0 a 1000."},
      {w->ERticaMonto, "-1", "'-1" + nv + "Reteica: no puede ser negativo."},
  };
  // Left by Tab or by Enter (which moves on as Tab does), or F2 while still typed: told once each time.
  for (const Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_F2})
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.campo->objectName().toStdString()) + " " + c.texto + " " +
                   QKeySequence(tecla).toString().toStdString());
      e->dialogos.limpiar_registro();
      c.campo->setFocus();
      c.campo->selectAll();
      QTest::keyClicks(c.campo, c.texto);
      QTest::keyClick(c.campo, tecla);
      QCoreApplication::processEvents();
      EXPECT_EQ(e->dialogos.textos(), QStringList{c.mensaje});
      EXPECT_EQ(c.campo->text(), c.texto) << "the text stays to be mended";
      EXPECT_EQ(QApplication::focusWidget(), c.campo);
      EXPECT_TRUE(w->PanelGasto->isVisible());
      EXPECT_EQ(lineas(1, "N"), 0);
      teclee(c.campo, c.campo == w->ETrm ? "4000" : "0");
    }
  e->dialogos.limpiar_registro();
  teclee(w->ENit, "900111222");
  teclee(w->EExentos, "1,000");
  teclee(w->ETrm, "4,150.25");
  teclee(w->EIvaPorc, "19");
  w->EGravados->setFocus();
  w->EGravados->selectAll();
  QTest::keyClicks(w->EGravados, "500");
  QTest::keyClick(w->EGravados, Qt::Key_F2);  // F2 reads the taxed base still being typed
  EXPECT_FALSE(w->PanelGasto->isVisible()) << mensajes();
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT FPGA_BASEEX, FPGA_BASEGR, FPGA_VALOR, FPGA_TRM FROM FACTURA_PROFORMA_GASTOS WHERE "
                           "FAPO_ID = 1 AND FPGA_ANULADO = 'N'");
  ASSERT_EQ(f.size(), 1u) << mensajes();
  EXPECT_EQ(kv::decimal_de(f[0][0]), dgv("1000"));
  EXPECT_EQ(kv::decimal_de(f[0][1]), dgv("500"));
  EXPECT_EQ(kv::decimal_de(f[0][2]), dgv("1500"));
  EXPECT_DOUBLE_EQ(f[0][3].toDouble(), 4150.25);
}

// The type button opens "Clasificación de gastos" as a picker (for an administrator): the type chosen there comes
// back into the line, its value under the type's settlement column (customs: unit value).
TEST_F(GastosImportacion, TipoElegidoEnElCatalogo) {
  e->dm->principal().es_administrador = true;
  ASSERT_TRUE(abrir("1"));
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  QTest::keyClick(w->GrGastos, Qt::Key_F5);
  teclee(w->EExentos, "5000");
  QTest::mouseClick(w->SBTipoGasto, Qt::LeftButton);
  const auto picker = w->findChildren<TFtipogtos*>();
  ASSERT_EQ(picker.size(), 1) << mensajes();
  EXPECT_FALSE(fdm->modo_mantenimiento);
  ASSERT_TRUE(picker[0]->Ctipogtos->localizar("TIGI_COD", 3));
  picker[0]->SBSeleccionar->click();
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(w->PanelGasto->isVisible());
  EXPECT_TRUE(w->CGastos->editando());
  EXPECT_EQ(w->CGastos->valor("TIGI_COD").toInt(), 3) << mensajes();
  EXPECT_EQ(w->CBTipoGasto->currentText(), "DERECHOS DE ADUANA");
  EXPECT_EQ(w->gasto().valorval, dgv("5000"));
  EXPECT_TRUE(w->gasto().valorcant.esCero());
  EXPECT_TRUE(fdmimport->tipo_gasto_elegido.isEmpty());
}

// A store that fails keeps the panel and the line as typed: the next F2 stores it.
TEST_F(GastosImportacion, FallaAlGrabarDejaElPanelYLaLinea) {
  ASSERT_TRUE(abrir("1"));
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  QTest::keyClick(w->GrGastos, Qt::Key_F5);
  w->cambie_tipo_gasto(3);
  teclee(w->ENit, "900111222");
  teclee(w->EExentos, "80000");
  fdmimport->antes_de_paso_gasto = [](const char* p) {
    if (QString(p) == "gastos") throw std::runtime_error("disco lleno");
  };
  QTest::keyClick(w->EExentos, Qt::Key_F2);
  EXPECT_TRUE(w->PanelGasto->isVisible());
  EXPECT_EQ(lineas(1, "N"), 0);
  EXPECT_TRUE(e->dialogos.vio("disco lleno")) << mensajes();
  fdmimport->antes_de_paso_gasto = nullptr;
  teclee(w->EGravados, "1000");
  QTest::keyClick(w->EGravados, Qt::Key_F2);
  EXPECT_FALSE(w->PanelGasto->isVisible()) << mensajes();
  EXPECT_EQ(kv::decimal_de(uno("SELECT FPGA_VALOR FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 1")), dgv("81000"));
  EXPECT_EQ(pie("Gastos:"), "81,000.00");
}

// A line without expense type is dropped by F2 without a word; Esc leaves the panel; the closed FI 000002 offers no
// "F5:Nuevo".
TEST_F(GastosImportacion, SinTipoSeDescartaYCerradaNoAdmiteNuevos) {
  ASSERT_TRUE(abrir("1"));
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  QTest::keyClick(w->GrGastos, Qt::Key_F5);
  teclee(w->EExentos, "50");
  QTest::keyClick(w->EExentos, Qt::Key_F2);
  EXPECT_EQ(lineas(1, "N"), 0);
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << mensajes();
  QTest::keyClick(w->EExentos, Qt::Key_Escape);
  EXPECT_FALSE(w->PanelGasto->isVisible());
  ASSERT_TRUE(abrir("2"));
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  EXPECT_EQ(w->CGastos->registros(), 2) << "the voided line is not listed";
  EXPECT_FALSE(w->SBNuevo->isEnabled());
}

// As a user reaches it: the movements of article 2001 open the closed FI 000002 by F4; its button lists the two
// active lines of the demo (330,000.00); F3 voids the customs line and the foot counts 250,000.00.
TEST_F(GastosImportacion, DesdeLosMovimientosAnularRecalculaElPie) {
  fdm->codigo_articulo = "2001";
  fdm->fecha_inicial = "2026/10/01";
  QPointer<Tfmovarti> mov = qobject_cast<Tfmovarti*>(kv::crear_ventana("Tfmovarti"));
  ASSERT_TRUE(mov) << mensajes();
  mov->show();
  QTest::keyClick(mov->DBGrid1, Qt::Key_F5);
  ASSERT_TRUE(mov->CMovarti->localizar(QStringList{"PREFIJO", "NUMERO"}, QVariantList{"FI", "000002"}));
  QTest::keyClick(mov->DBGrid1, Qt::Key_F4);
  const auto vistas = mov->findChildren<TFconsfactpro*>();
  ASSERT_EQ(vistas.size(), 1) << mensajes();
  w = vistas[0];
  EXPECT_EQ(pie("Gastos:"), "330,000.00");
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  ASSERT_TRUE(w->AdvPanel2->isVisible()) << mensajes();
  ASSERT_EQ(w->CGastos->registros(), 2);
  EXPECT_EQ(w->CGastos->posicion(), 1) << "the list opens on the last line";
  EXPECT_EQ(w->CGastos->texto("FPGA_CONC").trimmed(), "Derechos de aduana");
  e->dialogos.responder(true);
  QTest::keyClick(w->GrGastos, Qt::Key_F3);
  EXPECT_EQ(pie("Gastos:"), "250,000.00") << mensajes();
  EXPECT_EQ(lineas(2, "S"), 2);
  w = nullptr;
  delete mov.data();
}

// As the user reaches it in the main window's area at 1366 x 768: the cola's movements, F4 on FI 000002, the button
// beside "Gastos:": the list's nineteen columns are all in sight, "Total" the last, without scrolling; the amounts
// whole, a name the list cuts whole in its tooltip.
TEST_F(GastosImportacion, LaListaMuestraElTotalSinDesplazarse) {
  QMdiArea area;
  area.resize(1366, 600);
  area.show();
  QApplication::setActiveWindow(&area);
  kv::set_contenedor_hijas([&](QWidget* v) {
    QMdiSubWindow* s = area.addSubWindow(v);
    s->setAttribute(Qt::WA_DeleteOnClose);
    v->show();
  });
  const auto fin = qScopeGuard([&] {
    kv::set_contenedor_hijas(nullptr);
    for (QMdiSubWindow* s : area.subWindowList()) delete s;
  });
  fdm->codigo_articulo = "2001";
  fdm->fecha_inicial = "2026/10/01";
  auto* mov = qobject_cast<Tfmovarti*>(kv::crear_ventana("Tfmovarti"));
  ASSERT_TRUE(mov) << mensajes();
  kv::mostrar_hija(mov);
  QTest::keyClick(mov->DBGrid1, Qt::Key_F5);
  ASSERT_TRUE(mov->CMovarti->localizar(QStringList{"PREFIJO", "NUMERO"}, QVariantList{"FI", "000002"}));
  QTest::keyClick(mov->DBGrid1, Qt::Key_F4);
  QCoreApplication::processEvents();
  auto* v = qobject_cast<TFconsfactpro*>(area.activeSubWindow() ? area.activeSubWindow()->widget() : nullptr);
  ASSERT_TRUE(v) << mensajes();
  QTest::mouseClick(v->SBGastos, Qt::LeftButton);
  ASSERT_TRUE(v->AdvPanel2->isVisible()) << mensajes();
  QCoreApplication::processEvents();
  kv::Grilla* g = v->GrGastos;
  const auto en_vista = [&] {
    QCoreApplication::processEvents();
    EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
    QStringList fuera;
    for (int c = 0; c < g->model()->columnCount(); ++c) {
      if (g->isColumnHidden(c)) continue;
      if (g->columnViewportPosition(c) < 0 || g->columnViewportPosition(c) + g->columnWidth(c) > g->viewport()->width())
        fuera << g->model()->headerData(c, Qt::Horizontal).toString();
      // Numbers and dates read whole.
      const QString campo = g->modelo()->campo_de_columna(c);
      if (campo == "TIGI_NOMBRE" || campo == "FPGA_CONC" || campo == "TIMO_NOMBRE") continue;
      for (int f = 0; f < g->model()->rowCount(); ++f) {
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->model()->index(f, c).data().toString()), g->columnWidth(c))
            << campo.toStdString();
      }
    }
    EXPECT_EQ(fuera, QStringList());
    EXPECT_TRUE(v->AdvPanel2->geometry().right() <= v->width());
  };
  en_vista();
  const int nombre = g->modelo()->columna("TIGI_NOMBRE");
  if (g->fontMetrics().horizontalAdvance("FLETE INTERNACIONAL") > g->columnWidth(nombre)) {
    EXPECT_EQ(g->ayuda_celda(g->model()->index(0, nombre)), "FLETE INTERNACIONAL");
  }
  // Read again after a line is voided, the list keeps them all in sight.
  e->dialogos.responder(true);
  QTest::keyClick(g, Qt::Key_F3);
  ASSERT_EQ(v->CGastos->registros(), 1) << mensajes();
  en_vista();
}

// The demo as shipped: FI 000003 lists one line under each settlement basis, 1,200,000.00 in all.
TEST_F(GastosImportacion, DemoConUnGastoPorBase) {
  ASSERT_TRUE(abrir("3")) << mensajes();
  EXPECT_EQ(pie("Gastos:"), "1,200,000.00");
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  ASSERT_EQ(w->CGastos->registros(), 4);
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT T.TIGI_LIQUIDACION, G.FPGA_VALORCUB + G.FPGA_VALORCPES + G.FPGA_VALORCANT, "
                           "G.FPGA_VALOR FROM FACTURA_PROFORMA_GASTOS G JOIN TIPO_GASTOS_IMPORTACION T ON "
                           "T.TIGI_COD = G.TIGI_COD WHERE G.FAPO_ID = 3 ORDER BY T.TIGI_LIQUIDACION");
  QString bases;
  for (const auto& r : f) bases += r[0].toString();
  EXPECT_EQ(bases, "CPTV");
  EXPECT_EQ(w->CGastos->valor(2, "TOTAL").value<Decimal>(), dgv("348450")) << "300,000 + 57,000 - 8,550";
  // Both panels at 1366 x 768 cut no text.
  w->resize(1366, 768);
  EXPECT_EQ(kv::test::textos_cortados(w->AdvPanel2), QStringList());
  QTest::keyClick(w->GrGastos, Qt::Key_F5);
  ASSERT_TRUE(w->PanelGasto->isVisible());
  EXPECT_EQ(kv::test::textos_cortados(w->PanelGasto), QStringList());
}

class GastosImportacionServidor : public GastosImportacion {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    modo_ = kv::test::InstalacionPrueba::Modo::Servidor;
    GastosImportacion::SetUp();
  }
};

// Another desk numbers a line of FI 000001 and holds the invoice until it commits: this desk waits and takes the
// next number, with no lock error shown.
TEST_F(GastosImportacionServidor, DosEquiposNumerosDistintos) {
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), "ADMIN", e->clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int item = kv::valor_unico(*t, "SELECT ITEM FROM ITEM_GASTO_IMPORTACION(1)").toInt();
  ASSERT_EQ(item, 1);
  kv::ejecutar(*t,
               "INSERT INTO FACTURA_PROFORMA_GASTOS (FAPO_ID, FPGA_ITEM, TIGI_COD, FPGA_VALOR, FPGA_ANULADO) "
               "VALUES (1, ?, 2, 300, 'N')",
               {item});
  auto ds = con_linea_nueva(1, "400");
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  const bool ok = fdmimport->grabar_gastos(*ds, 1);
  confirma.join();
  ASSERT_TRUE(ok) << mensajes();
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << mensajes();
  EXPECT_EQ(uno("SELECT LIST(FPGA_ITEM, ',') FROM (SELECT FPGA_ITEM FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 1 "
                "ORDER BY FPGA_ITEM)")
                .toString(),
            "1,2");
}

}  // namespace

// A NIT that names no third party is refused and stays, selected, with the keys; the line is not stored without a
// third party, neither after that refusal nor with the NIT left empty, and F2 reads a NIT still being typed. Each
// refusal is told once. Mended, the line goes with its third party.
TEST_F(GastosImportacion, UnGastoSinTerceroValidoNoSeGuarda) {
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::mouseClick(w->SBGastos, Qt::LeftButton);
  QTest::keyClick(w->GrGastos, Qt::Key_F5);
  ASSERT_TRUE(w->PanelGasto->isVisible());
  w->CBTipoGasto->setFocus();
  QTest::keyClick(w->CBTipoGasto, Qt::Key_Down);
  teclee(w->EConcepto, "Flete aereo");
  teclee(w->EExentos, "100");
  struct Caso {
    const char* nit;
    Qt::Key tecla;  // leaving the NIT, or F2 while it is still typed
    const char* mensaje;
  } casos[] = {
      {"123", Qt::Key_Tab, "Tercero no encontrado"},
      {"123", Qt::Key_F2, "Tercero no encontrado"},
      {"", Qt::Key_F2, "Falta el tercero del gasto."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nit) + (c.tecla == Qt::Key_F2 ? " F2" : " Tab"));
    e->dialogos.limpiar_registro();
    w->ENit->setFocus();
    w->ENit->selectAll();
    QTest::keyClick(w->ENit, Qt::Key_Backspace);
    QTest::keyClicks(w->ENit, c.nit);
    QTest::keyClick(w->ENit, c.tecla);
    QCoreApplication::processEvents();
    if (c.tecla == Qt::Key_Tab) {
      EXPECT_EQ(e->dialogos.textos(), QStringList{c.mensaje});
      e->dialogos.limpiar_registro();
      QTest::keyClick(w->ENit, Qt::Key_F2);
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(e->dialogos.textos(), QStringList{c.mensaje});
    EXPECT_EQ(w->ENit->text(), c.nit) << "the NIT stays to be mended";
    EXPECT_EQ(QApplication::focusWidget(), w->ENit);
    EXPECT_TRUE(w->ENomTerc->text().isEmpty());
    EXPECT_TRUE(w->PanelGasto->isVisible());
    EXPECT_EQ(lineas(1, "N"), 0);
  }
  e->dialogos.limpiar_registro();
  w->ENit->setFocus();
  QTest::keyClicks(w->ENit, "900111222");
  QTest::keyClick(w->ENit, Qt::Key_F2);
  EXPECT_FALSE(w->PanelGasto->isVisible()) << mensajes();
  EXPECT_EQ(uno("SELECT TERC_NIT || '/' || TERC_NOM FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 1").toString(),
            "900111222/DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
}
