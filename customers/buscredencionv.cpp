/*
 * Shows one query in a grid and acts on its current row. The constructor builds the controls and
 * keys; FormCreate then runs the first search and FormActivate repeats it. Every search goes
 * through buscar, which rebuilds the SQL from the radio buttons, check box and text and reopens
 * CRedenciones. F4 and F3 take the key from that dataset, and F3 searches again so that the grid
 * shows the new state.
 */
#include "customers/buscredencionv.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "customers/puntos_datos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

// The search of salesperson redemptions ("Búsqueda de redenciones vendedor"): by number, date or salesperson, anywhere
// in the column or from the text on; F4 shows the redemption, F3 cancels a valid one (its points go back to the
// salesperson) or, for an administrator, deletes a cancelled one.
Tfbuscredencionv::Tfbuscredencionv(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fbuscredencionv");
  setWindowTitle("Búsqueda de redenciones vendedor");
  colocacion = kv::Colocacion::escalonada(140, 140);
  CRedenciones = new kv::ClientDataSet("CRedenciones", this);
  CRedenciones->set_conexion(&fdm->Ketrova);
  DBGrid1 = new kv::Grilla(CRedenciones, "Redenciones", "Redenciones", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"PTVR_NUMERO", "Número"},
                      {"PTVR_FECHA", "Fecha"},
                      {"VEND_NOMBRE", "Vendedor"},
                      {"PTVR_PUNTOS", "Puntos"},
                      {"PTVR_ANULADO", "Anul."}};
  // The key is hidden from the grid but has to stay in the query, because F4 and F3 read it from
  // the current row.
  DBGrid1->ocultos = {"PTVR_ID"};
  construir(
      this,
      columna(
          {panel(Panel1, "Panel1",
                 columna({fila({etiqueta("Texto a buscar:"), campo(EBuscar, "EBuscar", {.largo = 60}),
                                boton(SBBuscar, "SBBuscar", "Buscar"), estirar()}),
                          fila({etiqueta("Buscar por "), opcion(RNumero, "RNumero", "&Número"),
                                opcion(RFecha, "RFecha", "&Fecha"),
                                opcion(RVendedor, "RVendedor", "&Vendedor", {.marcada = true}),
                                casilla(CBPosicion, "CBPosicion", "Buscar en cualquier posición", {.marcada = true}),
                                casilla(CBFiltros, "CBFiltros", "Habilitar filtros"), estirar()})})),
           control(DBGrid1).estirar(1),
           panel(Panel2, "Panel2",
                 fila({boton(SBModificar, "SBModificar", "F4:Modificar"), boton(SBAnular, "SBAnular", "F3:Anular"),
                       estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          4));
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBAnularClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { EBuscar->setFocus(); });
  // Enter searches while the text box has the focus and otherwise opens the current redemption.
  // With the filters shown it does nothing outside the text box, so Enter typed in a filter does
  // not open a row.
  auto enter = [this] {
    if (EBuscar->hasFocus())
      buscar(columna_busqueda());
    else if (!CBFiltros->isChecked())
      SBModificarClick();
  };
  teclas->agregar(Qt::Key_Return, enter);
  teclas->agregar(Qt::Key_Enter, enter);
  kv::al_pulsar(SBBuscar, [this] { buscar(columna_busqueda()); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBAnular, [this] { SBAnularClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBModificarClick(); }); });
}

bool Tfbuscredencionv::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  kv::pintar_panel(Panel2);
  buscar("PTVR_FECHA");
  return true;
}

// Reads the rows again on each activation, so changes made in a window opened from here show up.
// The order returns to the date, but the typed text and chosen column still restrict the rows.
void Tfbuscredencionv::FormActivate() {
  kv::proteger([this] { buscar("PTVR_FECHA"); });
}

QString Tfbuscredencionv::columna_busqueda() const {
  if (RNumero->isChecked()) return "PTVR_NUMERO";
  if (RFecha->isChecked()) return "PTVR_FECHA";
  return "VEND_NOMBRE";
}

// The sort column and the searched column are independent: FormActivate sorts by date while the
// text may still be looked for in the salesperson's name.
void Tfbuscredencionv::buscar(const QString& orden) {
  static const QStringList columnas = {"PTVR_NUMERO", "PTVR_FECHA", "VEND_NOMBRE"};
  // The name is joined into the SQL as text, so only the three listed columns pass; anything else
  // sorts by date.
  const QString col = columnas.contains(orden) ? orden : QString("PTVR_FECHA");
  const QString buscada = columna_busqueda();
  const QString texto = EBuscar->text().trimmed();
  QString sql =
      "SELECT R.PTVR_ID, R.PTVR_NUMERO, R.PTVR_FECHA, V.VEND_NOMBRE, R.PTVR_PUNTOS, R.PTVR_ANULADO "
      "FROM PUNTOS_VEND_REDENCION R JOIN VENDEDORES V ON V.VEND_COD = R.PTVR_VEND";
  // A date column compares as its "yyyy/mm/dd" text, the way it is typed.
  const QString campo = buscada == "PTVR_FECHA" ? "REPLACE(CAST(R.PTVR_FECHA AS VARCHAR(10)), '-', '/')"
                                                : (buscada == "VEND_NOMBRE" ? "V.VEND_NOMBRE" : "R.PTVR_NUMERO");
  QVariantList parametros;
  // An empty text adds neither the condition nor its parameter, keeping the count of question
  // marks and values equal; all redemptions are listed.
  if (!texto.isEmpty()) {
    if (CBPosicion->isChecked()) {
      // Finds the text anywhere, whatever its case: "2026/03" on the date column lists that whole
      // month. The cast gives the parameter a type, which UPPER cannot infer from a bare question
      // mark.
      sql += " WHERE UPPER(" + campo + ") CONTAINING UPPER(CAST(? AS VARCHAR(100)))";
    } else {
      // This is a starting point, not a prefix match: "M" on the salesperson lists the names from
      // M to the end of the alphabet.
      sql += " WHERE " + campo + " >= ?";
    }
    parametros << texto;
  }
  // The salesperson's name comes from the joined VENDEDORES table; the other two sort columns
  // belong to the redemption.
  const QString prefijo = col == "VEND_NOMBRE" ? "V." : "R.";
  sql += " ORDER BY " + prefijo + col + " DESC, R.PTVR_ID DESC";
  CRedenciones->cerrar();
  CRedenciones->set_sql(sql);
  CRedenciones->set_parametros(parametros);
  CRedenciones->abrir();
  DBGrid1->aplicar_columnas();
}

void Tfbuscredencionv::SBModificarClick() {
  if (CRedenciones->vacio() || CRedenciones->entero("PTVR_ID") <= 0) return;
  // The key travels through the shared fdmter, so it must be set before the window opens:
  // abrir_hija receives only the window's name.
  fdmter->id_redencion_vendedor = QString::number(CRedenciones->entero("PTVR_ID"));
  abrir_hija("Tfconsrediptosv");
}

void Tfbuscredencionv::SBAnularClick() {
  if (CRedenciones->vacio() || CRedenciones->entero("PTVR_ID") <= 0) return;
  // Key and number are copied before the question, so the redemption acted on is the one named
  // there even if the dataset is reopened meanwhile.
  const int id = int(CRedenciones->entero("PTVR_ID"));
  const QString numero = CRedenciones->texto("PTVR_NUMERO").trimmed();
  // Only "N" counts as valid. This branch always returns, so one F3 never both cancels and
  // deletes; deleting takes another F3 on the cancelled row.
  if (CRedenciones->texto("PTVR_ANULADO").trimmed() == "N") {
    if (kv::dialogos().pregunta(this, kv::nombre_programa(), "Esta seguro de anular la Redención " + numero + "?"))
      kv::puntos::anule_redencion(fdm->Ketrova, id);
    buscar(columna_busqueda());
    return;
  }
  // For anyone but an administrator, F3 on a cancelled redemption ends here without a message.
  if (!fdm->principal().es_administrador) return;
  if (kv::dialogos().pregunta(this, kv::nombre_programa(),
                              "Esta seguro de eliminar completamente la Redención " + numero + "?")) {
    kv::puntos::borre_redencion(fdm->Ketrova, id);
    buscar(columna_busqueda());
  }
}
