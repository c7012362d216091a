/*
 * Shows one account's balances by third party, rereading them from the database whenever the order
 * changes or the window is activated. FormCreate() fixes the account and loads the period; after
 * that leer() does the work: it runs the query, restores the cursor, and refreshes the sums and
 * the period shown. The account arrives in fdmcnt->cuenta_consulta, and SBAuxiliarClick() passes
 * it on the same way, with the third party, to the ledger.
 */
#include "accounting/saldotercniif.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {
// The columns leer() hands to orden_de() for the ORDER BY. They are the same eight as in the
// grid's titles, so a column added to the grid should be added here too if its header is to sort.
const QStringList kColumnasSaldotercniif{"CODIGO", "DV", "TIPOID", "NOMBRE", "INICIAL", "DEBITOS", "CREDITOS", "FINAL"};
}  // namespace

// The NIIF balances of one account by third party in the user's period (Tfsaldotercniif, "Saldos por tercero en NIIF"):
// opening balance, debits, credits and closing balance of each third party that has any, with their sums; F8 opens the
// ledger of the current third party (Tfauxiliartercniif).
Tfsaldotercniif::Tfsaldotercniif(QWidget* parent) : VentanaPeriodo(parent) {
  setObjectName("fsaldotercniif");
  setWindowTitle("Saldos por tercero en NIIF");
  colocacion = kv::Colocacion::centrada(830, 350, 140, 125);
  DBGrid1 = new kv::Grilla(CDatos, "Saldos por tercero en NIIF", "SaldoTercNIIF", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {
      {"CODIGO", "NIT"},         {"DV", "DV"},           {"TIPOID", "T.ID"},       {"NOMBRE", "Nombre"},
      {"INICIAL", "S. Inicial"}, {"DEBITOS", "Débitos"}, {"CREDITOS", "Créditos"}, {"FINAL", "S. Final"}};
  // The query does the sorting: a click on a header reads the rows again in that column's order,
  // so the grid must not sort by itself as well.
  DBGrid1->setSortingEnabled(false);
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int seccion) {
    const QString campo = DBGrid1->modelo()->campo_de_columna(seccion);
    kv::proteger([this, campo] { leer(campo); });
  });
  const Opciones rm{.solo_lectura = true, .monto = true};
  construir(this, columna(
                      {
                          rejilla({{etiqueta("Período:"), control(SBAtras), control(Mes), control(Ano),
                                    control(SBAdelante), casilla(ckfiltro, "ckfiltro", "Habilitar filtros")},
                                   {etiqueta("Cuenta:"), nada(), campo(Cuenta, "Cuenta", {.solo_lectura = true}),
                                    campo(Nombre, "Nombre", {.solo_lectura = true}).estirar(1), nada(), nada()}}),
                          control(DBNavigator1),
                          control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
                          fila({estirar(), etiqueta("Sumas:"), campo(SumInicial, "SumInicial", rm),
                                campo(SumDebitos, "SumDebitos", rm), campo(SumCreditos, "SumCreditos", rm),
                                campo(SumFinal, "SumFinal", rm)}),
                          panel(Panel2, "Panel2",
                                fila({boton(SBAuxiliar, "SBAuxiliar", "F8:Auxiliar"), estirar(),
                                      boton(SBSalir, "SBSalir", "Esc:Cancelar")})),
                      },
                      4));
  // Enter opens the ledger here, so it must not also move the focus like Tab.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F8, [this] { SBAuxiliarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  auto enter = [this] {
    if (enter_libre()) SBAuxiliarClick();
  };
  // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are bound.
  teclas->agregar(Qt::Key_Return, enter);
  teclas->agregar(Qt::Key_Enter, enter);
  // Here Alt+Left goes back and Alt+Right forward (the ledgers have them the other way round).
  teclas->agregar(Qt::Key_Left, Qt::AltModifier, [this] { SBAtrasClick(); });
  teclas->agregar(Qt::Key_Right, Qt::AltModifier, [this] { SBAdelanteClick(); });
  kv::al_pulsar(SBAuxiliar, [this] { SBAuxiliarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBAuxiliarClick(); }); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
}

void Tfsaldotercniif::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel2);
  fdmcnt->cargue_periodo();
  // Read once. leer() later uses the field's text, so another window changing cuenta_consulta does
  // not switch the account shown here.
  Cuenta->setText(fdmcnt->cuenta_consulta.trimmed());
  QString nombre;
  fdmcnt->nom_cuenta_niif(Cuenta->text(), nombre);
  Nombre->setText(nombre);
  DBGrid1->setFocus();
}

// Coming back from the ledger rereads the balances, and an order chosen by a header click returns
// to the code.
void Tfsaldotercniif::FormActivate() { leer("CODIGO"); }

void Tfsaldotercniif::leer(const QString& orden) {
  orden_leido_ = orden;
  // The cursor stays on the third party it was on, when that one still has a row.
  const QString nit =
      CDatos->activo() && !CDatos->vacio() ? kv::texto_valor(CDatos->valor("CODIGO")).trimmed() : QString();
  CDatos->cerrar();
  // A third party with opening 0, debits 100 and credits 100 is kept although it closes at 0,
  // because its movements count.
  CDatos->set_sql(
      "SELECT * FROM BALANCE_TERCERO_MES_NIIF(?, ?, ?) WHERE INICIAL <> 0 OR DEBITOS <> 0 OR CREDITOS <> 0" +
      orden_de(orden, kColumnasSaldotercniif, "CODIGO"));
  CDatos->limpiar_parametros();
  // The values follow the question marks: account, year, month. mes_contable counts from 0, so
  // November is held as 10 and sent as 11.
  CDatos->set_parametros({Cuenta->text().trimmed(), fdmcnt->ano_contable.toInt(), fdmcnt->mes_contable + 1});
  CDatos->abrir();
  // localizar() is tried first and moves the cursor when it finds the third party. The first row
  // is the fallback, and the check for an empty result keeps ir_a(0) from running without rows.
  if (!nit.isEmpty() && !CDatos->localizar("CODIGO", nit) && !CDatos->vacio()) CDatos->ir_a(0);
  SumInicial->setText(monto(QVariant::fromValue(CDatos->suma("INICIAL"))));
  SumDebitos->setText(monto(QVariant::fromValue(CDatos->suma("DEBITOS"))));
  SumCreditos->setText(monto(QVariant::fromValue(CDatos->suma("CREDITOS"))));
  SumFinal->setText(monto(QVariant::fromValue(CDatos->suma("FINAL"))));
  mostrar_periodo();
}

void Tfsaldotercniif::SBAuxiliarClick() {
  if (!CDatos->activo() || CDatos->vacio()) return;
  // Both fields must be set before abrir_hija(), which is given nothing but the window's name. The
  // account is written again because other windows share the field and may have changed it since
  // FormCreate().
  fdmcnt->cuenta_consulta = Cuenta->text().trimmed();
  fdmcnt->nit_consulta = kv::texto_valor(CDatos->valor("CODIGO")).trimmed();
  abrir_hija("Tfauxiliartercniif");
}
