/*
 * Lists a supplier's movements by running one stored procedure with the NIT, two dates and a
 * currency, and runs it again when a date or the currency changes. FormCreate takes the supplier,
 * and optionally the period, from shared fields of fdmter and fdm and clears them once used. While
 * it fills the fields leyendo_ holds back the re-reading, so opening reads once, at its end. From
 * a row, tipo_fila turns the short document name into a type number, which decides what F4 and F8
 * can open.
 */
#include "payables/movimientos.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/monedas.h"

using namespace kv::ui;

namespace {
// The documents the movements open from a row.
const std::vector<int> kTiposMovimientos = {21, 24, 43, 51, 52, 53, 55, 62};

// The payables documents whose payments F8 lists: debit and credit notes, advances, invoices and returns.
const std::vector<int> kTiposAbonos = {51, 52, 55, 21, 24};

// The document type of a row, by its short name among the document types; 0 for none.
int tipo_fila(const QString& nombre) {
  // No match yields a null value, which toInt turns into 0; F4 tests for that 0 and F8 rejects it
  // because it is not in kTiposAbonos.
  return kv::valor_unico(fdm->Ketrova, "SELECT TIDO_COD FROM TIPO_DOCUMENTO WHERE TIDO_NOMCORTO = ?", {nombre}).toInt();
}

// Serves for display, for parsing the period handed over and for the dates sent to the queries, so
// a change affects all three. 5 March 2024 is "2024/03/05"; MM is the month, as mm would mean
// minutes.
const char* kFormatoFecha = "yyyy/MM/dd";
}  // namespace

// A supplier's payables movements in a period and a currency (the company database's MOVIMIENTO_CXPAGAR_DESDE_HASTA):
// every charge and every discount or payment with its running balance, the balance before the period and at its end
// (SALDO_PROVEEDOR). A row opens its document's view (F4, through the documents' dispatcher) or the payments applied to
// it (F8, Tfabonosprv). The supplier list's F9 opens it.
Tfmovimientos::Tfmovimientos(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fmovimientos");
  setWindowTitle("Movimientos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);

  CMovimientos = new kv::ClientDataSet("CMovimientos", this);
  CMovimientos->set_conexion(&fdm->Ketrova);
  // The four parameters are positional: NIT, first date, last date, currency, in the order
  // lea_movimientos gives them.
  CMovimientos->set_sql("SELECT * FROM MOVIMIENTO_CXPAGAR_DESDE_HASTA(?, ?, ?, ?)");
  CMonedas = new kv::ClientDataSet("CMonedas", this);
  CMonedas->set_conexion(&fdm->Ketrova);
  CMonedas->set_sql("SELECT TIMO_COD, TIMO_NOMBRE FROM TIPOS_MONEDA ORDER BY TIMO_COD");
  DBGridEh1 = new kv::Grilla(CMovimientos, "Comprobante contable", "MOVACREEDOR", this);
  for (const char* c : {"DEBITO", "CREDITO"}) DBGridEh1->sumar(c);

  // The layout receives the member pointers of the fields and buttons, so it has to be built
  // before the date formats, keys and signals below use them.
  construir(
      this,
      columna({fila({etiqueta("Proveedor:"), campo(Nit, "Nit", {.ancho = 110, .solo_lectura = true}),
                     campo(Nombre, "Nombre", {.solo_lectura = true}).estirar(1),
                     etiqueta(LMoneda, "LMoneda", "Moneda:"), lista(Moneda, "Moneda", {.ancho = 160})}),
               fila({etiqueta("Fecha Inicial:"), fecha(FecIni, "FecIni"), etiqueta("Fecha Final:"),
                     fecha(FecFin, "FecFin"), etiqueta("Saldo inicial:"),
                     campo(SaldoIni, "SaldoIni", {.ancho = 130, .solo_lectura = true, .monto = true}),
                     etiqueta("Saldo final:"),
                     campo(SaldoFin, "SaldoFin", {.ancho = 130, .solo_lectura = true, .monto = true}),
                     casilla(CBFiltros, "CBFiltros", "Habilitar filtros"), estirar()}),
               control(kv::grilla_con_filtros(DBGridEh1, this)).estirar(1), control(DBGridEh1->pie(), "PieMovimientos"),
               panel(Panel1, "Panel1",
                     fila({boton(SBConsultar, "SBConsultar", "F4:Consultar"), boton(SBAbonos, "SBAbonos", "F8:Abonos"),
                           estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
              2));
  for (QDateEdit* f : {FecIni, FecFin}) {
    f->setDisplayFormat(kFormatoFecha);
    f->setCalendarPopup(true);
  }
  DBGridEh1->pie()->show();

  DBGridEh1->titulos = {{"TIPODOC", "Tipo Documento"},
                        {"PREFIJO", "Prefijo"},
                        {"NUMERO", "Número"},
                        {"NUMPROV", "Nro.Prov."},
                        {"FECHA", "Fecha"},
                        {"CONCEPTO", "Concepto"},
                        {"DEBITO", "Cargos"},
                        {"CREDITO", "Descuentos/Abonos"},
                        {"SALDO", "Saldo"}};
  // IDDOC is hidden but still needed: F4 and F8 read it from the current row to know which
  // document to open.
  DBGridEh1->ocultos = {"IDDOC", "INICIAL", "RTFTE", "RTIVA", "RTICA", "NOMBRE"};
  DBGridEh1->verticalHeader()->setVisible(true);  // the rows are numbered
  // Enabling sorting sorts at once by the indicator's column. With -1 there is none, so the rows
  // keep the procedure's order, in which the running balance makes sense.
  DBGridEh1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  DBGridEh1->setSortingEnabled(true);  // a title click sorts the rows read
  DBGridEh1->setStyleSheet(
      "QTableView { selection-background-color: blue; selection-color: yellow; }"
      "QTableView:!focus { selection-background-color: gray; selection-color: white; }");

  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_F8, [this] { SBAbonosClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { FecIni->setFocus(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBAbonos, [this] { SBAbonosClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBConsultarClick(); }); });
  connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->mostrar_filtros(si); });
  // Shared by both dates and the currency. Without the leyendo_ test, each setDate in FormCreate
  // that changes a date would query with the fields half filled.
  auto releer = [this] {
    if (!leyendo_) kv::proteger([this] { lea_movimientos(); });
  };
  connect(FecIni, &QDateEdit::dateChanged, this, releer);
  connect(FecFin, &QDateEdit::dateChanged, this, releer);
  connect(Moneda, &QComboBox::currentIndexChanged, this, releer);
}

bool Tfmovimientos::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  leyendo_ = true;
  QDate desde, hasta;
  // A handed-over period counts only in this mode. Each date is judged by itself: text that is
  // empty or does not fit the format gives an invalid date, replaced below by the current month's
  // limit.
  if (fdm->modo_mantenimiento) {
    desde = QDate::fromString(fdm->fecha_inicial.trimmed(), kFormatoFecha);
    hasta = QDate::fromString(fdm->fecha_final.trimmed(), kFormatoFecha);
  }
  const QDate hoy = fdm->hoy();
  if (!desde.isValid()) desde = QDate(hoy.year(), hoy.month(), 1);
  // First day of the month, plus a month, less a day, gives the last day for any month length: in
  // February 2024, 1 February, 1 March, 29 February.
  if (!hasta.isValid()) hasta = QDate(hoy.year(), hoy.month(), 1).addMonths(1).addDays(-1);
  FecIni->setDate(desde);
  FecFin->setDate(hasta);
  kv::instalar_duracion_busquedas();
  // Kept in nit_ because the shared field is cleared below, while every later reading still needs
  // the supplier.
  nit_ = fdmter->nit_elegido.trimmed();
  Nit->setText(nit_);
  Nombre->setText(fdmter->nom_tercero(nit_));
  Nombre->setCursorPosition(0);
  fdmter->nit_elegido.clear();

  // Filling the list can change its current index and so fire releer; it therefore stays before
  // leyendo_ is released.
  kv::llenar_monedas(
      Moneda, LMoneda, CMonedas,
      fdm->configuracion_o_defecto("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR",
                                   "NO") == "SI");

  leyendo_ = false;
  lea_movimientos();
  // The period is good for one opening: the next one falls back to the current month unless it is
  // set again.
  fdm->modo_mantenimiento = false;
  fdm->fecha_inicial.clear();
  fdm->fecha_final.clear();
  return true;
}

QString Tfmovimientos::moneda() const { return kv::moneda_elegida(Moneda); }

void Tfmovimientos::lea_movimientos() {
  const QString desde = kv::ui::fecha_del_campo(FecIni).toString(kFormatoFecha),
                hasta = kv::ui::fecha_del_campo(FecFin).toString(kFormatoFecha);
  // Closed first so that the new parameters take effect on reopening. All the rows are then read,
  // so that sorting and the column totals work on the whole period and not on a first batch.
  CMovimientos->cerrar();
  CMovimientos->set_parametros({nit_, desde, hasta, moneda()});
  CMovimientos->abrir();
  CMovimientos->leer_todo();
  DBGridEh1->aplicar_columnas();
  auto saldo = [this](const QDate& fecha) {
    const QVariant v = kv::valor_unico(fdm->Ketrova, "SELECT SALDO FROM SALDO_PROVEEDOR(?, ?, 0, ?)",
                                       {nit_, fecha.toString(kFormatoFecha), moneda()});
    // No balance comes back as null and is shown as zero, with two decimals.
    return (v.isNull() ? kv::Decimal() : kv::decimal_de(v)).toGrouped(2);
  };
  // The opening balance is that of the day before the period: from 2024/03/01 it is asked at
  // 2024/02/29. Both balances come from the database and are not added up from the rows.
  SaldoIni->setText(saldo(kv::ui::fecha_del_campo(FecIni).addDays(-1)));
  SaldoFin->setText(saldo(kv::ui::fecha_del_campo(FecFin)));
}

void Tfmovimientos::FormActivate() {
  // The window can be activated before the first reading, when there is nothing to refresh. Later
  // activations, such as coming back from a document, read the rows again with the same
  // parameters.
  if (CMovimientos->activo()) {
    CMovimientos->refrescar();
    CMovimientos->leer_todo();
  }
  DBGridEh1->setFocus();
}

void Tfmovimientos::SBConsultarClick() {
  // An empty list counts as type 0, the same as an unknown name: the message is shown and the
  // window closes.
  const bool hay = CMovimientos->activo() && !CMovimientos->vacio();
  const int tipo = hay ? tipo_fila(CMovimientos->texto("TIPODOC")) : 0;
  if (tipo == 0) {
    kv::mostrar("Consulte El Documento En el Modulo Correspondiente");
    cerrar();
    return;
  }
  // The opener passed here makes the view a child of this window; the dispatcher receives the
  // accepted types as a list.
  kv::abrir_vista_documento(tipo, CMovimientos->texto("IDDOC"), kTiposMovimientos,
                            [this](const QString& clase) { return abrir_hija(clase); });
}

void Tfmovimientos::SBAbonosClick() {
  if (!CMovimientos->activo() || CMovimientos->vacio()) return;
  // By the row's type, as F4 finds it: the short names this database gives those documents ("NDPROV", "NCPROV",
  // "ANTPROV", "FACTCOMP", "DEVCOMP") are not the ones the window once listed ("CARGOACR", "DSCTOACR"...).
  const int tipo = tipo_fila(CMovimientos->texto("TIPODOC"));
  // Other types are ignored without a message: 43, 53 and 62 can be opened with F4 but have no
  // payments to list here.
  if (std::find(kTiposAbonos.begin(), kTiposAbonos.end(), tipo) == kTiposAbonos.end()) return;
  fdm->tipo_doc = QString::number(tipo);
  fdm->id_doc = CMovimientos->texto("IDDOC");
  // Type and id are handed over in shared fields, so they are cleared if the window does not open,
  // lest another one take them for its own.
  if (!abrir_hija("Tfabonosprv")) {
    fdm->tipo_doc.clear();
    fdm->id_doc.clear();
  }
}

void Tfmovimientos::FormClose() {
  CMovimientos->cerrar();
  CMonedas->cerrar();
}
