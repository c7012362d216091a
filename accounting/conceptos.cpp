#include "accounting/conceptos.h"

#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

// "Conceptos": the categories a voucher line can carry ("Categoría", CONCEPTO_CONTABLE), kept in one grid and picked:
// "Seleccionar" (or Enter) hands the current code back in Tfdmcnt.concepto_elegido and closes, and the voucher window
// puts it into its current line on its next activation. F2 stores every change at once; a store the database refuses
// keeps the window open with its rows, so nothing typed is lost.
Tfconceptos::Tfconceptos(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconceptos");
  setWindowTitle("Conceptos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(270, 201, 140, 125);
  resize(270, 201);

  TConceptoconta = new kv::ClientDataSet("TConceptoconta", this);
  TConceptoconta->set_conexion(&fdm->Ketrova);
  TConceptoconta->set_sql("SELECT CONC_COD, CONC_NOMBRE FROM CONCEPTO_CONTABLE ORDER BY CONC_COD");
  TConceptoconta->set_tabla_actualizacion("CONCEPTO_CONTABLE", {"CONC_COD"});
  TConceptoconta->set_origen("TConceptoconta");
  DBGrid1 = new kv::GrillaEdicion(TConceptoconta, this);
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelConceptos")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"),
                                       boton(SBSeleccionar, "SBSeleccionar", "Seleccionar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->set_columnas({{"CONC_COD", "Código"}, {"CONC_NOMBRE", "Descripción"}});
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  // A row without code is dropped, without a word.
  TConceptoconta->antes_grabar = [](kv::ClientDataSet& ds) {
    if (!kv::texto_valor(ds.valor("CONC_COD")).trimmed().isEmpty()) return;
    ds.cancelar();
    throw kv::Abortar();
  };

  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Return, [this] { SBSeleccionarClick(); });
  teclas->agregar(Qt::Key_Enter, [this] { SBSeleccionarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { SBSalirClick(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSeleccionar, [this] { SBSeleccionarClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
}

void Tfconceptos::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  fdm->modo_mantenimiento = false;
  modo_seleccion_ = fdm->modo_seleccion;
  fdm->modo_seleccion = false;
  if (modo_seleccion_) kv::fijar_resultado_modal(this, QDialog::Rejected);
  TConceptoconta->abrir();
}

void Tfconceptos::SBGrabarClick() {
  if (TConceptoconta->editando()) {
    try {
      TConceptoconta->grabar();
    } catch (const kv::Abortar&) {
    }
  }
  // A refused store was reported; the rows stay for the user to mend.
  if (TConceptoconta->cambios_pendientes() > 0 && TConceptoconta->aplicar_cambios() > 0) return;
  cerrar();
}

void Tfconceptos::SBSeleccionarClick() {
  if (TConceptoconta->editando()) TConceptoconta->cancelar();
  fdmcnt->concepto_elegido =
      TConceptoconta->vacio() ? QString() : kv::texto_valor(TConceptoconta->valor("CONC_COD")).trimmed();
  if (modo_seleccion_)
    cerrar_con(QDialog::Accepted);
  else
    cerrar();
}

void Tfconceptos::SBSalirClick() { cerrar(); }

void Tfconceptos::FormClose() {
  // What was not stored with F2 is lost.
  if (TConceptoconta->editando()) TConceptoconta->cancelar();
  TConceptoconta->descartar_cambios();
  TConceptoconta->cerrar();
}
