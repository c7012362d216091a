/*
 * Lists the standard accounts of the company's chart type and gives two ways out.
 * SBSeleccionaClick copies the current row into fdmcnt->puc_elegida and ends with Accepted;
 * SBCrearClick has fdmcnt create the selected codes and ends with Rejected, so the opener does not
 * take a row as well. FormCreate must set tipo_ before the first search, since the query filters
 * by it. Each later search, from the button, Return or a column title, goes through SBBuscarClick.
 */
#include "accounting/puc.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {
// The list gives the columns of the query and also the names accepted as a sort order.
const QStringList kColumnasPuc{"PUC_COD", "PUC_NOM", "PUC_TERC", "PUC_RETEN", "PUC_CTAAJUS", "PUC_CTACORR", "PUC_AJDB"};
}  // namespace

QString Tfpuc::sin_cuentas(int tipo) {
  static const char* const nombres[] = {"comercial", "oficial", "cooperativo", "de servicios públicos", "propio"};
  // Types count from 1 and the array from 0, so type 3 gives "cooperativo". A number outside 1 to
  // 5, such as 7, falls back to "propio", while the message still shows the 7.
  const QString nombre = tipo >= 1 && tipo <= 5 ? nombres[tipo - 1] : "propio";
  return "El plan único de cuentas " + nombre + " (tipo " + QString::number(tipo) +
         " de CONTABILIDAD / GENERAL \"TIPO DE PUC A UTILIZAR\") no tiene cuentas en esta compañía: se cargan en "
         "la tabla PUC con TIPU_COD " +
         QString::number(tipo) + ".";
}

// The standard chart of accounts browser Tfpuc ("Plan Unico de Cuentas"): the rows of the company's chart type searched
// by code or name; Enter hands the current row to the new-account window (Tfdmcnt.puc_elegida), and "Crear
// Seleccionados" creates the selected accounts with their parents at once.
Tfpuc::Tfpuc(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fpuc");
  setWindowTitle("Plan Unico de Cuentas");
  colocacion = kv::Colocacion::centrada(615, 375, 140, 125);
  CPuc = new kv::ClientDataSet("CPuc", this);
  CPuc->set_conexion(&fdm->Ketrova);
  DBGrid1 = new kv::Grilla(CPuc, "Plan Unico de Cuentas", "PlanUnico", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"PUC_COD", "Código"},  {"PUC_NOM", "Nombre de la cuenta"}, {"PUC_TERC", "Terc"},
                      {"PUC_RETEN", "Reten"}, {"PUC_CTAAJUS", "Cta.Ajuste"},      {"PUC_CTACORR", "Cta.Correc"},
                      {"PUC_AJDB", "Aj. D/C"}};
  // Ctrl and Shift extend the selection over whole rows, which is how several accounts are marked
  // for creation.
  DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setStyleSheet(
      "QTableView:focus { selection-background-color: blue; selection-color: yellow; }"
      "QTableView { selection-background-color: gray; selection-color: white; }");
  construir(this, columna(
                      {
                          panel(Panel1, "Panel1",
                                rejilla({
                                    {grupo(RGBuscar, "RGBuscar", "Buscar en:",
                                           fila({opcion(RaCodigo, "RaCodigo", "&Código"),
                                                 opcion(RaNombre, "RaNombre", "No&mbre", {.marcada = true})})),
                                     casilla(CkDesorden, "CkDesorden", "Buscar e&n cualquier posición"),
                                     casilla(ckfiltro, "ckfiltro", "Habilitar filtros")},
                                    {etiqueta("Buscar:"), campo(Buscar, "Buscar", {.largo = 60}).estirar(1),
                                     boton(SBBuscar, "SBBuscar", "Buscar")},
                                })),
                          etiqueta(LSinCuentas, "LSinCuentas", {}, {.negrita = true}),
                          control(DBGrid1).estirar(1),
                          panel(Panel2, "Panel2",
                                fila({boton(SBSelecciona, "SBSelecciona", "Enter:Selecciona"),
                                      boton(SBCrear, "SBCrear", "Crear Seleccionados"), estirar(),
                                      boton(SBSalir, "SBSalir", "Esc:Salirr")})),
                      },
                      4));
  // Cleared because Return has its own work in this window, given just below.
  teclas->enter_como_tab = nullptr;
  // Return searches while the cursor is in the search box and selects the row elsewhere. Keypad
  // Enter, bound separately, selects even from the search box.
  teclas->agregar(Qt::Key_Return, [this] {
    if (Buscar->hasFocus())
      SBBuscarClick();
    else
      SBSeleccionaClick();
  });
  teclas->agregar(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar_con(QDialog::Rejected); });
  teclas->agregar(Qt::Key_F11, [this] { SBCrearClick(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { Buscar->setFocus(Qt::ShortcutFocusReason); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBCrear, [this] { SBCrearClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar_con(QDialog::Rejected); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBSeleccionaClick(); }); });
  // A column title searches again ordered by that column.
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int seccion) {
    // The field is looked up from the clicked section, and a column outside the query's own is
    // ignored.
    const QString campo = DBGrid1->modelo()->campo_de_columna(seccion);
    if (kColumnasPuc.contains(campo)) kv::proteger([this, campo] { SBBuscarClick(campo); });
  });
}

void Tfpuc::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel2);
  // A browser nobody asked a row of (opened from the main window) has nothing to hand back.
  SBSelecciona->setVisible(parentWidget() != nullptr);
  tipo_ = fdmcnt->tipo_puc();
  // Set in advance, so closing the window by any route other than a selection counts as no choice.
  kv::fijar_resultado_modal(this, QDialog::Rejected);
  // The order is given explicitly: "Nombre" is the option marked at the start, and without the
  // argument's column the list would be sorted by name.
  SBBuscarClick("PUC_COD");
  // A chart type whose rows the installation never filled says so instead of showing an empty list.
  const bool vacio = CPuc->vacio();
  LSinCuentas->setVisible(vacio);
  // The search box is still empty here, so an empty list means the type has no rows at all. Later
  // searches that find nothing do not bring up this label.
  if (vacio) LSinCuentas->setText(sin_cuentas(tipo_));
  DBGrid1->setFocus();
}

void Tfpuc::SBBuscarClick(const QString& orden) {
  const QString columna = RaCodigo->isChecked() ? "PUC_COD" : "PUC_NOM";
  const QString texto = Buscar->text().trimmed();
  // The "?" of the type comes first and the one of the search text second; the values in p must
  // follow the same order.
  QString sql = "SELECT " + kColumnasPuc.join(", ") + " FROM PUC WHERE TIPU_COD = ?";
  QVariantList p{tipo_};
  if (!texto.isEmpty()) {
    QVariant parametro;
    sql += " AND " + kv::condicion_busqueda(columna, texto, CkDesorden->isChecked(), false, parametro);
    p << parametro;
  }
  // A column name cannot be bound as a parameter, so orden enters the text only if it is one of
  // the known columns. Anything else gives way to the searched column: with "Código" marked, that
  // is PUC_COD.
  sql += " ORDER BY " + (kColumnasPuc.contains(orden) ? orden : columna);
  // The set is closed before its query and parameters change, and opened again with the new ones.
  CPuc->cerrar();
  CPuc->set_sql(sql);
  CPuc->limpiar_parametros();
  CPuc->set_parametros(p);
  CPuc->abrir();
}

void Tfpuc::SBSeleccionaClick() {
  // isHidden tells whether the button itself was hidden, not whether it is on screen, so the test
  // holds even before the window is shown.
  if (SBSelecciona->isHidden() || !CPuc->activo() || CPuc->vacio()) return;
  auto t = [this](const char* campo) { return kv::texto_valor(CPuc->valor(campo)).trimmed(); };
  // The values follow the field order of FilaPuc, trimmed, and are stored before closing so that
  // the opener finds them on return.
  fdmcnt->puc_elegida = kv::FilaPuc{t("PUC_COD"),     t("PUC_NOM"),     t("PUC_TERC"), t("PUC_RETEN"),
                                    t("PUC_CTAAJUS"), t("PUC_CTACORR"), t("PUC_AJDB")};
  cerrar_con(QDialog::Accepted);
}

void Tfpuc::SBCrearClick() {
  QStringList codigos;
  // Codes are gathered only while the grid has a real selection; with none, nothing is created and
  // the window just closes.
  for (int fila : DBGrid1->filas_seleccionadas())
    if (DBGrid1->selectionModel()->hasSelection()) codigos << kv::texto_valor(CPuc->valor(fila, "PUC_COD")).trimmed();
  if (!codigos.isEmpty()) {
    const int creadas = fdmcnt->cree_cuentas_puc(codigos);
    // The count is what cree_cuentas_puc returns, which can differ from the number of rows
    // selected.
    kv::mostrar(creadas == 1 ? QString("Se creó 1 cuenta.") : QString("Se crearon %1 cuentas.").arg(creadas));
  }
  // The new-account window takes nothing from this run.
  fdmcnt->puc_elegida.reset();
  cerrar_con(QDialog::Rejected);
}
