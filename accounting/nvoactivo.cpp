/*
 * Prepares an empty asset row with its defaults on the shared asset form and copies the
 * depreciation months when a group is chosen. The form, its data sets and the rest of its
 * behaviour come from VentanaActivo.
 */
#include "accounting/nvoactivo.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>

#include "data/dataset.h"
#include "data/dm.h"

Tfnvoactivo::Tfnvoactivo(QWidget* parent) : VentanaActivo(parent, false) {
  setObjectName("fnvoactivo");
  setWindowTitle("Nuevo Activo");
  colocacion = kv::Colocacion::centrada(431, 417, 140, 125);
  resize(431, 417);
  // The argument is true while TabSheet2 is showing, so the key follows the visible tab.
  teclas->agregar(Qt::Key_F9, [this] { abrir_plan(PageControl1->currentWidget() == TabSheet2); });
}

void Tfnvoactivo::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  abrir_datos("0");
  TActivos->agregar();
  TActivos->set_valor("ACFJ_ACTIVO", "S");
  TActivos->set_valor("ACFJ_DEP", "S");
  TActivos->set_valor("ACFJ_UNIDADES", "N");
  // Runs after the defaults are set, so the controls show them.
  mostrar_fila();
  DBEdit1->setFocus();
}

void Tfnvoactivo::al_cambiar_grupo() {
  const QVariant grupo = DBLookupComboBox1->currentData();
  if (grupo.isNull()) return;
  // Ids are compared as text, whatever type each side holds. Without a matching group both month
  // boxes keep their content.
  for (int r = 0; r < TActivogr->registros(); ++r)
    if (kv::texto_valor(TActivogr->valor(r, "ACGR_ID")) == kv::texto_valor(grupo)) {
      DBMesdep->setText(kv::texto_valor(TActivogr->valor(r, "ACGR_MESDEP")).trimmed());
      DBDepniif->setText(kv::texto_valor(TActivogr->valor(r, "ACGR_MESDEPN")).trimmed());
      return;
    }
}
