// The view frame on a delivery note of the demo: the line columns its settings show or hide (a table of cases),
// the opening's refusals with the hand-over cleared each time, the registration mark and the void panel, and the
// panels: a floating one centred over the window, F5/Esc closing the first or every shown one, and a panel
// hidden when the focus leaves it for another field of the window but not for another window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"
#include "ui/ventana.h"

using kv::test::Entorno;

namespace {

// Fixture for the view frame tests. SetUp connects as CAJERO, grants the option and builds a
// window with a header dataset, a lines dataset, a grid, a loose field and two hidden panels. The
// marco joins the window, the settings row from fila() and the grid. The helpers change access and
// configuration in the database, so a test can alter what the same marco answers.
class MarcoVistaPrueba : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    acceso(true);
    ventana = std::make_unique<kv::Ventana>();
    cabecera = new kv::ClientDataSet("CFactura", ventana.get());
    cabecera->set_conexion(&fdm->Ketrova);
    // The header takes the document id as a parameter, while the lines are fixed to 5301 and can
    // be opened without one.
    cabecera->set_sql("SELECT * FROM REMISIONES_VENTA WHERE REVT_ID = ?");
    lineas = new kv::ClientDataSet("CDetalle", ventana.get());
    lineas->set_conexion(&fdm->Ketrova);
    lineas->set_sql("SELECT * FROM REMISIONES_VENTA_DETALLE WHERE REVT_ID = 5301");
    grilla = new kv::Grilla(lineas, "Remisión", "remision", ventana.get());
    campo = new QLineEdit(ventana.get());
    panel = new QGroupBox("Detalle del renglón", ventana.get());
    auto* l = new QVBoxLayout(panel);
    en_panel = new QLineEdit(panel);
    l->addWidget(en_panel);
    otro = new QGroupBox("Peso y Volumen", ventana.get());
    auto* capas = new QVBoxLayout(ventana.get());
    capas->addWidget(campo);
    capas->addWidget(grilla);
    // Both panels start inside the layout, which gives flotante something to take panel out of.
    capas->addWidget(panel);
    capas->addWidget(otro);
    // An explicit hide() keeps a child hidden when its window is shown later, so the panels wait
    // for marco->mostrar.
    panel->hide();
    otro->hide();
    marco = new kv::MarcoVista(ventana.get(), fila(), grilla);
  }
  // The two column rules work in opposite directions. With "SI" the first shows BODE_COD, while
  // the second, having oculta = true, hides RVDE_CONSUMO. REVT_ID is hidden whatever the settings
  // say.
  static kv::FilaVista fila() {
    return {.tipo = 32,
            .modulo = "FACTURACION",
            .opcion = 31,
            .no_encontrado = "No se encontró la resmisión a consultar",
            .columna_anulado = "REVT_ANULADO",
            .ocultas = {"REVT_ID"},
            .columnas = {{"FACTURACION", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
                         {.modulo = "FACTURACION",
                          .categoria = "FACTURAS",
                          .clave = "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS",
                          .columnas = {"RVDE_CONSUMO"},
                          .oculta = true}}};
  }
  // Module and option must match those in fila(), or the refusal case would change a permission
  // the marco does not ask about. MATCHING makes repeated calls rewrite one row.
  void acceso(bool si) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', 'FACTURACION', 31, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {si ? "S" : "N"});
  }
  void conf(const QString& c, const QString& p, const QString& v) {
    // A null string removes the row, while an empty but non-null one stores a row with an empty
    // value. Testing isEmpty() here would merge the two cases.
    if (v.isNull())
      kv::ejecutar(fdm->Ketrova,
                   "DELETE FROM CONFIGURACION WHERE CONF_MODULO = 'FACTURACION' AND CONF_CATEGORIA = ? AND "
                   "CONF_PROPIEDAD = ?",
                   {c, p});
    else
      kv::ejecutar(fdm->Ketrova,
                   "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                   "VALUES ('FACTURACION', ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                   {c, p, v});
    // The rows change directly in the table, so the configuration is loaded again before a test
    // relies on it.
    e->dm->cargue_configuracion();
  }
  // Shows the window at a known size for the geometry checks and makes it active, since Qt reports
  // a focus widget only within the active window.
  void mostrar() {
    ventana->resize(900, 600);
    ventana->show();
    QApplication::setActiveWindow(ventana.get());
  }

  // Members are destroyed in reverse order, so the window and its datasets go before the
  // environment that holds their connection.
  std::unique_ptr<Entorno> e;
  std::unique_ptr<kv::Ventana> ventana;
  kv::ClientDataSet* cabecera;
  kv::ClientDataSet* lineas;
  kv::Grilla* grilla;
  QLineEdit* campo;
  QGroupBox* panel;
  QLineEdit* en_panel;
  QGroupBox* otro;
  kv::MarcoVista* marco;
};

TEST_F(MarcoVistaPrueba, ColumnasPorConfiguracion) {
  struct Caso {
    const char* bodega;   // "PERMITIR CAMBIAR BODEGA POR ITEM"; nullptr: no such row
    const char* consumo;  // "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS"
    bool bodega_oculta;
    bool consumo_oculto;
  };
  const Caso casos[] = {
      {"SI", "SI", false, true},
      {"NO", "NO", true, false},
      {nullptr, nullptr, true, false},
      {"si", "", true, false},  // only "SI" counts
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.bodega ? c.bodega : "(sin fila)") + " / " + (c.consumo ? c.consumo : "(sin fila)"));
    conf("DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", c.bodega ? QString(c.bodega) : QString());
    conf("FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS", c.consumo ? QString(c.consumo) : QString());
    // One marco, built before any of these settings were written, serves all the cases, so the
    // hidden columns must follow the configuration at the time of the call.
    const QSet<QString> ocultas = marco->columnas_ocultas();
    EXPECT_TRUE(ocultas.contains("REVT_ID"));
    EXPECT_EQ(ocultas.contains("BODE_COD"), c.bodega_oculta);
    EXPECT_EQ(ocultas.contains("RVDE_CONSUMO"), c.consumo_oculto);
  }
}

TEST_F(MarcoVistaPrueba, AperturaRechazosMarcaYAnulacion) {
  struct Caso {
    const char* entrega;
    bool con_acceso;
    const char* mensaje;
  };
  // The refusals in turn: an empty hand-over, text that is not a number, an id with no document,
  // and an existing document without access.
  const Caso casos[] = {
      {"", true, "No se encontró la resmisión a consultar"},
      {"5301x", true, "No se encontró la resmisión a consultar"},
      {"999999", true, "No se encontró la resmisión a consultar"},
      {"5301", false, "Acceso no permitido. comuníquese con el administrador del sistema."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.entrega);
    acceso(c.con_acceso);
    e->dialogos.limpiar_registro();
    // abrir empties the string it receives even when it refuses, so each case needs its own copy.
    QString entrega = c.entrega;
    EXPECT_FALSE(marco->abrir(entrega, cabecera));
    EXPECT_TRUE(entrega.isEmpty());
    EXPECT_FALSE(marco->abierto());
    EXPECT_EQ(e->dialogos.textos(), QStringList{c.mensaje});
  }

  // The last refusal case left the access withdrawn.
  acceso(true);
  e->dialogos.limpiar_registro();
  // Old audit rows for the document would compete with the three marks inserted next.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM AUDITORIA WHERE TIDO_COD = 32 AND AUDI_IDDOC = 5301");
  // ANA's mark must win: it is later than PRIMERO's on the same day, and OTRO's row, though later
  // still, is a U and not an I. The expected text also drops the fraction, turning 10:11:12.3456
  // into 10:11:12.
  for (const QVariantList& marca :
       {QVariantList{"I", "2026-01-05", "08:00:00", "PRIMERO"}, QVariantList{"I", "2026-01-05", "10:11:12.3456", "ANA"},
        QVariantList{"U", "2026-02-01", "09:00:00", "OTRO"}})
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_FECHA, AUDI_HORA, AUDI_USUARIO) "
                 "VALUES (32, 5301, ?, CAST(? AS DATE), CAST(? AS TIME), ?)",
                 marca);
  // Surrounding spaces are accepted, unlike the trailing letter of "5301x".
  QString entrega = " 5301 ";
  ASSERT_TRUE(marco->abrir(entrega, cabecera));
  EXPECT_TRUE(entrega.isEmpty());
  EXPECT_TRUE(marco->abierto());
  EXPECT_EQ(marco->id(), 5301);
  EXPECT_TRUE(e->dialogos.textos().isEmpty());
  EXPECT_EQ(marco->marca_registro(), "2026/01/05-10:11:12-ANA");

  auto* anulado = new QWidget(ventana.get());
  auto* texto = new QLabel(anulado);
  anulado->hide();
  EXPECT_FALSE(marco->mostrar_anulacion(anulado, texto));
  // The window is never shown in this test, so isVisible() would be false in either case;
  // isHidden() tells whether the panel itself was hidden.
  EXPECT_TRUE(anulado->isHidden());
  kv::ejecutar(fdm->Ketrova, "UPDATE REMISIONES_VENTA SET REVT_ANULADO = 'S' WHERE REVT_ID = 5301");
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_RAZON) VALUES (32, 5301, 'A', "
               "'CLIENTE DESISTIO')");
  // The header was loaded before the UPDATE, so it is opened again to bring in the 'S'.
  cabecera->abrir();
  EXPECT_TRUE(marco->mostrar_anulacion(anulado, texto));
  EXPECT_FALSE(anulado->isHidden());
  // Only the start is compared, because the audit row was inserted without a user or date.
  EXPECT_TRUE(texto->text().startsWith("ANULADA: CLIENTE DESISTIO. Anulado por:")) << texto->text().toStdString();

  // A document without registration mark.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM AUDITORIA WHERE TIDO_COD = 32 AND AUDI_IDDOC = 5301");
  EXPECT_EQ(marco->marca_registro(), "");
}

TEST_F(MarcoVistaPrueba, PanelesSobreLaVentana) {
  lineas->abrir();
  marco->flotante(panel);
  marco->ocultar_al_salir(panel);
  mostrar();
  EXPECT_EQ(panel->parentWidget(), ventana.get());
  EXPECT_EQ(ventana->layout()->indexOf(panel), -1);  // out of the layout

  marco->mostrar(panel, en_panel);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), en_panel);
  // With the window 900 wide, the panel must measure at least 900 * 2 / 3 = 600.
  EXPECT_GE(panel->width(), ventana->width() * 2 / 3);
  EXPECT_EQ(panel->geometry().center().x(), ventana->rect().center().x());
  EXPECT_LE(panel->geometry().bottom(), ventana->height());

  // A message or another window takes the focus: the panel stays.
  QWidget fuera;
  auto* ajeno = new QLineEdit(&fuera);
  fuera.show();
  QApplication::setActiveWindow(&fuera);
  ajeno->setFocus();
  // Runs pending events first, so that a hide queued by the focus change would be noticed.
  QApplication::processEvents();
  EXPECT_TRUE(panel->isVisible());
  QApplication::setActiveWindow(ventana.get());
  en_panel->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(panel->isVisible());

  // Another field of the window: the panel goes, the lines take the focus.
  campo->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), grilla);

  // F5 closes the first shown panel, Esc every one.
  marco->mostrar(otro);
  marco->mostrar(panel);
  EXPECT_TRUE(marco->ocultar_primero({otro, panel}));
  EXPECT_FALSE(otro->isVisible());
  EXPECT_TRUE(panel->isVisible());
  // Shown again so that ocultar_todos has two panels to close.
  marco->mostrar(otro);
  EXPECT_TRUE(marco->ocultar_todos({otro, panel}));
  EXPECT_FALSE(otro->isVisible() || panel->isVisible());
  // With nothing left to close both return false, so a caller can tell whether the key did
  // anything.
  EXPECT_FALSE(marco->ocultar_primero({otro, panel}));
  EXPECT_FALSE(marco->ocultar_todos({otro, panel}));

  // The lines' cursor stands on a shown column.
  grilla->setColumnHidden(0, true);
  // Puts the cursor on the column just hidden, so enfocar_lineas has to move it as well as take
  // the focus back from campo.
  grilla->setCurrentIndex(grilla->model()->index(0, 0));
  campo->setFocus();
  marco->enfocar_lineas();
  EXPECT_EQ(QApplication::focusWidget(), grilla);
  EXPECT_FALSE(grilla->isColumnHidden(grilla->currentIndex().column()));
}

}  // namespace
