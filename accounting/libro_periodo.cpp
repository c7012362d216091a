/*
 * Lets the user move the accounting period kept in fdmcnt and rereads the ledger for it. Each
 * period control first writes the new month or year to fdmcnt and then calls leer(), which the
 * derived window implements. mostrar_periodo goes the other way, copying fdmcnt into the controls
 * with ocupada_ set so that this starts no new read. The voucher actions take their key from the
 * current row of CDatos. DBGrid1 and ckfiltro are not created by the constructor here, so they
 * must exist before conectar_libro connects them.
 */
#include "accounting/libro_periodo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

VentanaPeriodo::VentanaPeriodo(QWidget* parent) : kv::Ventana(parent) {
  CDatos = new kv::ClientDataSet("CDatos", this);
  CDatos->set_conexion(&fdm->Ketrova);
  DBNavigator1 = new kv::Navegador(CDatos, this);
  DBNavigator1->setObjectName("DBNavigator1");
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  DBNavigator1->mostrar_refrescar([this] { refrescar_libro(); });
  Mes = new QComboBox(this);
  Mes->setObjectName("Mes");
  // meses is read from 1 while the list counts from 0, so mes_contable is zero-based: index 0
  // shows meses[1].
  for (int m = 1; m <= 12; ++m) Mes->addItem(fdmcnt->meses[m]);
  Ano = new QSpinBox(this);
  Ano->setObjectName("Ano");
  Ano->setRange(2000, 2099);
  SBAtras = new QToolButton(this);
  SBAtras->setObjectName("SBAtras");
  SBAtras->setArrowType(Qt::LeftArrow);
  SBAtras->setFocusPolicy(Qt::NoFocus);
  SBAdelante = new QToolButton(this);
  SBAdelante->setObjectName("SBAdelante");
  SBAdelante->setArrowType(Qt::RightArrow);
  SBAdelante->setFocusPolicy(Qt::NoFocus);
  connect(Mes, &QComboBox::activated, this, [this] {
    if (!ocupada_) kv::proteger([this] { MesChange(); });
  });
  // valueChanged also fires on setValue, so without the ocupada_ test mostrar_periodo would store
  // the year and read the ledger again.
  connect(Ano, &QSpinBox::valueChanged, this, [this] {
    if (!ocupada_) kv::proteger([this] { AnoChange(); });
  });
  kv::al_pulsar(SBAtras, [this] { SBAtrasClick(); });
  kv::al_pulsar(SBAdelante, [this] { SBAdelanteClick(); });
}

void VentanaPeriodo::mostrar_periodo() {
  ocupada_ = true;
  Ano->setValue(fdmcnt->ano_contable.toInt());
  // The list holds twelve months, so a period of 12 or above has no entry; the selection is
  // emptied and the name goes in as placeholder, for 12 the text of meses[13].
  if (fdmcnt->mes_contable >= 12) {
    Mes->setCurrentIndex(-1);
    Mes->setPlaceholderText(fdmcnt->meses[fdmcnt->mes_contable + 1]);
  } else {
    Mes->setCurrentIndex(fdmcnt->mes_contable);
  }
  ocupada_ = false;
}

void VentanaPeriodo::MesChange() {
  // With no month selected, as in the periods past December, the stored period stays as it is.
  if (Mes->currentIndex() < 0) return;
  fdmcnt->mes_contable = Mes->currentIndex();
  leer();
}

void VentanaPeriodo::AnoChange() {
  fdmcnt->ano_contable = QString::number(Ano->value());
  leer();
}

void VentanaPeriodo::SBAtrasClick() {
  fdmcnt->mes_menos();
  leer();
}

void VentanaPeriodo::SBAdelanteClick() {
  fdmcnt->mes_mas();
  leer();
}

// The requested order becomes SQL text, so it is used only if it matches an entry of columnas
// after trimming and upper-casing: " fecha " gives ORDER BY FECHA if FECHA is listed. por_defecto
// goes in unchecked.
QString VentanaPeriodo::orden_de(const QString& orden, const QStringList& columnas, const QString& por_defecto) const {
  const QString o = orden.trimmed().toUpper();
  return " ORDER BY " + (columnas.contains(o) ? o : por_defecto);
}

void VentanaPeriodo::refrescar_libro() {
  // The position is taken before leer replaces the rows; -1 stands for a closed dataset and skips
  // the return to the line.
  const int linea = CDatos->activo() ? CDatos->posicion() : -1;
  leer(orden_leido_);
  if (linea > 0 && CDatos->activo() && !CDatos->vacio()) CDatos->ir_a(linea);
}

void VentanaPeriodo::abrir_comprobante() {
  if (!CDatos->activo() || CDatos->vacio()) return;
  fdmcnt->id_comprobante = QString::number(CDatos->valor("ID").toInt());
  abrir_hija("Tfedtmovimien");
}

void VentanaPeriodo::nuevo_comprobante() { abrir_hija("Tfmovimien"); }

void VentanaPeriodo::borrar_comprobante(const QString& pregunta) {
  if (!CDatos->activo() || CDatos->vacio()) return;
  auto t = [this](const char* campo) { return kv::texto_valor(CDatos->valor(campo)).trimmed(); };
  // Only a completed deletion rereads the rows; lack of access closes the window, and any other
  // result leaves both as they were.
  const auto r = fdmcnt->borre_comprobante(CDatos->valor("ID").toInt(), CDatos->valor("TIPOREF").toInt(), t("TIPOCOMP"),
                                           t("PREFIJO"), t("NUMERO"), false, pregunta);
  if (r == kv::ResultadoBorrado::SinAcceso)
    cerrar();
  else if (r == kv::ResultadoBorrado::Borrado)
    leer();
}

bool VentanaPeriodo::enter_libre() const { return !DBGrid1->filtros_visibles(); }

void VentanaPeriodo::conectar_libro(QAbstractButton* modificar, QAbstractButton* nuevo, QAbstractButton* eliminar,
                                    QAbstractButton* salir, const std::function<void()>& borrar) {
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F4, [this] { abrir_comprobante(); });
  teclas->agregar(Qt::Key_F5, [this] { nuevo_comprobante(); });
  teclas->agregar(Qt::Key_F3, borrar);
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  auto enter = [this] {
    if (enter_libre()) abrir_comprobante();
  };
  teclas->agregar(Qt::Key_Return, enter);
  teclas->agregar(Qt::Key_Enter, enter);
  teclas->agregar(Qt::Key_Left, Qt::AltModifier, [this] { SBAdelanteClick(); });
  teclas->agregar(Qt::Key_Right, Qt::AltModifier, [this] { SBAtrasClick(); });
  kv::al_pulsar(modificar, [this] { abrir_comprobante(); });
  kv::al_pulsar(nuevo, [this] { nuevo_comprobante(); });
  kv::al_pulsar(eliminar, borrar);
  kv::al_pulsar(salir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { abrir_comprobante(); }); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
}

QString VentanaPeriodo::monto(const QVariant& v) { return kv::decimal_de(v).toGrouped(2); }
