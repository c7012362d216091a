/*
 * Shows the movements of one account for one month, with the opening balance above and the column
 * sums below. One class serves both books: the flag niif_ picks the titles, the stored procedures,
 * the source of the account name and the warning before deleting. FormCreate puts the account into
 * the Cuenta field, and leer takes it from there on each activation or change of order, so
 * FormCreate has to run first. The period is shared state in Tfdmcnt, and the period controls, the
 * dataset and the voucher actions are inherited from VentanaPeriodo.
 */
#include "accounting/auxiliar.h"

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
// The field names that leer passes to orden_de together with the requested order. That order
// becomes part of the statement's text, so this list has to follow the columns the two procedures
// return.
const QStringList kColumnasAuxiliar{"TIPOCOMP", "PREFIJO", "NUMERO", "FECHA",    "CONCEPTO", "NIT",
                                    "CIUDAD",   "REF",     "BASE",   "PORC",     "DEBITO",   "CREDITO",
                                    "ID",       "TIPOREF", "IDREF",  "PROYECTO", "CENTRO"};
}  // namespace

// The ledger of one account in the user's accounting period: Tfauxiliar ("Auxiliar") over the local book,
// Tfauxiliarniif ("Auxiliar cuenta NIIF") over the NIIF book. The account comes in Tfdmcnt.cuenta_consulta; the window
// shows its balance at the start of the period, its lines with the sums of base, debit and credit, and opens, starts or
// deletes vouchers.
Tfauxiliar::Tfauxiliar(QWidget* parent, bool niif) : VentanaPeriodo(parent), niif_(niif) {
  setObjectName(niif ? "fauxiliarniif" : "fauxiliar");
  setWindowTitle(niif ? "Auxiliar cuenta NIIF" : "Auxiliar");
  colocacion = kv::Colocacion::centrada(680, 350, 140, 135);
  DBGrid1 =
      new kv::Grilla(CDatos, niif ? "Auxiliar cuenta NIIF" : "Auxiliar", niif ? "AuxiliarNIIF" : "Auxiliar", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"TIPOCOMP", "Tipo"},     {"PREFIJO", "Prefijo"}, {"NUMERO", "Número"}, {"FECHA", "Fecha"},
                      {"CONCEPTO", "Concepto"}, {"NIT", "NIT"},         {"CIUDAD", "Mcpio"},  {"REF", "Referencia"},
                      {"BASE", "Base"},         {"PORC", "Porc."},      {"DEBITO", "Débito"}, {"CREDITO", "Crédito"}};
  DBGrid1->ocultos = {"ID", "PROYECTO", "CENTRO", "TIPOREF", "IDREF"};
  // The local ledger sorts the rows it has; the NIIF ledger reads them again in the column's order.
  DBGrid1->setSortingEnabled(!niif);
  // A click on a heading is turned into its field name and the query runs again with it. Clicking
  // "Débito" gives DEBITO, so leer asks for the lines ordered by DEBITO and then by ID.
  if (niif)
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int seccion) {
      const QString campo = DBGrid1->modelo()->campo_de_columna(seccion);
      kv::proteger([this, campo] { leer(campo); });
    });
  const Opciones rm{.solo_lectura = true, .monto = true};
  // Fills the pointers of this class, such as Cuenta and SBModificar; the period controls and the
  // navigator are placed as they already exist in the base window.
  construir(this,
            columna(
                {
                    rejilla({{etiqueta("Período:"), control(SBAtras), control(Mes), control(Ano), control(SBAdelante),
                              nada(), casilla(ckfiltro, "ckfiltro", "Habilitar filtros")},
                             {etiqueta("Cuenta:"), nada(), campo(Cuenta, "Cuenta", {.solo_lectura = true}),
                              campo(Nombre, "Nombre", {.solo_lectura = true}).estirar(1), nada(),
                              etiqueta("Saldo inicial:"), campo(Saldo, "Saldo", rm)}}),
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
  // The buttons exist from here on. Deletion goes through SBEliminarClick and not straight to
  // borrar_comprobante, because the NIIF book needs its own warning.
  conectar_libro(SBModificar, SBNuevo, SBEliminar, SBSalir, [this] { SBEliminarClick(); });
}

// The Cuenta field is filled before the name is looked up, since both lookups and later leer use
// its text as the key. The period is loaded here too, ahead of the first reading.
void Tfauxiliar::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel2);
  fdmcnt->cargue_periodo();
  Cuenta->setText(fdmcnt->cuenta_consulta.trimmed());
  QString nombre;
  // The NIIF name comes back through the second argument of nom_cuenta_niif, while the local one
  // is read directly from CUENTAS and trimmed.
  if (niif_)
    fdmcnt->nom_cuenta_niif(Cuenta->text(), nombre);
  else
    nombre = kv::texto_valor(
                 kv::valor_unico(fdm->Ketrova, "SELECT CUEN_NOM FROM CUENTAS WHERE CUEN_COD = ?", {Cuenta->text()}))
                 .trimmed();
  Nombre->setText(nombre);
  DBGrid1->setFocus();
}

// Each activation reads again, so vouchers changed in another window show up. It also goes back to
// date order, dropping an order chosen on a heading.
void Tfauxiliar::FormActivate() { leer("FECHA"); }

// Reads balance, lines and sums in one pass, so the three agree on account and period. Both
// procedure names are fixed texts chosen by niif_; the account and the period travel as
// parameters.
void Tfauxiliar::leer(const QString& orden) {
  orden_leido_ = orden;
  const QString cuenta = Cuenta->text().trimmed();
  // The stored month is one less than the number the procedure takes: 10 in mes_contable gives 11,
  // November.
  const int periodo = fdmcnt->mes_contable + 1;
  const QString fecha = fdmcnt->compone_fecha(1);
  // A period the procedure gives no row for starts at zero.
  Saldo->setText(monto(kv::valor_unico(
      fdm->Ketrova, QString("SELECT SALDO FROM %1(?, ?)").arg(niif_ ? "SALDO_CUENTA_NIIF" : "SALDO_CUENTA"),
      {cuenta, fecha})));
  CDatos->cerrar();
  // ID comes last in every order, so lines with the same date, or the same value in the sorted
  // column, keep a fixed sequence from one reading to the next.
  CDatos->set_sql(QString("SELECT * FROM %1(?, ?, ?)").arg(niif_ ? "AUXILIAR_CUENTA_MES_NIIF" : "AUXILIAR_CUENTA_MES") +
                  orden_de(orden, kColumnasAuxiliar, "FECHA") + ", ID");
  CDatos->limpiar_parametros();
  // The order must match the placeholders: account, year, month.
  CDatos->set_parametros({cuenta, fdmcnt->ano_contable.toInt(), periodo});
  CDatos->abrir();
  // The sums are taken from the opened dataset, so they have to follow abrir.
  SumBase->setText(monto(QVariant::fromValue(CDatos->suma("BASE"))));
  SumDebito->setText(monto(QVariant::fromValue(CDatos->suma("DEBITO"))));
  SumCredito->setText(monto(QVariant::fromValue(CDatos->suma("CREDITO"))));
  mostrar_periodo();
}

// The local book passes an empty text. The NIIF book passes a longer question, which tells the
// user that the movement in the local accounting goes as well.
void Tfauxiliar::SBEliminarClick() {
  borrar_comprobante(niif_ ? QString("Recuerde que al borrar esta eiminando el movimiento NIIF y el movimiento en la "
                                     "contabilidad según decreto 2694. Desea borrar definitivamente el comprobante ")
                           : QString());
}
