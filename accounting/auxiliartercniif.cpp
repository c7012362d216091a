/*
 * Shows the month's NIIF movements of one account with one third party, and their sums. FormCreate
 * copies the account and the NIT from Tfdmcnt into two read-only fields and looks up both names;
 * leer then uses those fields as its keys, so it depends on FormCreate having run. Each activation
 * reads the lines again for the period held in Tfdmcnt. The dataset, the period controls and the
 * voucher actions come from VentanaPeriodo.
 */
#include "accounting/auxiliartercniif.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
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
// Goes to orden_de with the requested order, as in the ledger of a whole account. There is no NIT
// among these columns because the window is already limited to one third party.
const QStringList kColumnasAuxiliartercniif{"TIPOCOMP", "PREFIJO", "NUMERO", "FECHA",    "CONCEPTO",
                                            "REF",      "BASE",    "PORC",   "DEBITO",   "CREDITO",
                                            "ID",       "TIPOREF", "IDREF",  "PROYECTO", "CENTRO"};
}  // namespace

// The NIIF ledger of one account restricted to one third party in the user's period (Tfauxiliartercniif, "Auxiliar por
// tercero NIIF"), opened from the NIIF balances by third party with the account in Tfdmcnt.cuenta_consulta and the NIT
// in Tfdmcnt.nit_consulta; it opens, starts and deletes vouchers as the ledgers do.
Tfauxiliartercniif::Tfauxiliartercniif(QWidget* parent) : VentanaPeriodo(parent) {
  setObjectName("fauxiliartercniif");
  setWindowTitle("Auxiliar por tercero NIIF");
  colocacion = kv::Colocacion::centrada(638, 350, 140, 135);
  DBGrid1 = new kv::Grilla(CDatos, "Auxiliar por tercero NIIF", "AuxTerc", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"TIPOCOMP", "Tipo"},     {"PREFIJO", "Prefijo"}, {"NUMERO", "Número"}, {"FECHA", "Fecha"},
                      {"CONCEPTO", "Concepto"}, {"REF", "Ref."},        {"BASE", "Base"},     {"PORC", "Porc."},
                      {"DEBITO", "Débito"},     {"CREDITO", "Crédito"}};
  // These fields are read with each line but not shown; ID is also the last key of the order in
  // leer.
  DBGrid1->ocultos = {"ID", "PROYECTO", "CENTRO", "TIPOREF", "IDREF"};
  // Headings sort through the grid here, and no heading is connected to leer.
  DBGrid1->setSortingEnabled(true);
  const Opciones rm{.solo_lectura = true, .monto = true};
  // Creates the read-only fields and the buttons and fills their pointers, which FormCreate, leer
  // and the connection below all use.
  construir(this,
            columna(
                {
                    rejilla({{etiqueta("Período:"), control(SBAtras), control(Mes), control(Ano), control(SBAdelante),
                              casilla(ckfiltro, "ckfiltro", "Habilitar filtros")},
                             {etiqueta("Cuenta:"), nada(), campo(Cuenta, "Cuenta", {.solo_lectura = true}),
                              campo(Nombre, "Nombre", {.solo_lectura = true}).estirar(1), nada(), nada()},
                             {etiqueta("Tercero:"), nada(), campo(Nit, "Nit", {.solo_lectura = true}),
                              campo(Nomtercero, "Nomtercero", {.solo_lectura = true}).estirar(1), nada(), nada()}}),
                    control(DBNavigator1),
                    control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
                    fila({estirar(), etiqueta("Sumas:"), campo(SumBase, "SumBase", rm),
                          campo(SumDebito, "SumDebito", rm), campo(SumCredito, "SumCredito", rm)}),
                    panel(Panel2, "Panel2",
                          fila({boton(SBModificar, "SBModificar", "F4:Modificar"),
                                boton(SBNuevo, "SBNuevo", "F5: Nuevo"), boton(SBEliminar, "SBEliminar", "F3:Eliminar"),
                                estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})),
                },
                4));
  // Deleting calls borrar_comprobante with no text of its own, unlike the NIIF ledger of a whole
  // account, which passes a special warning.
  conectar_libro(SBModificar, SBNuevo, SBEliminar, SBSalir, [this] { borrar_comprobante(); });
}

// The opener must have set cuenta_consulta and nit_consulta before this runs. Both are copied and
// trimmed once, so a later change of those shared values does not alter what this window lists.
void Tfauxiliartercniif::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel2);
  fdmcnt->cargue_periodo();
  Cuenta->setText(fdmcnt->cuenta_consulta.trimmed());
  Nit->setText(fdmcnt->nit_consulta.trimmed());
  // The name comes from the NIIF chart of accounts, CUENTAS_NIIF, and not from the local CUENTAS.
  // The key is bound from the field just filled, so the order of these statements matters.
  Nombre->setText(kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT CUEN_NOM FROM CUENTAS_NIIF WHERE CUEN_COD = ?",
                                                  {Cuenta->text()}))
                      .trimmed());
  Nomtercero->setText(
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = ?", {Nit->text()}))
          .trimmed());
  DBGrid1->setFocus();
}

// Reads again on every activation, so changes made in a voucher window appear on return; the order
// goes back to the date.
void Tfauxiliartercniif::FormActivate() { leer("FECHA"); }

// Closes the old query, builds the new one and takes the sums from its rows. There is no opening
// balance in this window, so the sums describe the month's lines and not the balance of the
// account.
void Tfauxiliartercniif::leer(const QString& orden) {
  orden_leido_ = orden;
  CDatos->cerrar();
  // The added ID settles ties: two lines of the same day come out in the same sequence at each
  // reading.
  CDatos->set_sql("SELECT * FROM AUXILIAR_TERCERO_MES_N(?, ?, ?, ?)" +
                  orden_de(orden, kColumnasAuxiliartercniif, "FECHA") + ", ID");
  CDatos->limpiar_parametros();
  // The values follow the four placeholders: account, NIT, year, month. The month is stored one
  // lower than the procedure expects, so for November 2026 mes_contable is 10 and the last two
  // values are 2026 and 11.
  CDatos->set_parametros(
      {Cuenta->text().trimmed(), Nit->text().trimmed(), fdmcnt->ano_contable.toInt(), fdmcnt->mes_contable + 1});
  CDatos->abrir();
  // Has to come after abrir, since the totals are added up from the rows of the dataset.
  SumBase->setText(monto(QVariant::fromValue(CDatos->suma("BASE"))));
  SumDebito->setText(monto(QVariant::fromValue(CDatos->suma("DEBITO"))));
  SumCredito->setText(monto(QVariant::fromValue(CDatos->suma("CREDITO"))));
  mostrar_periodo();
}
