#include "cash/recicaja.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "cash/cajon.h"
#include "data/contabilizacion.h"
#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "data/numeracion.h"
#include "data/reglas_recibo.h"
#include "data/sesion.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"

using kv::Decimal;
using namespace kv::ui;

namespace {

QVariant var(Decimal d) { return QVariant::fromValue(d); }

// The next line number of a receipt's rows: one more than the largest held, so the lines of a receipt are
// numbered 1, 2, ... however often the window rebuilds them, and two lines never share a number.
int siguiente_item(const kv::ClientDataSet& ds, const QString& campo) {
  int mayor = 0;
  for (int i = 0; i < ds.registros(); ++i) mayor = std::max(mayor, ds.valor(i, campo).toInt());
  return mayor + 1;
}

}  // namespace

Tfrecicaja::Tfrecicaja(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::Cualquiera) {
  setObjectName("frecicaja");
  setWindowTitle("Recibo de caja");
  colocacion = kv::Colocacion::centrada(550, 448, 120, 125);
  resize(550, 448);

  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CRecicaja = nuevo_ds("CRecicaja", "SELECT * FROM RECIBOS_CAJA WHERE RECA_ID = :ID");
  CRecicaja->set_tabla_actualizacion("RECIBOS_CAJA", {"RECA_ID"});
  CRecicaja->set_origen("TRecicja");
  CRecipago = nuevo_ds("CRecipago", "SELECT * FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = :RECA_ID ORDER BY RCPA_ITEM");
  CRecipago->set_tabla_actualizacion("RECIBOS_CAJA_PAGO", {"RECA_ID", "RCPA_ITEM"});
  CRecipago->set_origen("TRecipago");
  CRecidetalle =
      nuevo_ds("CRecidetalle", "SELECT * FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = :RECA_ID ORDER BY RCDE_ITEM");
  CRecidetalle->set_tabla_actualizacion("RECIBOS_CAJA_DETALLE", {"RECA_ID", "RCDE_ITEM"});
  CRecidetalle->set_origen("TRecidetalle");
  TRecicrucec = nuevo_ds("TRecicrucec", "SELECT * FROM RECIBOS_CAJA_CRUCEC WHERE RECA_ID = :RECA_ID");
  CFormapago = nuevo_ds("CFormapago", "SELECT * FROM FORMAS_PAGO ORDER BY FOPA_ID");
  CCobrador = nuevo_ds("CCobrador", "SELECT * FROM COBRADORES ORDER BY COBR_COD");
  GPago = new kv::GrillaEdicion(CRecipago, this);

  const Opciones importe{.solo_lectura = true, .monto = true, .puntos = 6, .negrita = true};
  const Opciones retencion{.monto = true};
  construir(
      this,
      columna(
          {
              formulario({
                  {"Recibo:", etiqueta(LNumero, "LNumero")},
                  {"Factura:", fila({campo(Edit1, "Edit1", {.ancho = 60, .largo = 4}), campo(Nrofac, "Nrofac"),
                                     boton(SpeedButton1, "SpeedButton1", "F8", {.sin_foco = true})})},
                  {"Cliente:", etiqueta(LCliente, "LCliente")},
              }),
              rejilla({
                  {etiqueta("Total factura"), campo(Total, "Total", importe), etiqueta("Neto factura"),
                   campo(Neto, "Neto", importe)},
                  {etiqueta("Recibido"), campo(Recibido, "Recibido", {.monto = true, .puntos = 6, .negrita = true}),
                   etiqueta("Cambio"), campo(Cambio, "Cambio", importe)},
              }),
              // Tab goes through the withholdings, then the surplus.
              rejilla({
                  {etiqueta("Ret. fuente"), campo(ERtfte, "RECA_RTFTEMONTO", retencion), etiqueta("Ret. IVA"),
                   campo(ERtiva, "RECA_RTIVAMONTO", retencion), nada(), nada()},
                  {etiqueta("Ret. ICA"), campo(ERtica, "RECA_RTICAMONTO", retencion), etiqueta("Ret. CREE"),
                   campo(ERcree, "RECA_RTCREEM", retencion), etiqueta("Excedente"),
                   campo(DBEdit7, "DBEdit7", retencion)},
              }),
              control(GPago->con_pie_y_navegador("PanelPagos")).estirar(1),
              fila({etiqueta(LConcepto, "LConcepto").estirar(1), boton(BitBtn1, "BitBtn1", "F2:Grabar"),
                    boton(BitBtn2, "BitBtn2", "Esc:Cancelar")}),
          },
          6));
  GPago->setObjectName("GPago");
  GPago->navegador()->setObjectName("NavPagos");
  LConcepto->setWordWrap(true);

  teclas->agregar(Qt::Key_F2, [this] { BitBtn1Click(); });
  teclas->agregar(Qt::Key_F5, [this] { Nrofac->setFocus(Qt::ShortcutFocusReason); });
  teclas->agregar(Qt::Key_F6, [this] { Recibido->setFocus(Qt::ShortcutFocusReason); });
  teclas->agregar(Qt::Key_F8, [this] { abrir_busqueda(); });
  teclas->agregar(Qt::Key_F11, [this] { abre_cajon(); });
  teclas->agregar(Qt::Key_Escape, [this] { BitBtn2Click(); });
  kv::al_pulsar(BitBtn1, [this] { BitBtn1Click(); });
  kv::al_pulsar(BitBtn2, [this] { BitBtn2Click(); });
  kv::al_pulsar(SpeedButton1, [this] { abrir_busqueda(); });
  // The amounts follow what is typed; text that is not an amount yet (half typed) waits for the field to be left.
  connect(Recibido, &QLineEdit::textEdited, this, [this] { kv::proteger([this] { RecibidoChange(); }); });
  connect(DBEdit7, &QLineEdit::textEdited, this, [this] { kv::proteger([this] { DBEdit7Change(); }); });
  for (auto* e : {ERtfte, ERtiva, ERtica, ERcree})
    connect(e, &QLineEdit::textEdited, this, [this] { kv::proteger([this] { valide_saldo(); }); });
  for (auto* e : {Nrofac, Edit1, DBEdit7, Recibido, ERtfte, ERtiva, ERtica, ERcree}) e->installEventFilter(this);

  FormCreate();
}

Tfrecicaja::~Tfrecicaja() = default;

void Tfrecicaja::FormCreate() {
  fdm->ConfigurarProviders(this);
  auto& p = fdm->principal();

  CCobrador->abrir();
  const int sucursal = fdm->sucursal;
  CFormapago->set_filtro([sucursal](const kv::Registro& r) {
    bool activa = r.valor("FOPA_ACTIVO").toString() == "S";
    if (sucursal == 0) return activa;
    int s = r.valor("SUCU_ID").toInt();
    return activa && (s == sucursal || s == 0);
  });
  CFormapago->abrir();

  CRecicaja->set_parametro("ID", 0);
  CRecicaja->abrir();
  if (CRecicaja->registros() > 0) {
    kv::mostrar("Se encontró un recibo previo que no está correctamente registrado.");
    kv::Transaction t(fdm->Ketrova);
    for (const char* tabla : {"RECIBOS_CAJA_PAGO", "RECIBOS_CAJA_DETALLE", "RECIBOS_CAJA_CRUCEC", "RECIBOS_CAJA"})
      kv::ejecutar(t, QString("DELETE FROM %1 WHERE RECA_ID = 0").arg(tabla));
    t.commit();
    CRecicaja->abrir();
  }
  CRecipago->agregar_calculado("NOMFORMA", QMetaType::QString, "Forma de pago");
  for (auto* ds : {CRecipago, CRecidetalle, TRecicrucec}) {
    ds->set_parametro("RECA_ID", 0);
    ds->abrir();
  }
  CRecicaja->despues_insertar = [this](kv::ClientDataSet&) { CRecicajaAfterInsert(); };
  CRecicaja->antes_grabar = [this](kv::ClientDataSet& ds) { validar_registro(ds); };
  CRecipago->despues_insertar = [this](kv::ClientDataSet&) { CRecipagoAfterInsert(); };
  CRecipago->antes_grabar = [this](kv::ClientDataSet& ds) { validar_pago(ds); };
  CRecipago->set_orden({"RCPA_ITEM"});

  // The grid's pick list: the filtered payment forms, in their order.
  for (int i = 0; i < CFormapago->registros(); ++i) nombres_formas_ << CFormapago->valor(i, "FOPA_NOM").toString();
  // Grid columns: form, bank, account, number, date, VAT and amount.
  GPago->set_columnas({{"NOMFORMA", "Forma de pago"},
                       {"RCPA_BANCO", "Banco"},
                       {"RCPA_CUENTA", "Cuenta"},
                       {"RCPA_NUMERO", "Número"},
                       {"RCPA_FECHA", "Fecha"},
                       {"RCPA_IVAMONTO", "IVA"},
                       {"RCPA_MONTO", "Valor"}});
  GPago->modelo()->set_busqueda("NOMFORMA", {"FOPA_ID", CFormapago, "FOPA_ID", "FOPA_NOM", nombres_formas_});
  GPago->modelo()->negativos = {"RCPA_MONTO", "RCPA_IVAMONTO"};
  GPago->modelo()->al_cambiar = [this](const QString& c) { pago_cambiado(c); };
  GPago->modelo()->estilo_fila = [this](int fila) {
    kv::EstiloFila e;
    if (kv::decimal_de(CRecipago->valor(fila, "RCPA_MONTO")) < Decimal()) {
      e.color = QColor(255, 0, 0);
      e.negrita = true;
    }
    return e;
  };
  // Widths that keep "Valor" in sight at the window's own size.
  const int anchos[] = {118, 40, 52, 60, 80, 44};
  for (int c = 0; c < 6; ++c) GPago->setColumnWidth(c, anchos[c]);
  GPago->horizontalHeader()->setStretchLastSection(true);
  GPago->sumar("RCPA_MONTO");
  GPago->setTabKeyNavigation(false);

  cobrador_de_factura_ =
      fdm->configuracion("CAJA", "RECIBOS", "PREGUNTAR COBRADOR INDEPENDIENTE PARA CADA DOCUMENTO") == "SI";
  descontar_retenciones_ = fdm->configuracion("CARTERA", "SALDOS", "DESCONTAR RETENCIONES POR CAUSACION") == "SI";
  for (auto* e : {ERtfte, ERtiva, ERtica, ERcree}) {
    e->setReadOnly(descontar_retenciones_);
    if (descontar_retenciones_) e->setFocusPolicy(Qt::NoFocus);
  }

  nuevo_recibo();
  Edit1->setText(p.prefijo_factura);
  Nrofac->setFocus();
  // Receipts a stop left without their voucher are finished (or listed) before the cashier starts.
  kv::proteger([&] { fdmcja->termine_recibos_pendientes(p.caja.toInt()); });
}

void Tfrecicaja::nuevo_recibo() {
  actualizando_ = true;
  CRecicaja->agregar();
  actualizando_ = false;
}

void Tfrecicaja::CRecicajaAfterInsert() {
  auto& p = fdm->principal();
  ultimo_consecutivo = 0;
  for (auto* e : {Nrofac, Total, Neto, Recibido, ERtfte, ERtiva, ERtica, ERcree, DBEdit7}) e->clear();
  Cambio->setText("0");
  id_factura = "0";
  id_interfaz_ = 0;
  exedente_ = Decimal();
  deducciones_leidas_.reset();
  Edit1->setText(p.prefijo_factura);
  auto& r = *CRecicaja;
  r.set_valor("TIDO_COD", 61);
  r.set_valor("RECA_ID", 0);
  r.set_valor("CAJA_ID", p.caja.toInt());
  banco_caja_ = kv::texto_valor(
      kv::valor_unico(fdm->Ketrova, "SELECT CAJA_FPBCO FROM CAJAS WHERE CAJA_ID = ?", {p.caja.toInt()}));
  QDate fecha = QDate::fromString(fdm->fecha_trabajo, "yyyy/MM/dd");
  fdm->valide_fecha(fecha);
  r.set_valor("RECA_FECHA", fecha);
  r.set_valor("RECA_ANULADO", "N");
  r.set_valor("RECA_TRANSMIT", "N");
  for (const char* c : {"RECA_DTOF", "RECA_EXEDENTE", "RECA_RTFTEMONTO", "RECA_RTIVAMONTO", "RECA_RTICAMONTO",
                        "RECA_RTCREEM", "RECA_MONTO"})
    r.set_valor(c, var(Decimal()));
  r.set_valor("RECA_USUARIO", fdm->usuario);
  r.set_valor("PREF_PRE", p.prefijo_recibo);
  r.set_valor("RECA_TRM", 1.0);
  QString numero = kv::texto_valor(kv::valor_unico(
      fdm->Ketrova, "SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = ?", {p.prefijo_recibo}));
  r.set_valor("RECA_NUMERO", numero);
  r.set_valor("NUMOK", "N");
  LNumero->setText(p.prefijo_recibo + " " + numero);
  LCliente->clear();
  LConcepto->clear();
}

void Tfrecicaja::validar_registro(kv::ClientDataSet& ds) {
  if (ds.es_nulo("TERC_NIT")) {
    kv::mostrar("Debe indicar un tercero para el recibo.");
    throw kv::Abortar();
  }
  if (CRecidetalle->registros() > 0 && ds.es_nulo("COBR_COD")) {
    kv::mostrar("Debe indicar un Cobrador para el recibo.");
    throw kv::Abortar();
  }
}

void Tfrecicaja::validar_pago(kv::ClientDataSet& ds) {
  Decimal monto = kv::decimal_de(ds.valor("RCPA_MONTO"));
  bool efectivo = ds.valor("FOPA_ID").toInt() <= 1;
  if (monto.esCero()) {
    // A line without amount is dropped silently.
    ds.cancelar();
    throw kv::Abortar();
  }
  if (!efectivo && (ds.es_nulo("RCPA_BANCO") || ds.es_nulo("RCPA_CUENTA") || ds.es_nulo("RCPA_NUMERO"))) {
    kv::mostrar("Debe digitar los datos completos de la forma de pago");
    throw kv::Abortar();
  }
}

void Tfrecicaja::poner_monto(QLineEdit* campo, Decimal v) { campo->setText(v.toGrouped(2)); }

kv::CampoMonto Tfrecicaja::campo_monto(const QLineEdit* campo) const {
  if (campo == DBEdit7) return kv::CampoMonto::Excedente;
  if (campo == ERtfte || campo == ERtiva || campo == ERtica || campo == ERcree) return kv::CampoMonto::Retencion;
  // The amounts the window shows are read as the amount handed over.
  return kv::CampoMonto::Recibido;
}

std::optional<Decimal> Tfrecicaja::monto(QLineEdit* campo) const {
  if (campo->text().trimmed().isEmpty()) return std::nullopt;
  return kv::lea_monto(campo_monto(campo), campo->text());
}

Decimal Tfrecicaja::suma_pagos() const { return CRecipago->suma("RCPA_MONTO"); }

void Tfrecicaja::limpiar_factura() {
  for (auto* e : {Nrofac, Total, Neto, Recibido}) e->clear();
  Cambio->setText("0");
  Nrofac->setFocus();
}

// A refused invoice leaves nothing of it on the receipt: no customer, collector, concept, paid line, payment or
// withholding, as the receipt started.
void Tfrecicaja::olvidar_factura() {
  auto& r = *CRecicaja;
  if (!r.activo() || r.vacio()) return;
  while (CRecipago->registros() > 0) {
    CRecipago->ultimo();
    CRecipago->borrar();
  }
  while (CRecidetalle->registros() > 0) {
    CRecidetalle->ultimo();
    CRecidetalle->borrar();
  }
  if (!r.editando()) r.editar();
  for (const char* c : {"TERC_NIT", "COBR_COD", "RECA_NOMTERC", "RECA_CONC"}) r.set_valor(c, QVariant());
  for (const char* c : {"RECA_DTOF", "RECA_EXEDENTE", "RECA_RTFTEMONTO", "RECA_RTIVAMONTO", "RECA_RTICAMONTO",
                        "RECA_RTCREEM", "RECA_MONTO"})
    r.set_valor(c, var(Decimal()));
  // Left in editing, as a receipt starts: without a customer it can be posted by nothing but F2, which refuses it.
  id_factura = "0";
  exedente_ = Decimal();
  deducciones_leidas_.reset();
  actualizando_ = true;
  for (auto* e : {ERtfte, ERtiva, ERtica, ERcree, DBEdit7}) e->clear();
  actualizando_ = false;
  LCliente->clear();
  LConcepto->clear();
}

void Tfrecicaja::mostrar_exedente() {
  // The field shows the surplus the receipt holds (a partial payment forgives no cents).
  actualizando_ = true;
  const Decimal e = kv::decimal_de(CRecicaja->valor("RECA_EXEDENTE"));
  // Not while the cashier is typing in it: leaving it shows what the receipt kept.
  if (!DBEdit7->hasFocus() && monto(DBEdit7) != std::optional<Decimal>(e)) poner_monto(DBEdit7, e);
  actualizando_ = false;
}

void Tfrecicaja::NrofacExit() {
  QString texto = Nrofac->text().trimmed();
  if (texto.isEmpty()) return;
  // Never over the receipt stored before the server was lost: the next one first.
  if (reabrir_) {
    if (!empezar_otro()) return;
    Nrofac->setText(texto);
  }
  const QString prefijo_anterior = Edit1->text();
  while (texto.size() > 8) {
    Edit1->setText(texto.left(texto.size() - 8));
    texto = texto.right(8);
    Nrofac->setText(texto);
  }
  for (auto* e : {Total, Neto, Recibido}) e->clear();
  Cambio->setText("0");
  const QString prefijo = Edit1->text().trimmed();
  const QString numero = kv::complete_numero_n(texto, 8);
  auto f = kv::filas(fdm->Ketrova,
                     "SELECT FACT_ID, TERC_NIT, COBR_COD, FACT_TOTAL, FACT_NOMCLIENTE FROM FACTURAS "
                     "WHERE PREF_PRE = ? AND FACT_NUMERO = ?",
                     {prefijo, numero});
  if (f.empty()) {
    kv::mostrar("Factura " + prefijo + " " + numero + " no encontrada.");
    olvidar_factura();
    // A prefix split off an entry that found nothing must not stay for the next entry.
    Edit1->setText(prefijo_anterior);
    Nrofac->clear();
    Nrofac->setFocus();
    return;
  }
  auto& r = *CRecicaja;
  if (!r.editando()) r.editar();
  r.set_valor("TERC_NIT", f[0][1]);
  QVariant cobrador = cobrador_de_factura_ ? f[0][2] : QVariant(fdm->principal().cobrador);
  r.set_valor("COBR_COD",
              kv::texto_valor(cobrador).isEmpty() ? QVariant() : QVariant(kv::texto_valor(cobrador).toInt()));
  if (!r.es_nulo("COBR_COD") &&
      kv::filas(fdm->Ketrova, "SELECT 1 FROM COBRADORES WHERE COBR_COD = ?", {r.valor("COBR_COD")}).empty()) {
    kv::mostrar("El Cobrador " + r.texto("COBR_COD") + " está inactivo o no existe.");
    r.set_valor("COBR_COD", QVariant());
  }
  r.set_valor("RECA_NOMTERC", f[0][4]);
  r.set_valor("RECA_CONC", kv::concepto_recibo(true, prefijo, numero));
  LCliente->setText(f[0][4].toString());
  LConcepto->setText(r.texto("RECA_CONC"));
  r.grabar();

  // One paid document per receipt.
  while (CRecidetalle->registros() > 0) {
    CRecidetalle->ultimo();
    CRecidetalle->borrar();
  }
  auto& d = *CRecidetalle;
  d.agregar();
  d.set_valor("RECA_ID", r.valor("RECA_ID"));
  d.set_valor("RCDE_ITEM", siguiente_item(d, "RCDE_ITEM"));
  for (const char* c :
       {"RCDE_ABONO", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA", "RCDE_RCREE", "RCDE_DTOF", "RCDE_DIFCAMBIO"})
    d.set_valor(c, var(Decimal()));
  d.set_valor("RCDE_ANULADO", "N");
  d.set_valor("RCDE_TRANSMIT", "N");
  d.set_valor("RCDE_COMIP", "Q");
  d.set_valor("RCDE_TIPODOC", 31);
  d.set_valor("RCDE_SUCURSAL", "01");
  revisar_retenciones_ = true;
  deducciones_leidas_.reset();

  Tfdmcar::CamposDocumento campos{"RCDE_IDDOC", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA",
                                  "RCDE_RCREE", "RCDE_DTOF",  "RCDE_ABONO", "RCDE_SUCURSAL"};
  if (!fdmcar->valide_doc_cartera(r.texto("TERC_NIT"), 31, prefijo, numero, r.valor("RECA_FECHA").toDate(), d,
                                  campos)) {
    kv::mostrar("No se encontró el documento indicado.");
    if (d.editando()) d.cancelar();
    olvidar_factura();
    limpiar_factura();
    return;
  }
  id_factura = d.texto("RCDE_IDDOC");
  deducciones_leidas_ = kv::deducciones_de_linea(d, d.posicion());
  d.set_valor("RCDE_PREFIJO", prefijo);
  d.set_valor("RCDE_NUMERO", numero);
  Decimal saldo = kv::decimal_de(d.valor("RCDE_ABONO"));
  r.editar();
  // The whole pesos of the balance, or its cents when it is less than a peso (the amounts rule).
  r.set_valor("RECA_MONTO", var(kv::montos_propuestos(saldo).monto));
  r.set_valor("RECA_RTFTEMONTO", d.valor("RCDE_RTFTE"));
  r.set_valor("RECA_RTIVAMONTO", d.valor("RCDE_RTIVA"));
  r.set_valor("RECA_RTICAMONTO", d.valor("RCDE_RTICA"));
  r.set_valor("RECA_RTCREEM", d.valor("RCDE_RCREE"));
  r.set_valor("RECA_DTOF", d.valor("RCDE_DTOF"));
  actualizando_ = true;
  poner_monto(ERtfte, kv::decimal_de(d.valor("RCDE_RTFTE")));
  poner_monto(ERtiva, kv::decimal_de(d.valor("RCDE_RTIVA")));
  poner_monto(ERtica, kv::decimal_de(d.valor("RCDE_RTICA")));
  poner_monto(ERcree, kv::decimal_de(d.valor("RCDE_RCREE")));
  actualizando_ = false;
  Decimal total = saldo + kv::decimal_de(d.valor("RCDE_RTFTE")) + kv::decimal_de(d.valor("RCDE_RTIVA")) +
                  kv::decimal_de(d.valor("RCDE_RTICA")) + kv::decimal_de(d.valor("RCDE_RCREE")) +
                  kv::decimal_de(d.valor("RCDE_DTOF"));
  poner_monto(Total, total);
  poner_monto(Neto, saldo);
  exedente_ = kv::exedente_propuesto(saldo);
  r.set_valor("RECA_EXEDENTE", var(exedente_));
  poner_monto(DBEdit7, exedente_);
  poner_monto(Recibido, saldo + exedente_);
  RecibidoChange();
}

void Tfrecicaja::linea_efectivo(Decimal importe) {
  while (CRecipago->registros() > 0) {
    CRecipago->ultimo();
    CRecipago->borrar();
  }
  CRecipago->agregar();
  CRecipago->set_valor("FOPA_ID", 1);
  CRecipago->set_valor("RCPA_MONTO", var(importe));
}

void Tfrecicaja::RecibidoChange() {
  if (actualizando_) return;
  auto neto = monto(Neto);
  if (Recibido->text().trimmed().isEmpty() || !neto) return;
  auto recibido = monto(Recibido);
  // A text that is not an amount previews nothing of its own, not even what an earlier keystroke read ("1.2" of
  // "1.2.3"): the receipt shows what the invoice proposes until the field holds an amount. Leaving the field or F2
  // says why the text is refused.
  if (!recibido) recibido = *neto + exedente_;
  auto& r = *CRecicaja;
  auto& d = *CRecidetalle;
  if (!r.editando()) r.editar();
  if (d.registros() > 0 && !d.editando()) d.editar();
  // A partial payment applies exactly the money handed over: the forgiven cents belong to a full payment only.
  const kv::MontosRecibo m = kv::montos_recibo(*neto, exedente_, *recibido);
  poner_monto(Cambio, m.cambio);
  r.set_valor("RECA_EXEDENTE", var(m.exedente));
  linea_efectivo(m.monto);
  if (d.registros() > 0) d.set_valor("RCDE_ABONO", var(m.abono));
  r.set_valor("RECA_MONTO", var(m.monto));
  r.set_valor("RECA_CONC", kv::concepto_recibo(m.cancela, Edit1->text(), Nrofac->text()));
  LConcepto->setText(r.texto("RECA_CONC"));
  CRecipago->grabar();
  if (d.editando()) d.grabar();
  r.grabar();
  mostrar_exedente();
}

void Tfrecicaja::salir_de_recibido() {
  if (!monto(Neto)) return;
  const QString texto = Recibido->text().trimmed();
  if (texto.isEmpty()) {
    // An emptied field receives nothing: the receipt holds no amount and F2 refuses it, never the last amount.
    auto& r = *CRecicaja;
    if (!r.editando()) r.editar();
    while (CRecipago->registros() > 0) {
      CRecipago->ultimo();
      CRecipago->borrar();
    }
    if (CRecidetalle->registros() > 0) {
      CRecidetalle->ir_a(0);
      CRecidetalle->editar();
      CRecidetalle->set_valor("RCDE_ABONO", var(Decimal()));
      CRecidetalle->grabar();
    }
    r.set_valor("RECA_MONTO", var(Decimal()));
    r.set_valor("RECA_EXEDENTE", var(Decimal()));
    r.grabar();
    Cambio->setText("0");
    mostrar_exedente();
    return;
  }
  if (!monto(Recibido)) {
    fdm->mostrar_advertencia(kv::monto_no_valido(kv::CampoMonto::Recibido, texto));
    volver_al_campo(Recibido);
  }
}

void Tfrecicaja::volver_al_campo(QLineEdit* campo) {
  // The focus is on its way to the next control: it comes back once it got there, the refused text selected to be
  // typed over.
  QTimer::singleShot(0, campo, [campo] {
    campo->setFocus(Qt::OtherFocusReason);
    campo->selectAll();
  });
}

bool Tfrecicaja::exedente_valido(Decimal valor) const {
  // A negative surplus forgives the cents of the balance, never more.
  return !kv::revise_exedente(monto(Neto).value_or(Decimal()), valor);
}

void Tfrecicaja::salir_de_exedente() {
  const QString texto = DBEdit7->text().trimmed();
  if (!monto(Neto)) return;
  if (texto.isEmpty()) {
    mostrar_exedente();
    return;
  }
  auto valor = monto(DBEdit7);
  if (!valor) {
    fdm->mostrar_advertencia(kv::monto_no_valido(kv::CampoMonto::Excedente, texto));
    volver_al_campo(DBEdit7);
  } else if (auto error = kv::revise_exedente(*monto(Neto), *valor)) {
    kv::mostrar(*error);
  }
  mostrar_exedente();
}

void Tfrecicaja::DBEdit7Change() {
  if (actualizando_) return;
  auto texto = DBEdit7->text().trimmed();
  if (texto == "-") return;
  auto valor = texto.isEmpty() ? std::optional<Decimal>(Decimal()) : monto(DBEdit7);
  // What is not an amount yet, or a negative surplus beyond the forgiven cents, waits for the field to be left.
  if (!valor || !exedente_valido(*valor)) return;
  exedente_ = *valor;
  auto& r = *CRecicaja;
  if (!r.editando()) r.editar();
  r.set_valor("RECA_EXEDENTE", var(exedente_));
  Decimal abono = CRecidetalle->registros() > 0 ? kv::decimal_de(CRecidetalle->valor(0, "RCDE_ABONO")) : Decimal();
  r.set_valor("RECA_MONTO", var(abono + exedente_));
  actualizando_ = true;
  poner_monto(Recibido, abono + exedente_);
  actualizando_ = false;
  RecibidoChange();
}

void Tfrecicaja::valide_saldo() {
  if (actualizando_ || !revisar_retenciones_ || CRecidetalle->registros() == 0) return;
  auto& d = *CRecidetalle;
  d.ir_a(0);
  if (!d.editando()) d.editar();
  const std::pair<QLineEdit*, const char*> campos[] = {
      {ERtfte, "RCDE_RTFTE"}, {ERtiva, "RCDE_RTIVA"}, {ERtica, "RCDE_RTICA"}, {ERcree, "RCDE_RCREE"}};
  auto& r = *CRecicaja;
  if (!r.editando()) r.editar();
  const std::pair<const char*, const char*> recibo[] = {{"RCDE_RTFTE", "RECA_RTFTEMONTO"},
                                                        {"RCDE_RTIVA", "RECA_RTIVAMONTO"},
                                                        {"RCDE_RTICA", "RECA_RTICAMONTO"},
                                                        {"RCDE_RCREE", "RECA_RTCREEM"}};
  for (int i = 0; i < 4; ++i) {
    auto v = monto(campos[i].first);
    d.set_valor(campos[i].second, var(v.value_or(Decimal())));
    r.set_valor(recibo[i].second, var(v.value_or(Decimal())));
  }
  if (descontar_retenciones_) return;
  auto total = monto(Total);
  if (!total) return;
  const std::optional<Decimal> neto_anterior = monto(Neto);
  Decimal neto = *total - kv::decimal_de(d.valor("RCDE_RTFTE")) - kv::decimal_de(d.valor("RCDE_RTIVA")) -
                 kv::decimal_de(d.valor("RCDE_RTICA")) - kv::decimal_de(d.valor("RCDE_RCREE"));
  poner_monto(Neto, neto);
  bool tope = false;
  if (!neto.esCero() && d.valor("RCDE_TIPODOC").toInt() != 0 && d.valor("RCDE_IDDOC").toInt() != 0) {
    Decimal saldo = fdmcar->saldo_doc_cartera(d.valor("RCDE_TIPODOC").toInt(), d.valor("RCDE_IDDOC").toInt(),
                                              r.valor("RECA_FECHA").toDate());
    if ((saldo >= Decimal() && neto > saldo) || (saldo < Decimal() && neto < saldo)) {
      d.set_valor("RCDE_ABONO", var(kv::decimal_de(d.valor("RCDE_ABONO")) - (neto - saldo)));
      tope = true;
    }
  }
  d.grabar();
  if (CRecipago->registros() > 0) {
    if (!CRecipago->editando()) CRecipago->editar();
    CRecipago->set_valor("RCPA_MONTO", d.valor("RCDE_ABONO"));
    CRecipago->grabar();
  }
  if (tope || !neto_anterior || *neto_anterior == neto) return;
  // The withholdings change what the customer pays: the forgiven cents, the amount handed over while it is still
  // the one the receipt proposed, the payment line and the change follow at once, as when the invoice was read. An
  // amount the cashier typed stays.
  const Decimal propuesto_anterior = *neto_anterior + exedente_;
  const bool recibido_propuesto = monto(Recibido) == std::optional<Decimal>(propuesto_anterior);
  if (exedente_ == kv::exedente_propuesto(*neto_anterior)) exedente_ = kv::exedente_propuesto(neto);
  if (recibido_propuesto) {
    actualizando_ = true;
    poner_monto(Recibido, neto + exedente_);
    actualizando_ = false;
  }
  RecibidoChange();
}

void Tfrecicaja::CRecipagoAfterInsert() {
  auto& p = *CRecipago;
  p.set_valor("RECA_ID", CRecicaja->valor("RECA_ID"));
  p.set_valor("RCPA_ITEM", siguiente_item(p, "RCPA_ITEM"));
  p.set_valor("RCPA_FECHA", QDate::currentDate());
  p.set_valor("RCPA_ANULADO", "N");
  p.set_valor("RCPA_TRANSMIT", "N");
  p.set_valor("FOPA_ID", 1);
  Decimal monto_recibo = kv::decimal_de(CRecicaja->valor("RECA_MONTO"));
  if (p.registros() <= 1)
    p.set_valor("RCPA_MONTO", var(monto_recibo));
  else
    p.set_valor("RCPA_MONTO", var(monto_recibo - suma_pagos()));
}

void Tfrecicaja::pago_cambiado(const QString& campo) {
  if (campo == "FOPA_ID") CRecipagoFOPA_IDChange();
  if (campo == "RCPA_BANCO" || campo == "RCPA_CUENTA" || campo == "RCPA_NUMERO") valide_forma_pago();
}

void Tfrecicaja::CRecipagoFOPA_IDChange() {
  auto& p = *CRecipago;
  p.set_valor("RCPA_BANCO", QVariant());
  p.set_valor("RCPA_CUENTA", QVariant());
  p.set_valor("RCPA_NUMERO", QVariant());
  if (p.valor("FOPA_ID").toInt() > 1 &&
      fdm->configuracion("CAJA", "RECIBOS", "USAR NUMERACION CONSECUTIVA PARA LAS FORMAS DE PAGO") == "SI") {
    p.set_valor("RCPA_BANCO", banco_caja_);
    p.set_valor("RCPA_CUENTA", "9999");
    int numero;
    if (ultimo_consecutivo > 0) {
      numero = ultimo_consecutivo + 1;
    } else {
      QVariant mayor = kv::valor_unico(fdm->Ketrova,
                                       "SELECT MAX(CAST(RCPA_NUMERO AS INTEGER)) FROM RECIBOS_CAJA_PAGO "
                                       "WHERE RCPA_BANCO = ? AND RCPA_CUENTA = '9999'",
                                       {banco_caja_});
      numero = mayor.isNull() ? 1 : mayor.toInt() + 1;
    }
    ultimo_consecutivo = numero;
    p.set_valor("RCPA_NUMERO", kv::complete_numero(QString::number(numero)));
  }
}

void Tfrecicaja::valide_forma_pago() {
  auto& p = *CRecipago;
  int forma = p.valor("FOPA_ID").toInt();
  if (forma <= 1 || p.es_nulo("RCPA_BANCO") || p.es_nulo("RCPA_CUENTA") || p.es_nulo("RCPA_NUMERO")) return;
  Decimal m = fdmcja->monto_doc_en_caja(CRecicaja->valor("CAJA_ID").toInt(), forma, p.texto("RCPA_BANCO"),
                                        p.texto("RCPA_CUENTA"), p.texto("RCPA_NUMERO"));
  if (!m.esCero()) {
    kv::mostrar("El documento de pago ya esta en caja.");
    p.set_valor("RCPA_BANCO", QVariant());
    p.set_valor("RCPA_CUENTA", QVariant());
    p.set_valor("RCPA_NUMERO", QVariant());
  }
}

void Tfrecicaja::BitBtn1Click() {
  // F2 pressed again while a receipt is being stored does nothing.
  if (grabando) return;
  grabando = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{grabando};
  // The receipt stored before the server was lost is still shown: this F2 starts the next one.
  if (reabrir_) {
    empezar_otro();
    return;
  }
  // What the field shows is what is stored: an emptied amount is no amount.
  if (Recibido->text().trimmed().isEmpty() && monto(Neto)) salir_de_recibido();
  grabar_recibo();
}

void Tfrecicaja::grabar_recibo() {
  // Every amount field is stored as it reads: a text that is not an amount, or a surplus beyond the forgiven
  // cents, is refused as leaving the field refuses it, however far the typing got. That comes first: "abc" is
  // no amount, not an amount of zero.
  kv::TextosMontos textos{
      Recibido->text(), DBEdit7->text(), {ERtfte->text(), ERtiva->text(), ERtica->text(), ERcree->text()}};
  if (auto error = kv::revise_montos(textos, monto(Neto))) {
    kv::mostrar(*error);
    return;
  }
  // A receipt of 0 is refused before anything else, the record checks included.
  if (kv::decimal_de(CRecicaja->valor("RECA_MONTO")).esCero()) {
    kv::mostrar("El monto del recibo no puede ser cero.");
    return;
  }
  // The cash module checks, stores and posts the receipt in one unit of work; a refusal leaves it here as it
  // is (with the interface chosen, for the next F2).
  DocumentoReciboCaja doc;
  doc.recibo = CRecicaja;
  doc.pagos = CRecipago;
  doc.detalle = CRecidetalle;
  doc.cruces = TRecicrucec;
  doc.id_factura = id_factura.toInt();
  doc.recibido = monto(Recibido);
  doc.id_interfaz = id_interfaz_;
  doc.deducciones_leidas = deducciones_leidas_;
  int id = 0;
  try {
    id = fdmcja->grabar_recibo_caja(doc);
  } catch (const kv::Abortar&) {
    id_interfaz_ = doc.id_interfaz;
    LConcepto->setText(CRecicaja->texto("RECA_CONC"));
    mostrar_exedente();
    return;
  }

  // Stored and posted: the print and the drawer, then the next receipt.
  const bool impreso = fdm->protegido([&] {
    if (fdm->configuracion("CAJA", "RECIBOS", "TORNEL: IMPRIMIR FACTURA ABONADA EN LUGAR DEL RECIBO") != "SI") {
      fdmcja->cambio_recibo = monto(Cambio).value_or(Decimal());
      fdmcja->id_recibo_impr = QString::number(id);
      if (QWidget* w = kv::crear_ventana("Tfimprrecicaja", this)) kv::ejecutar_modal(w);
    } else {
      fdmfact->id_factura_impr = id_factura;
      fdmfact->impresion_automatica = false;
      if (QWidget* w = kv::crear_ventana("Tfimprfactura", this)) kv::ejecutar_modal(w);
    }
  });
  // A server lost after the commit: the cashier reads that the receipt is stored, never only that something failed.
  if (!impreso && fdm->Ketrova.perdida())
    kv::mostrar("El recibo " + kv::numero_visible(CRecicaja->texto("PREF_PRE"), CRecicaja->texto("RECA_NUMERO")) +
                " quedó grabado; no se imprimió porque se perdió la conexión con el servidor de la base de datos.");
  fdm->protegido([&] { abre_cajon(); });
  revisar_retenciones_ = false;
  empezar_otro();
  Nrofac->setFocus();
}

bool Tfrecicaja::empezar_otro() {
  reabrir_ = !fdm->protegido([&] {
    for (auto* ds : {CRecicaja, CRecipago, CRecidetalle, TRecicrucec}) ds->abrir();
    nuevo_recibo();
  });
  return !reabrir_;
}

void Tfrecicaja::abre_cajon() { kv::abrir_cajon(CRecicaja->texto("PREF_PRE")); }

void Tfrecicaja::BitBtn2Click() {
  for (auto* ds : {CRecicaja, CRecipago, CRecidetalle, TRecicrucec}) ds->descartar_cambios();
  cerrar();
}

void Tfrecicaja::FormClose() {
  // Closing discards the receipt that was not stored.
  for (auto* ds : {CRecicaja, CRecipago, CRecidetalle, TRecicrucec})
    if (ds->activo()) ds->descartar_cambios();
}

void Tfrecicaja::abrir_busqueda() {
  fdm->modo_mantenimiento = true;
  esperando_factura_ = true;
  // The search hands the chosen invoice back when it closes and this receipt is active again.
  if (!abrir_eleccion("Tfbuscfactura", [this] {
        FormActivate();
        esperando_factura_ = false;
      })) {
    esperando_factura_ = false;
    fdm->modo_mantenimiento = false;
  }
}

void Tfrecicaja::FormActivate() {
  // Only the receipt that opened the search takes its choice; another receipt window activated meanwhile
  // leaves it alone.
  if (!esperando_factura_ || !fdmfact || fdmfact->id_factura.isEmpty()) return;
  auto f = kv::filas(fdm->Ketrova, "SELECT PREF_PRE, FACT_NUMERO FROM FACTURAS WHERE FACT_ID = ?",
                     {fdmfact->id_factura.toInt()});
  fdmfact->id_factura.clear();
  esperando_factura_ = false;
  if (f.empty()) return;
  Edit1->setText(kv::texto_valor(f[0][0]));
  Nrofac->setText(kv::texto_valor(f[0][1]));
  NrofacExit();
  Recibido->setFocus(Qt::OtherFocusReason);
}

bool Tfrecicaja::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut && !cerrando()) {
    auto r = static_cast<QFocusEvent*>(e)->reason();
    // Moving to another control of the receipt is leaving the field; a message box or another window taking
    // the focus is not.
    const bool saliendo = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
                          r == Qt::OtherFocusReason || r == Qt::ShortcutFocusReason;
    if (saliendo && (o == Nrofac || o == Edit1)) kv::proteger([this] { NrofacExit(); });
    if (saliendo && o == Recibido) kv::proteger([this] { salir_de_recibido(); });
    if (saliendo && o == DBEdit7) kv::proteger([this] { salir_de_exedente(); });
    auto* retencion = qobject_cast<QLineEdit*>(o);
    if (saliendo && (o == ERtfte || o == ERtiva || o == ERtica || o == ERcree) && retencion) {
      // A withholding that is not an amount is told at once; F2 refuses it.
      const QString texto = retencion->text().trimmed();
      if (!texto.isEmpty() && !monto(retencion)) {
        const int k = o == ERtfte ? 0 : o == ERtiva ? 1 : o == ERtica ? 2 : 3;
        fdm->mostrar_advertencia(kv::monto_no_valido(kv::CampoMonto::Retencion, texto, kv::nombre_retencion(k)));
        volver_al_campo(retencion);
      }
    }
  } else if (e->type() == QEvent::FocusIn && o == DBEdit7) {
    if (kv::decimal_de(CRecicaja->valor("RECA_EXEDENTE")).esCero()) DBEdit7->clear();
  } else if (e->type() == QEvent::MouseButtonDblClick && (o == Nrofac || o == Edit1)) {
    kv::proteger([this] { abrir_busqueda(); });
    return true;
  }
  return kv::Ventana::eventFilter(o, e);
}
