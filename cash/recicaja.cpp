#include "cash/recicaja.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "cash/cajon.h"
#include "data/contabilizacion.h"
#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/modelo.h"
#include "data/modulos.h"
#include "data/numeracion.h"
#include "data/sesion.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"

using kv::Decimal;

namespace kv {

std::optional<Decimal> leer_monto(const QString& texto) {
  static const QRegularExpression formato(R"(^(\d{1,3}(,\d{3})+|\d+)(\.\d{1,2})?$)");
  QString t = texto.trimmed();
  if (!formato.match(t).hasMatch()) return std::nullopt;
  auto d = Decimal::parse(QString(t).remove(','));
  if (!d || *d >= Decimal(1000000000000LL)) return std::nullopt;
  return d;
}

}  // namespace kv

namespace {

QVariant var(Decimal d) { return QVariant::fromValue(d); }

// The payment grid: the form's name in the first column stands for FOPA_ID.
class ModeloPagos : public kv::DataSetModel {
 public:
  ModeloPagos(kv::ClientDataSet* pagos, kv::ClientDataSet* formas, std::function<void(const QString&)> cambio,
              QObject* parent)
      : kv::DataSetModel(pagos, parent), formas_(formas), cambio_(std::move(cambio)) {
    editable = true;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    QString campo = campo_de_columna(index.column());
    kv::ClientDataSet* ds = dataset();
    bool ok = fdm->protegido([&] {
      ds->ir_a(index.row());
      if (!ds->editando()) ds->editar();
      if (campo == "NOMFORMA") {
        for (int i = 0; i < formas_->registros(); ++i)
          if (formas_->valor(i, "FOPA_NOM").toString() == value.toString())
            ds->set_valor("FOPA_ID", formas_->valor(i, "FOPA_ID"));
        cambio_("FOPA_ID");
      } else if (campo == "RCPA_MONTO" || campo == "RCPA_IVAMONTO") {
        auto m = kv::leer_monto(value.toString());
        if (!m) {
          kv::mostrar("Monto no válido: " + value.toString() + ". Escriba el valor en números, por ejemplo 50000.75");
          return;
        }
        ds->set_valor(campo, var(*m));
        cambio_(campo);
      } else {
        ds->set_valor(campo, value);
        cambio_(campo);
      }
    });
    return ok;
  }

 private:
  kv::ClientDataSet* formas_;
  std::function<void(const QString&)> cambio_;
};

// The first column offers the names of the payment forms.
class DelegadoFormas : public QStyledItemDelegate {
 public:
  DelegadoFormas(const QStringList* nombres, QObject* parent) : QStyledItemDelegate(parent), nombres_(nombres) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new QComboBox(parent);
    c->addItems(*nombres_);
    return c;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
  }

 private:
  const QStringList* nombres_;
};

QLineEdit* campo_monto(QWidget* padre, const QString& nombre, bool solo_lectura) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setAlignment(Qt::AlignRight);
  e->setReadOnly(solo_lectura);
  if (solo_lectura) e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

Tfrecicaja::Tfrecicaja(QWidget* parent) : QWidget(parent) {
  setObjectName("frecicaja");
  setWindowTitle("Recibo de caja");
  setAttribute(Qt::WA_DeleteOnClose);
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

  // --- widgets ---------------------------------------------------------------------------------------------
  LNumero = new QLabel(this);
  LNumero->setObjectName("LNumero");
  LCliente = new QLabel(this);
  LCliente->setObjectName("LCliente");
  LConcepto = new QLabel(this);
  LConcepto->setObjectName("LConcepto");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMaxLength(4);
  Edit1->setFixedWidth(60);
  Nrofac = new QLineEdit(this);
  Nrofac->setObjectName("Nrofac");
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("F8");
  Total = campo_monto(this, "Total", true);
  Neto = campo_monto(this, "Neto", true);
  Recibido = campo_monto(this, "Recibido", false);
  Cambio = campo_monto(this, "Cambio", true);
  DBEdit7 = campo_monto(this, "DBEdit7", false);
  ERtfte = campo_monto(this, "RECA_RTFTEMONTO", false);
  ERtiva = campo_monto(this, "RECA_RTIVAMONTO", false);
  ERtica = campo_monto(this, "RECA_RTICAMONTO", false);
  ERcree = campo_monto(this, "RECA_RTCREEM", false);
  QFont grande = Recibido->font();
  grande.setPointSize(grande.pointSize() + 6);
  grande.setBold(true);
  for (auto* e : {Total, Neto, Recibido, Cambio}) e->setFont(grande);

  GPago = new QTableView(this);
  GPago->setObjectName("GPago");
  BitBtn1 = new QPushButton("F2:Grabar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("Esc:Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");

  auto* factura = new QHBoxLayout;
  factura->addWidget(Edit1);
  factura->addWidget(Nrofac, 1);
  factura->addWidget(SpeedButton1);
  auto* f = new QGridLayout;
  f->addWidget(new QLabel("Recibo:", this), 0, 0);
  f->addWidget(LNumero, 0, 1);
  f->addWidget(new QLabel("Factura:", this), 1, 0);
  f->addLayout(factura, 1, 1);
  f->addWidget(new QLabel("Cliente:", this), 2, 0);
  f->addWidget(LCliente, 2, 1);
  f->addWidget(new QLabel("Total factura", this), 3, 0);
  f->addWidget(Total, 3, 1);
  f->addWidget(new QLabel("Neto factura", this), 4, 0);
  f->addWidget(Neto, 4, 1);
  f->addWidget(new QLabel("Recibido", this), 5, 0);
  f->addWidget(Recibido, 5, 1);
  f->addWidget(new QLabel("Cambio", this), 6, 0);
  f->addWidget(Cambio, 6, 1);
  auto* ret = new QGridLayout;
  ret->addWidget(new QLabel("Ret. fuente", this), 0, 0);
  ret->addWidget(ERtfte, 0, 1);
  ret->addWidget(new QLabel("Ret. IVA", this), 0, 2);
  ret->addWidget(ERtiva, 0, 3);
  ret->addWidget(new QLabel("Ret. ICA", this), 1, 0);
  ret->addWidget(ERtica, 1, 1);
  ret->addWidget(new QLabel("Ret. CREE", this), 1, 2);
  ret->addWidget(ERcree, 1, 3);
  ret->addWidget(new QLabel("Excedente", this), 2, 0);
  ret->addWidget(DBEdit7, 2, 1);
  auto* botones = new QHBoxLayout;
  botones->addWidget(LConcepto, 1);
  botones->addWidget(BitBtn1);
  botones->addWidget(BitBtn2);
  auto* v = new QVBoxLayout(this);
  v->addLayout(f);
  v->addLayout(ret);
  v->addWidget(GPago, 1);
  v->addLayout(botones);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { fdm->protegido([this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, &Tfrecicaja::BitBtn2Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &Tfrecicaja::abrir_busqueda);
  connect(Recibido, &QLineEdit::textEdited, this, [this] { fdm->protegido([this] { RecibidoChange(); }); });
  connect(DBEdit7, &QLineEdit::textEdited, this, [this] { fdm->protegido([this] { DBEdit7Change(); }); });
  for (auto* e : {ERtfte, ERtiva, ERtica, ERcree})
    connect(e, &QLineEdit::textEdited, this, [this] { fdm->protegido([this] { valide_saldo(); }); });
  SpeedButton1->setFocusPolicy(Qt::NoFocus);
  setTabOrder(Edit1, Nrofac);
  setTabOrder(Nrofac, Recibido);
  setTabOrder(Recibido, ERtfte);
  setTabOrder(ERtfte, ERtiva);
  setTabOrder(ERtiva, ERtica);
  setTabOrder(ERtica, ERcree);
  setTabOrder(ERcree, DBEdit7);
  setTabOrder(DBEdit7, GPago);
  for (auto* e : {Nrofac, Edit1, DBEdit7}) e->installEventFilter(this);
  GPago->installEventFilter(this);
  GPago->viewport()->installEventFilter(this);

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
  for (auto* ds : {CRecipago, CRecidetalle, TRecicrucec}) {
    ds->set_parametro("RECA_ID", 0);
    ds->abrir();
  }
  CRecicaja->despues_insertar = [this](kv::ClientDataSet&) { CRecicajaAfterInsert(); };
  CRecicaja->antes_grabar = [this](kv::ClientDataSet& ds) { validar_registro(ds); };
  CRecipago->despues_insertar = [this](kv::ClientDataSet&) { CRecipagoAfterInsert(); };
  CRecipago->antes_grabar = [this](kv::ClientDataSet& ds) { validar_pago(ds); };
  CRecipago->agregar_calculado("NOMFORMA", QMetaType::QString, "Forma de pago");
  CRecipago->al_calcular = [this](kv::ClientDataSet& ds) {
    QString nombre;
    int id = ds.valor("FOPA_ID").toInt();
    for (int i = 0; i < CFormapago->registros(); ++i)
      if (CFormapago->valor(i, "FOPA_ID").toInt() == id) nombre = CFormapago->valor(i, "FOPA_NOM").toString();
    ds.set_valor("NOMFORMA", nombre);
  };
  CRecipago->campo("RCPA_BANCO").titulo = "Banco";
  CRecipago->campo("RCPA_CUENTA").titulo = "Cuenta";
  CRecipago->campo("RCPA_NUMERO").titulo = "Número";
  CRecipago->campo("RCPA_FECHA").titulo = "Fecha";
  CRecipago->campo("RCPA_IVAMONTO").titulo = "IVA";
  CRecipago->campo("RCPA_MONTO").titulo = "Valor";
  CRecipago->set_orden({"RCPA_ITEM"});
  modelo_pagos_ = new ModeloPagos(
      CRecipago, CFormapago, [this](const QString& c) { pago_cambiado(c); }, this);
  // Grid columns: form, bank, account, number, date, VAT and amount.
  modelo_pagos_->set_columnas(
      {"NOMFORMA", "RCPA_BANCO", "RCPA_CUENTA", "RCPA_NUMERO", "RCPA_FECHA", "RCPA_IVAMONTO", "RCPA_MONTO"});
  GPago->setModel(modelo_pagos_);
  GPago->setItemDelegateForColumn(modelo_pagos_->columna("NOMFORMA"), new DelegadoFormas(&nombres_formas_, this));
  GPago->horizontalHeader()->setStretchLastSection(true);

  // The grid's pick list: the filtered payment forms, in their order.
  for (int i = 0; i < CFormapago->registros(); ++i) nombres_formas_ << CFormapago->valor(i, "FOPA_NOM").toString();

  cobrador_de_factura_ =
      fdm->configuracion("CAJA", "RECIBOS", "PREGUNTAR COBRADOR INDEPENDIENTE PARA CADA DOCUMENTO") == "SI";
  descontar_retenciones_ = fdm->configuracion("CARTERA", "SALDOS", "DESCONTAR RETENCIONES POR CAUSACION") == "SI";
  for (auto* e : {ERtfte, ERtiva, ERtica, ERcree}) e->setReadOnly(descontar_retenciones_);

  nuevo_recibo();
  Edit1->setText(p.prefijo_factura);
  Nrofac->setFocus();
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
  exedente_ = Decimal();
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
  item_pago_ = 0;
  item_detalle_ = 0;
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

std::optional<Decimal> Tfrecicaja::monto(QLineEdit* campo) const {
  if (campo->text().trimmed().isEmpty()) return std::nullopt;
  return kv::leer_monto(campo->text());
}

Decimal Tfrecicaja::suma_pagos() const { return CRecipago->suma("RCPA_MONTO"); }

QString Tfrecicaja::concepto(const QString& palabra) const {
  return Nrofac->text().size() <= 8 ? palabra + Edit1->text() + Nrofac->text() : palabra + Nrofac->text();
}

void Tfrecicaja::limpiar_factura() {
  for (auto* e : {Nrofac, Total, Neto, Recibido}) e->clear();
  Cambio->setText("0");
  Nrofac->setFocus();
}

void Tfrecicaja::NrofacExit() {
  QString texto = Nrofac->text().trimmed();
  if (texto.isEmpty()) return;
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
  r.set_valor("RECA_CONC", "Cancela factura " + prefijo + numero);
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
  d.set_valor("RCDE_ITEM", ++item_detalle_);
  for (const char* c :
       {"RCDE_ABONO", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA", "RCDE_RCREE", "RCDE_DTOF", "RCDE_DIFCAMBIO"})
    d.set_valor(c, var(Decimal()));
  d.set_valor("RCDE_ANULADO", "N");
  d.set_valor("RCDE_TRANSMIT", "N");
  d.set_valor("RCDE_COMIP", "Q");
  d.set_valor("RCDE_TIPODOC", 31);
  d.set_valor("RCDE_SUCURSAL", "01");
  revisar_retenciones_ = true;

  Tfdmcar::CamposDocumento campos{"RCDE_IDDOC", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA",
                                  "RCDE_RCREE", "RCDE_DTOF",  "RCDE_ABONO", "RCDE_SUCURSAL"};
  if (!fdmcar->valide_doc_cartera(r.texto("TERC_NIT"), 31, prefijo, numero, r.valor("RECA_FECHA").toDate(), d,
                                  campos)) {
    kv::mostrar("No se encontró el documento indicado.");
    d.set_valor("RCDE_TIPODOC", 0);
    d.set_valor("RCDE_IDDOC", 0);
    d.set_valor("RCDE_PREFIJO", QVariant());
    d.set_valor("RCDE_NUMERO", QVariant());
    limpiar_factura();
    return;
  }
  id_factura = d.texto("RCDE_IDDOC");
  d.set_valor("RCDE_PREFIJO", prefijo);
  d.set_valor("RCDE_NUMERO", numero);
  Decimal saldo = kv::decimal_de(d.valor("RCDE_ABONO"));
  r.editar();
  r.set_valor("RECA_MONTO", var(Decimal(static_cast<long long>(saldo.entero()))));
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
  exedente_ = -saldo.fraccion();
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
  if (!recibido) {
    fdm->mostrar_advertencia("Monto recibido no válido: " + Recibido->text() +
                             ". Escriba el valor en números, por ejemplo 50000.75");
    return;
  }
  auto& r = *CRecicaja;
  auto& d = *CRecidetalle;
  if (!r.editando()) r.editar();
  if (d.registros() > 0 && !d.editando()) d.editar();
  Decimal debido = *neto + exedente_;
  QString palabra;
  if (*recibido >= debido) {
    poner_monto(Cambio, *recibido - debido);
    r.set_valor("RECA_EXEDENTE", var(exedente_));
    linea_efectivo(debido);
    if (d.registros() > 0) d.set_valor("RCDE_ABONO", var(*neto));
    r.set_valor("RECA_MONTO", var(debido));
    palabra = "Cancela factura ";
  } else {
    // A partial payment applies exactly the money handed over: the forgiven cents belong to a full payment only.
    Cambio->setText("0");
    r.set_valor("RECA_EXEDENTE", var(Decimal()));
    linea_efectivo(*recibido);
    if (d.registros() > 0) d.set_valor("RCDE_ABONO", var(*recibido));
    r.set_valor("RECA_MONTO", var(*recibido));
    palabra = *recibido >= *neto ? "Cancela factura " : "Abono a factura ";
  }
  r.set_valor("RECA_CONC", concepto(palabra));
  LConcepto->setText(r.texto("RECA_CONC"));
  CRecipago->grabar();
  if (d.editando()) d.grabar();
  r.grabar();
}

void Tfrecicaja::DBEdit7Change() {
  if (actualizando_) return;
  auto texto = DBEdit7->text().trimmed();
  bool negativo = texto.startsWith('-');
  auto valor = kv::leer_monto(negativo ? texto.mid(1) : texto);
  if (!texto.isEmpty() && texto != "-" && !valor) {
    fdm->mostrar_advertencia("Excedente no válido: " + texto);
    return;
  }
  exedente_ = valor ? (negativo ? -*valor : *valor) : Decimal();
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
  Decimal neto = *total - kv::decimal_de(d.valor("RCDE_RTFTE")) - kv::decimal_de(d.valor("RCDE_RTIVA")) -
                 kv::decimal_de(d.valor("RCDE_RTICA")) - kv::decimal_de(d.valor("RCDE_RCREE"));
  poner_monto(Neto, neto);
  if (!neto.esCero() && d.valor("RCDE_TIPODOC").toInt() != 0 && d.valor("RCDE_IDDOC").toInt() != 0) {
    Decimal saldo = fdmcar->saldo_doc_cartera(d.valor("RCDE_TIPODOC").toInt(), d.valor("RCDE_IDDOC").toInt(),
                                              r.valor("RECA_FECHA").toDate());
    if ((saldo >= Decimal() && neto > saldo) || (saldo < Decimal() && neto < saldo))
      d.set_valor("RCDE_ABONO", var(kv::decimal_de(d.valor("RCDE_ABONO")) - (neto - saldo)));
  }
  d.grabar();
  if (CRecipago->registros() > 0) {
    if (!CRecipago->editando()) CRecipago->editar();
    CRecipago->set_valor("RCPA_MONTO", d.valor("RCDE_ABONO"));
    CRecipago->grabar();
  }
}

void Tfrecicaja::CRecipagoAfterInsert() {
  auto& p = *CRecipago;
  p.set_valor("RECA_ID", CRecicaja->valor("RECA_ID"));
  p.set_valor("RCPA_ITEM", ++item_pago_);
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
  grabar_recibo();
}

void Tfrecicaja::grabar_recibo() {
  auto& r = *CRecicaja;
  auto& d = *CRecidetalle;
  auto& p = *CRecipago;
  if (kv::decimal_de(r.valor("RECA_MONTO")).esCero()) {
    kv::mostrar("El monto del recibo no puede ser cero.");
    return;
  }
  if (!Recibido->text().trimmed().isEmpty() && !monto(Recibido)) {
    kv::mostrar("Monto recibido no válido: " + Recibido->text() +
                ". Escriba el valor en números, por ejemplo 50000.75");
    return;
  }
  Decimal abono = d.registros() > 0 ? kv::decimal_de(d.valor(0, "RCDE_ABONO")) : Decimal();
  if (!r.editando()) r.editar();
  r.set_valor("RECA_MONTO", var(abono + kv::decimal_de(r.valor("RECA_EXEDENTE"))));
  if (p.editando()) {
    if (p.es_nulo("FOPA_ID"))
      p.cancelar();
    else
      p.grabar();  // the line rules may drop it, which stops here
  }
  Decimal neto = monto(Neto).value_or(Decimal());
  if (p.registros() == 0) {
    auto recibido = monto(Recibido);
    if (!recibido || recibido->esCero()) return;
    if (*recibido >= neto) {
      r.set_valor("RECA_MONTO", var(abono));
      r.set_valor("RECA_CONC", concepto("Cancela factura "));
    } else {
      kv::mostrar("Advertencia: se hará abono parcial a la factura.");
      d.ir_a(0);
      d.editar();
      d.set_valor("RCDE_ABONO", var(*recibido));
      d.grabar();
      r.set_valor("RECA_EXEDENTE", var(Decimal()));
      r.set_valor("RECA_MONTO", var(*recibido));
      r.set_valor("RECA_CONC", concepto("Abono a factura "));
    }
    r.grabar();
    p.agregar();
    p.set_valor("FOPA_ID", 1);
    p.set_valor("RCPA_MONTO", r.valor("RECA_MONTO"));
    p.grabar();
    return;
  }
  r.set_valor("RECA_CONC",
              concepto(kv::decimal_de(r.valor("RECA_MONTO")) >= neto ? "Cancela factura " : "Abono a factura "));
  LConcepto->setText(r.texto("RECA_CONC"));
  r.grabar();

  Decimal monto_recibo = kv::decimal_de(r.valor("RECA_MONTO"));
  if (suma_pagos() != monto_recibo && p.registros() == 1) {
    p.ir_a(0);
    p.editar();
    p.set_valor("RCPA_MONTO", var(monto_recibo));
    p.grabar();
  }
  if (suma_pagos() != monto_recibo) {
    kv::mostrar("La suma de las formas de pago debe ser igual al monto recibido.");
    return;
  }

  int interfaz = fdmcja->abre_interfaz(61, r.texto("PREF_PRE"), true);
  if (interfaz == 0) return;
  if (r.valor("RECA_ID").toInt() == 0) {
    QVariant id = kv::valor_unico(fdm->Ketrova, "EXECUTE PROCEDURE CAMBIE_ID_RECICAJA");
    r.editar();
    r.set_valor("RECA_ID", id);
    r.grabar();
  }
  almacenar(interfaz);
}

void Tfrecicaja::almacenar(int interfaz) {
  auto& r = *CRecicaja;
  const int id = r.valor("RECA_ID").toInt();
  // The nested rows take the receipt's key; everything is stored in one transaction or not at all.
  for (auto* ds : {CRecipago, CRecidetalle, TRecicrucec})
    for (int i = 0; i < ds->registros(); ++i) {
      ds->ir_a(i);
      if (ds->valor("RECA_ID").toInt() != id) {
        ds->editar();
        ds->set_valor("RECA_ID", id);
        ds->grabar();
      }
    }
  {
    kv::Transaction t(fdm->Ketrova);
    for (auto* ds : {CRecicaja, CRecipago, CRecidetalle, TRecicrucec})
      if (ds->cambios_pendientes() > 0) ds->aplicar_cambios(t);
    t.commit();
  }
  for (auto* ds : {CRecicaja, CRecipago, CRecidetalle, TRecicrucec}) ds->confirmar_cambios();

  // From here on the receipt is stored: nothing below may store or post it again.
  const QDate fecha = r.valor("RECA_FECHA").toDate();
  const QString recibido = monto(Recibido) ? monto(Recibido)->toString(2) : QString();
  fdm->protegido([&] {
    if (kv::filas(fdm->Ketrova, "SELECT 1 FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = ?", {id_factura.toInt()})
            .empty()) {
      try {
        kv::Transaction t(fdm->Ketrova);
        for (int i = 0; i < CRecipago->registros(); ++i) {
          kv::ejecutar(t,
                       "INSERT INTO FACTURAS_CONTADO_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_BANCO, FCNP_CUENTA, "
                       "FCNP_NUMERO, FCNP_FECHA, FCNP_MONTO, FCNP_ANULADO, FCNP_CERRADO) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N', 'S')",
                       {id_factura.toInt(), CRecipago->valor(i, "RCPA_ITEM"), CRecipago->valor(i, "FOPA_ID"),
                        CRecipago->valor(i, "RCPA_BANCO"), CRecipago->valor(i, "RCPA_CUENTA"),
                        CRecipago->valor(i, "RCPA_NUMERO"), CRecipago->valor(i, "RCPA_FECHA"),
                        CRecipago->valor(i, "RCPA_MONTO")});
        }
        t.commit();
      } catch (const kv::DbError&) {
        kv::mostrar("Error actualizando formas de pago de la factura");
      }
    }
    kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_RECIBIDO = ? WHERE FACT_ID = ?",
                 {recibido.isEmpty() ? QVariant() : QVariant(recibido), id_factura.toInt()});
  });
  fdm->protegido([&] {
    contabilizar(61, id, fdmcja->contabilice_recibo(id, interfaz, fecha));
    for (const auto& f :
         kv::filas(fdm->Ketrova,
                   "SELECT COFA_TIPODES, COFA_IDDES, COFA_LISTA, COFA_UNIDAD FROM CONSOLIDADO_FALTANTES "
                   "WHERE COFA_TIPOORI = 61 AND COFA_IDORI = ?",
                   {id})) {
      int tipo = f[0].toInt();
      int deposito = f[1].toInt();
      QString prefijo = kv::texto_valor(f[3]);
      if (tipo == 71) {
        int i = fdmbnc->abre_interfaz(71, kv::texto_valor(f[2]).toInt(), prefijo, true);
        if (i != 0) contabilizar(71, deposito, fdmbnc->contabilice_consigna(deposito, i, fecha));
      } else {
        int i = fdmcja->abre_interfaz(64, prefijo, true);
        if (i != 0) contabilizar(64, deposito, fdmcja->contabilice_consignatj(deposito, i, fecha));
      }
    }
  });
  fdm->protegido([&] {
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
  fdm->protegido([&] { abre_cajon(); });
  revisar_retenciones_ = false;
  for (auto* ds : {CRecicaja, CRecipago, CRecidetalle, TRecicrucec}) ds->abrir();
  nuevo_recibo();
  Nrofac->setFocus();
}

void Tfrecicaja::contabilizar(int tipo, int id, int id_contable) {
  if (id_contable == 0) return;
  if (fdm->revisar_contabilizacion) {
    fdm->tipo_doc_contab = tipo;
    fdm->id_doc_contab = id;
    if (QWidget* w = kv::crear_ventana("Tfcontabiliza", this)) kv::ejecutar_modal(w);
  }
  kv::contabiliza_pendiente(id_contable);
}

void Tfrecicaja::abre_cajon() { kv::abrir_cajon(CRecicaja->texto("PREF_PRE")); }

void Tfrecicaja::BitBtn2Click() {
  for (auto* ds : {CRecicaja, CRecipago, CRecidetalle, TRecicrucec}) ds->descartar_cambios();
  close();
}

void Tfrecicaja::abrir_busqueda() {
  fdm->modo_mantenimiento = true;
  if (QWidget* w = kv::crear_ventana("Tfbuscfactura", this)) kv::mostrar_hija(w);
}

void Tfrecicaja::FormActivate() {
  if (!fdmfact || fdmfact->id_factura.isEmpty()) return;
  auto f = kv::filas(fdm->Ketrova, "SELECT PREF_PRE, FACT_NUMERO FROM FACTURAS WHERE FACT_ID = ?",
                     {fdmfact->id_factura.toInt()});
  fdmfact->id_factura.clear();
  if (f.empty()) return;
  Edit1->setText(kv::texto_valor(f[0][0]));
  Nrofac->setText(kv::texto_valor(f[0][1]));
  NrofacExit();
}

void Tfrecicaja::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) fdm->protegido([this] { FormActivate(); });
}

bool Tfrecicaja::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && (o == GPago || o == GPago->viewport())) {
    // The window sees its function keys before the grid does.
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
      case Qt::Key_F2:
      case Qt::Key_F5:
      case Qt::Key_F6:
      case Qt::Key_F8:
      case Qt::Key_F11:
      case Qt::Key_Escape:
        keyPressEvent(k);
        return true;
      default:
        break;
    }
  }
  if (e->type() == QEvent::FocusOut && (o == Nrofac || o == Edit1)) {
    auto r = static_cast<QFocusEvent*>(e)->reason();
    if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
        r == Qt::OtherFocusReason)
      fdm->protegido([this] { NrofacExit(); });
  } else if (e->type() == QEvent::FocusIn && o == DBEdit7) {
    if (exedente_.esCero()) DBEdit7->clear();
  } else if (e->type() == QEvent::MouseButtonDblClick && (o == Nrofac || o == Edit1)) {
    abrir_busqueda();
    return true;
  }
  return QWidget::eventFilter(o, e);
}

void Tfrecicaja::keyPressEvent(QKeyEvent* e) {
  // The counter acts on its keys whatever modifier is held.
  switch (e->key()) {
    case Qt::Key_F2:
      fdm->protegido([this] { BitBtn1Click(); });
      return;
    case Qt::Key_F5:
      Nrofac->setFocus();
      return;
    case Qt::Key_F6:
      Recibido->setFocus();
      return;
    case Qt::Key_F8:
      abrir_busqueda();
      return;
    case Qt::Key_F11:
      fdm->protegido([this] { abre_cajon(); });
      return;
    case Qt::Key_Escape:
      BitBtn2Click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (qobject_cast<QLineEdit*>(focusWidget())) {
        focusNextChild();
        return;
      }
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(e);
}
