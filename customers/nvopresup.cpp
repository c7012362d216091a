/*
 * Edits the PRESUPUESTO_VENTAS rows of one month in a grid. The period lives in mes_ and ano_:
 * whatever changes it sets them and calls cargar_periodo, and new rows and copies take their
 * period from them too. Edits and copied rows stay in CPresupuesto until grabar sends them to the
 * database. F2 means copy while PCopia is visible and store otherwise. cargando_ silences the row
 * handler while code, not the user, moves through the rows.
 */
#include "customers/nvopresup.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

#include "customers/vendedores_datos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;

// The monthly sales and collection budget of every salesperson ("Nuevo presupuesto"), one month at a time: the month
// and year above the grid (Alt+Left and Alt+Right, or the arrows, move a month), "F5:Copiar" to copy another month's
// goals into this one, "F8:Historico" for the branches' sales history. A copy over a month that has rows asks first;
// the month's rows and the copy are stored together by the next F2, so leaving with Esc keeps the month as it was.
Tfnvopresup::Tfnvopresup(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnvopresup");
  setWindowTitle("Nuevo presupuesto");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(354, 480, 140, 125);
  resize(560, 480);

  CPresupuesto = new kv::ClientDataSet("CPresupuesto", this);
  CPresupuesto->set_conexion(&fdm->Ketrova);
  CPresupuesto->set_sql("SELECT * FROM PRESUPUESTO_VENTAS WHERE PRVE_ANO = ? AND PRVE_MES = ? ORDER BY VEND_COD");
  CPresupuesto->set_tabla_actualizacion("PRESUPUESTO_VENTAS", {"VEND_COD", "PRVE_ANO", "PRVE_MES"});
  CVendedores = new kv::ClientDataSet("CVendedores", this);
  CVendedores->set_conexion(&fdm->Ketrova);
  // The name column starts with the code, so the grid's list shows both: code 1 named NORTE reads
  // "1 NORTE".
  CVendedores->set_sql(
      "SELECT VEND_COD, VEND_COD || ' ' || VEND_NOMBRE AS VEND_NOMBRE FROM VENDEDORES ORDER BY VEND_COD");
  DBGrid1 = new kv::GrillaEdicion(CPresupuesto, this);

  construir(this,
            columna({panel(Panel1, "Panel1",
                           fila({lista(CBMes, "CBMes", {.ancho = 110}), campo(EAno, "EAno", {.ancho = 60, .largo = 4}),
                                 boton(SBAnterior, "SBAnterior", "<", {.junto_campo = true}),
                                 boton(SBSiguiente, "SBSiguiente", ">", {.junto_campo = true}), estirar()})),
                     panel(PCopia, "PCopia",
                           fila({etiqueta("Copiar de:"), campo(EAnoCopia, "EAnoCopia", {.ancho = 60, .largo = 4}),
                                 lista(CBMesCopia, "CBMesCopia", {.ancho = 110}), estirar()})),
                     control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                     panel(Panel2, "Panel2",
                           fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), boton(SBCopiar, "SBCopiar", "F5:Copiar"),
                                 boton(SBHistorico, "SBHistorico", "F8:Historico"), estirar(),
                                 boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                    4));
  DBGrid1->setObjectName("DBGrid1");
  EAno->setValidator(new QIntValidator(1900, 9999, EAno));
  EAnoCopia->setValidator(new QIntValidator(1900, 9999, EAnoCopia));
  PCopia->hide();
  kv::catalogos::menu_grilla(DBGrid1, "Nuevo presupuesto", "PresptoVtas");

  // The grid has no month or year column, so a new row gets both from the period on screen.
  CPresupuesto->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("PRVE_MES", mes_);
    ds.set_valor("PRVE_ANO", ano_);
    ds.set_valor("PRVE_PENDIENTE", 0);
  };
  // A row without salesperson is dropped, without a message.
  CPresupuesto->antes_grabar = [](kv::ClientDataSet& ds) {
    // After the cancel, Abortar stops the store of this row. grabar and copiar catch it and carry
    // on with the remaining rows.
    if (ds.es_nulo("VEND_COD")) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  // Puts the row the user lands on straight into edit. Rows being loaded or copied, an empty month
  // and a row still without salesperson are left alone.
  CPresupuesto->despues_desplazar = [this](kv::ClientDataSet& ds) {
    if (!cargando_ && !ds.vacio() && !ds.editando() && !ds.es_nulo("VEND_COD")) ds.editar();
  };

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_F5, [this] { SBCopiarClick(); });
  teclas->agregar(Qt::Key_F8, [this] { abrir_hija("Tfhistoventas"); });
  teclas->agregar(Qt::Key_Escape, [this] { SBSalirClick(); });
  teclas->agregar(Qt::Key_Left, Qt::AltModifier, [this] { mover_mes(-1); });
  teclas->agregar(Qt::Key_Right, Qt::AltModifier, [this] { mover_mes(1); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCopiar, [this] { SBCopiarClick(); });
  kv::al_pulsar(SBHistorico, [this] { abrir_hija("Tfhistoventas"); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  kv::al_pulsar(SBAnterior, [this] { mover_mes(-1); });
  kv::al_pulsar(SBSiguiente, [this] { mover_mes(1); });
  // Sent only for the user's choice, so the setCurrentIndex in cargar_periodo does not load the
  // month again. Entry 0 is January, hence the + 1.
  connect(CBMes, &QComboBox::activated, this, [this](int i) {
    kv::proteger([this, i] {
      mes_ = i + 1;
      cargar_periodo();
    });
  });
  connect(EAno, &QLineEdit::textEdited, this, [this](const QString& t) {
    kv::proteger([this, t] {
      // Typing 2026 loads once, at the fourth digit, and not for 2, 20 and 202.
      if (t.length() != 4) return;
      ano_ = t.toInt();
      cargar_periodo();
    });
  });
}

void Tfnvopresup::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  kv::pintar_panel(Panel2);
  CVendedores->abrir();
  // Filled before cargar_periodo selects an entry. Month m lands at index m - 1, which the rest of
  // the window relies on.
  for (int m = 1; m <= 12; ++m) {
    CBMes->addItem(fdm->meses[m]);
    CBMesCopia->addItem(fdm->meses[m]);
  }
  const QDate hoy = fdm->hoy();
  ano_ = hoy.year();
  mes_ = hoy.month();
  cargar_periodo();
  DBGrid1->set_columnas({{"VEND_COD", "Vendedor"},
                         {"PRVE_VENTA", "Meta Ventas"},
                         {"PRVE_RECAUDO", "Meta Recaudo"},
                         {"PRVE_PENDIENTE", "Pendiente"},
                         {"PRVE_PENDRECA", "Pend.Recaudo"}});
  // The column stores VEND_COD but takes its choices from CVendedores, which was opened above.
  DBGrid1->modelo()->set_busqueda("VEND_COD", {"VEND_COD", CVendedores, "VEND_COD", "VEND_NOMBRE", {}});
  DBGrid1->resizeColumnsToContents();
  DBGrid1->setFocus();
}

void Tfnvopresup::cargar_periodo() {
  CBMes->setCurrentIndex(mes_ - 1);
  // The text is replaced only when it differs, since setText would move the cursor of someone
  // typing the year.
  if (EAno->text() != QString::number(ano_)) EAno->setText(QString::number(ano_));
  // Opening places the dataset on a row; without the flag that alone would put the row into edit.
  cargando_ = true;
  CPresupuesto->cerrar();
  // The order follows the query's placeholders: year, then month.
  CPresupuesto->set_parametros({ano_, mes_});
  CPresupuesto->abrir();
  cargando_ = false;
}

void Tfnvopresup::mover_mes(int paso) {
  DBGrid1->terminar_edicion();
  // The row in edit is cancelled before the period changes, so it is not posted under the move.
  if (CPresupuesto->editando()) CPresupuesto->cancelar();
  // QDate carries the year over: December 2026 plus 1 gives January 2027, and January 2026 minus 1
  // gives December 2025. Day 1 exists in every month.
  QDate d = QDate(ano_, mes_, 1).addMonths(paso);
  ano_ = d.year();
  mes_ = d.month();
  cargar_periodo();
}

void Tfnvopresup::SBGrabarClick() {
  if (PCopia->isVisible())
    copiar();
  else
    grabar();
}

void Tfnvopresup::grabar() {
  // Closes the cell editor first, so that a value still being typed reaches the row before it is
  // posted.
  DBGrid1->terminar_edicion();
  if (CPresupuesto->editando()) {
    try {
      CPresupuesto->grabar();
    } catch (const kv::Abortar&) {
      // a row without salesperson was dropped
    }
  }
  // Refused, the window stays open with its rows, to be mended and stored again.
  if (!kv::aplique_juntos({CPresupuesto})) return;
  // Reached only when the database has accepted the rows.
  cerrar();
}

void Tfnvopresup::SBCopiarClick() { mostrar_copia(true); }

// The button's text changes together with the panel because SBGrabarClick decides by the panel's
// visibility. The panel opens with the year on screen and January.
void Tfnvopresup::mostrar_copia(bool si) {
  PCopia->setVisible(si);
  SBGrabar->setText(si ? "F2:Copiar" : "F2:Grabar");
  if (si) {
    EAnoCopia->setText(QString::number(ano_));
    CBMesCopia->setCurrentIndex(0);
    CBMesCopia->setFocus();
  } else {
    DBGrid1->setFocus();
  }
}

void Tfnvopresup::copiar() {
  const int ano_origen = EAnoCopia->text().toInt();
  // The validator lets an unfinished year such as 202 stand and an empty field converts to 0, so
  // the lower limit is checked again here.
  if (ano_origen < 1900) {
    kv::mostrar("Escriba el año del presupuesto que se copia.");
    return;
  }
  DBGrid1->terminar_edicion();
  // The current row is posted or dropped before the month is tested for rows, so a lone row
  // without salesperson does not raise the question below.
  if (CPresupuesto->editando()) {
    try {
      CPresupuesto->grabar();
    } catch (const kv::Abortar&) {
    }
  }
  if (!CPresupuesto->vacio() &&
      !kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Se borrará el presupuesto previamente digitado para este mes. Continuar?")) {
    // On a No the panel closes and the month's rows stay as they are.
    mostrar_copia(false);
    return;
  }
  cargando_ = true;
  try {
    kv::vendedores::copie_presupuesto(*CPresupuesto, ano_, mes_, ano_origen, CBMesCopia->currentIndex() + 1);
  } catch (...) {
    cargando_ = false;
    throw;
  }
  cargando_ = false;
  // Comes after the flag is cleared, so the handler may open the first copied row for editing.
  CPresupuesto->primero();
  mostrar_copia(false);
}

void Tfnvopresup::SBSalirClick() {
  // With the copy panel open, Esc only closes the panel; a second Esc leaves the window.
  if (PCopia->isVisible()) {
    mostrar_copia(false);
    return;
  }
  cerrar();
}

void Tfnvopresup::FormClose() {
  // An edit still open is cancelled, not posted, before the dataset closes.
  if (CPresupuesto->editando()) CPresupuesto->cancelar();
  CPresupuesto->cerrar();
}
